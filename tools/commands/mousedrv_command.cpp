/*
 * Carries out the `mousedrv` command line. mousedrv_command checks the command word, then either
 * lets the controller program take the place of this process or opens the shared machine and goes
 * on to load, status, set or unload. A load from a host controller first installs the driver, then
 * forks a detached source process and waits on a pipe for its report. Options and settings are
 * parsed in full before the driver's state is changed, so a usage error changes nothing. The
 * helpers print their own messages and give an exit status that is passed straight up.
 */
#include "tools/commands/mousedrv_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "base/driver_protocol.h"
#include "platform/joystick/joystick_mapping.h"
#include "platform/machine/driver_host.h"
#include "platform/machine/machine.h"
#include "platform/machine/reading_setting.h"
#include "platform/machine/resident_driver.h"
#include "platform/module_loader.h"
#include "platform/unique_fd.h"
#include "tools/commands/command_support.h"

namespace tools {
namespace {

using namespace commands;
namespace mousedrv = platform::mousedrv;
using platform::machine::Machine;

constexpr const char* mousedrv_usage =
    "usage: mousedrv load [--device striker|gyrox|none|CODE]\n"
    "                     [--source simulated|joystick[:INDEX|NAME] | --readings FILE]\n"
    "                     [--controller N|NAME] |\n"
    "       unload | status | joysticks |\n"
    "       map [--controller N|NAME] [--device striker|gyrox] |\n"
    "       set [x=N] [y=N] [z=N] [pitch=N] [roll=N] [yaw=N] [buttons=N] |\n"
    "       watch [--source joystick[:INDEX|NAME]] [--controller N|NAME]\n"
    "             [--count N] [--polls N] [--seconds N] [--window]\n"
    "numbers are decimal or 0x hexadecimal\n"
    "--readings FILE: a line \"x y z pitch roll yaw buttons\" for each call of function\n"
    "  0x5301, the last repeating (# comments, at most 4096 readings);\n"
    "  set, unload or a load without --readings end the sequence\n";
// Evaluated at compile time: a usage text that the driver protocol's check rejects stops the
// build, so a change to the device names on either side has to keep the two in step.
static_assert(base::driver::lists_device_names(mousedrv_usage));

// A --source value: the simulated device, a host controller, or the test
// stick, a virtual controller driven by a script file.
bool is_controller_source(std::string_view source) {
    // "virtual-test:" is 13 characters long, so the size test asks for at least one character of
    // script name after the colon.
    return source == "joystick" || source.starts_with("joystick:") ||
           (source.starts_with("virtual-test:") && source.size() > 13);
}

int mousedrv_usage_error(const std::string& message) {
    std::fprintf(stderr, "mousedrv: %s\n%s", message.c_str(), mousedrv_usage);
    return status_usage;
}

// Tries the table's names first and then a number. The range 1 to 0xFFFF refuses 0 and guarantees
// that the cast to 16 bits loses nothing.
std::optional<std::uint16_t> device_named(std::string_view name) {
    for (const base::driver::NamedDevice& device : base::driver::named_devices)
        if (name == device.name)
            return device.code;
    auto code = number_in(name, 1, 0xFFFF);
    if (!code)
        return std::nullopt;
    return static_cast<std::uint16_t>(*code);
}

// The reverse of device_named; a code given as a plain number that the table does not hold is
// shown as "other".
const char* device_name(std::uint16_t code) {
    for (const base::driver::NamedDevice& device : base::driver::named_devices)
        if (code == device.code)
            return device.name;
    return "other";
}

// Shows the low eight bits, highest first: 0x05 gives "00000101". Higher bits are not shown.
std::string mask_text(std::uint16_t bits) {
    std::string text;
    for (int bit = 7; bit >= 0; --bit) text += (bits & (1u << bit)) != 0 ? '1' : '0';
    return text;
}

// Reads one of the source process's report lines, waiting until `deadline`.
std::string read_report_line(int fd, std::chrono::steady_clock::time_point deadline) {
    // A newline, the end of the pipe, a read error and the deadline all return what has been
    // gathered so far. The caller therefore sees an empty or partial line, not an error, when the
    // source dies or stays silent.
    std::string line;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The time left is cut to whole milliseconds, so less than one millisecond counts as past
        // the deadline.
        if (left.count() <= 0)
            return line;
        pollfd p{fd, POLLIN, 0};
        // A timeout or an interrupting signal goes round again, where the time left is worked out
        // afresh; the deadline test above is what ends the wait.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char c = 0;
        // One byte at a time, so nothing beyond the newline is taken from the pipe and the next
        // call starts at the next line.
        const ssize_t got = read(fd, &c, 1);
        if (got <= 0 || c == '\n')
            return line;
        line += c;
    }
}

// The controller program, or "" after `why` says it is missing.
std::string controller_program(std::string& why) {
    std::string error;
    std::string path = platform::find_module(mousedrv_controller_program, error);
    if (path.empty())
        why = "no controller support: " + error;
    return path;
}

// Why the source ended before it was ready: a controller program that
// cannot start (its libraries missing) ends with 127.
std::string why_source_ended(pid_t pid, const std::string& program) {
    int status = 0;
    // Waits for the process to end and reaps it, so the caller must have made sure that it does
    // end. A process that had already exited keeps its own exit code even if SIGKILL was sent
    // afterwards, which is why 127 can still be seen here.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return "no controller support: " + program + " cannot start (is SDL 2 installed?)";
    return "it ended before it was ready";
}

// Starts the resident process that feeds the reading from a host controller:
// the controller program, detached from the terminal, with the hidden command.
int start_controller_source(const std::string& source, const std::string& controller) {
    const char* not_started = "the simulated device serves";
    std::string missing;
    const std::string program = controller_program(missing);
    if (program.empty())
        return fail("mousedrv",
                    "cannot start the joystick source: " + missing + "; " + not_started);
    int fds[2];
    // Close-on-exec on both ends keeps the read end out of the controller program; the child
    // passes on the write end deliberately, as descriptor 3.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return fail("mousedrv", std::string("cannot start the joystick source; ") + not_started);
    // Laid out as mousedrv_controller_command expects it: the hidden command, the source, the
    // number of the ready descriptor and perhaps a controller. With no controller the null pointer
    // ends the list early, which gives four arguments instead of five.
    const char* argv[] = {"mousedrv",
                          mousedrv_source_command,
                          source.c_str(),
                          "3",
                          controller.empty() ? nullptr : controller.c_str(),
                          nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
        // A new session has no controlling terminal, so the source outlives the terminal that
        // started it and does not get its keyboard signals.
        setsid();
        const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
        // The copies made by dup2 do not inherit close-on-exec, so descriptors 0 to 2 stay open on
        // /dev/null after the exec.
        dup2(null_fd, 0);
        dup2(null_fd, 1);
        dup2(null_fd, 2);
        // If the write end already is descriptor 3, dup2 onto itself would do nothing and leave
        // close-on-exec set, so the flag is cleared by hand. Otherwise dup2 makes a copy without
        // the flag.
        if (fds[1] == 3)
            fcntl(3, F_SETFD, 0);
        else
            dup2(fds[1], 3);
        // The resident process keeps none of its caller's other files open
        // (a pipe its caller's caller waits on, for one).
        close_range(4, ~0u, 0);
        // Returns only when the program could not be started. _exit then leaves without flushing
        // the stdio buffers copied from the parent, and 127 is the code that why_source_ended
        // looks for.
        execv(program.c_str(), const_cast<char* const*>(argv));
        _exit(127);
    }
    // The parent has to give up its own write end. Otherwise the pipe would never report its end
    // when the child dies, and the read below would wait out the whole deadline.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return fail("mousedrv", std::string("cannot start the joystick source; ") + not_started);
    }
    // The source warns of the lines of the profile it maps its controller
    // by before it says it is ready.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // One deadline covers all the lines together, so a run of warnings does not lengthen the ten
    // seconds.
    std::string line = read_report_line(fds[0], deadline);
    // The offset 8 skips "warning " and leaves the text. The first line of another kind ends the
    // loop and is judged below.
    for (; line.starts_with("warning "); line = read_report_line(fds[0], deadline))
        std::fprintf(stderr, "mousedrv: warning: %s\n", line.c_str() + 8);
    close(fds[0]);
    if (line.starts_with("ok ")) {
        std::printf("joystick source started (pid %d): %s\n", static_cast<int>(pid),
                    line.c_str() + 3);
        return 0;
    }
    // Reached on an "error " line, an early end or the deadline. Killing the process keeps a
    // silent one from staying behind and lets the waitpid in why_source_ended return.
    kill(pid, SIGKILL);
    // The source's own words are preferred; only without them is its exit code consulted.
    const std::string why =
        line.starts_with("error ") ? line.substr(6) : why_source_ended(pid, program);
    return fail("mousedrv", "cannot start the joystick source: " + why + "; " + not_started);
}

// `joysticks`, `map` and `watch`: the controller program in place of this one.
int run_controller_command(const std::vector<std::string>& args) {
    // Control reaches the message below only when the program was not found or could not take over
    // this process, and in both cases `why` holds the reason.
    std::string why;
    const std::string program = controller_program(why);
    if (!program.empty())
        why = platform::run_module_in_place(program, args);
    return fail("mousedrv", why);
}

// A readings file bigger than this is refused before it is parsed.
constexpr std::size_t max_readings_file_bytes = 1 << 20;

// Up to `limit` bytes of a regular file; nullopt for anything else (a FIFO
// or a device would never end) or a failed read.
std::optional<std::string> read_regular_file(const std::string& path, std::size_t limit) {
    // O_NONBLOCK: opening a FIFO with no writer would wait.
    const platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    // The test is made on the open descriptor and not on the path, so the file that was checked is
    // the very file that is read.
    struct stat status {};
    if (!fd || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    std::string text(limit, '\0');
    std::size_t filled = 0;
    // A read may give fewer bytes than asked for, so the loop goes on until the buffer is full or
    // the file ends. A full buffer does not tell whether more follows.
    while (filled < text.size()) {
        const ssize_t got = ::read(fd.get(), text.data() + filled, text.size() - filled);
        // A signal arrived before any byte was read, which is no fault of the file.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    text.resize(filled);
    return text;
}

// The readings of a `load --readings` file; an error message when it cannot
// be read, has a bad line, has none or more than the driver stores.
std::optional<std::vector<base::driver::Reading>> read_readings_file(const std::string& path,
                                                                     std::string& error) {
    // Asks for one byte more than is allowed, so that an oversized file shows itself: 1048576
    // bytes are accepted, while 1048577 bytes fill the buffer and are refused below.
    std::optional<std::string> read = read_regular_file(path, max_readings_file_bytes + 1);
    if (!read) {
        error = "cannot read \"" + path + "\"";
        return std::nullopt;
    }
    const std::string& text = *read;
    if (text.size() > max_readings_file_bytes) {
        error = path + ": larger than 1 MiB; nothing loaded";
        return std::nullopt;
    }
    mousedrv::ReadingsResult result = mousedrv::parse_readings(text);
    // A parse error comes before the tests on the count, so the message names the bad line even
    // when the file also holds too few or too many readings.
    if (!result.error.empty())
        error = path + ": " + result.error + "; nothing loaded";
    else if (result.readings.empty())
        error = path + ": no readings; nothing loaded";
    else if (result.readings.size() > mousedrv::max_sequence_readings)
        error = path + ": more than " + std::to_string(mousedrv::max_sequence_readings) +
                " readings; nothing loaded";
    if (!error.empty())
        return std::nullopt;
    return std::move(result.readings);
}

// Works in a fixed order: parse the options, check how they combine, read the readings file, load
// the driver, then start a controller source. Each step before the load can still return without
// having changed the driver.
int mousedrv_load(Machine& m, const std::vector<std::string>& args) {
    std::uint16_t code = base::driver::code_striker;
    std::string source = "simulated";
    bool source_given = false;
    std::string readings_path;
    std::string controller;
    for (std::size_t i = 2; i < args.size(); ++i) {
        // Checked once for all options that take a value, so that each `args[++i]` below stays
        // within the list. A new option with a value must be added here too.
        if ((args[i] == "--device" || args[i] == "--source" || args[i] == "--readings" ||
             args[i] == "--controller") &&
            i + 1 == args.size())
            return mousedrv_usage_error(args[i] + " needs a value");
        if (args[i] == "--device") {
            auto named = device_named(args[++i]);
            if (!named)
                return mousedrv_usage_error("bad device '" + args[i] + "'");
            code = *named;
        } else if (args[i] == "--source") {
            source = args[++i];
            // Remembered apart from the value, because an explicit "--source simulated" has to
            // conflict with --controller while the default may give way to it.
            source_given = true;
            if (source != "simulated" && !is_controller_source(source))
                return mousedrv_usage_error("bad source '" + source + "'");
        } else if (args[i] == "--controller") {
            controller = args[++i];
            // The empty string means "not given" in the tests below, so it cannot be accepted as a
            // value.
            if (controller.empty())
                return mousedrv_usage_error("--controller needs a value");
        } else if (args[i] == "--readings") {
            readings_path = args[++i];
        } else {
            return mousedrv_usage_error("bad option '" + args[i] + "'");
        }
    }
    // --controller chooses among the host's controllers: the joystick source.
    if (!controller.empty() && !source_given)
        source = "joystick";
    // "joystick:1" already chooses a controller, so adding --controller would name two. Plain
    // "joystick" and a virtual-test source pass.
    if (!controller.empty() && (source == "simulated" || source.starts_with("joystick:")))
        return mousedrv_usage_error("--controller is for --source joystick, not --source " +
                                    source);
    // Tested after --controller has had its chance to turn the source into "joystick", so
    // --readings together with --controller is refused as well.
    if (!readings_path.empty() && source != "simulated")
        return mousedrv_usage_error("--readings is for the simulated device, not --source " +
                                    source);
    std::vector<base::driver::Reading> readings;
    if (!readings_path.empty()) {
        std::string error;
        auto read = read_readings_file(readings_path, error);
        // An unreadable or faulty file counts as a usage error, status 2, and leaves whatever
        // driver was there as it was.
        if (!read)
            return fail("mousedrv", error, status_usage);
        readings = std::move(*read);
    }
    m.reclaim_dead_owners();
    std::vector<std::string> warnings;
    mousedrv::load(m, code, readings, &warnings);
    // Only a controller source brings in the warnings about the joystick section; they join the
    // load's own warnings and are printed in the same form.
    if (source != "simulated")
        for (std::string& warning :
             platform::joystick::section_warnings(platform::joystick::read_section()))
            warnings.push_back(std::move(warning));
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "mousedrv: warning: %s\n", warning.c_str());
    // Read back from the machine, so the line shows what the driver now reports and not just what
    // was asked for.
    const auto s = mousedrv::status(m);
    std::printf("driver loaded on interrupt 0x33, device %u (%s), sensitivity %u\n", s.device_code,
                device_name(s.device_code), s.sensitivity);
    if (source == "simulated")
        return 0;
    // Flushed before the source is started, so the "driver loaded" line comes out ahead of any
    // failure message on standard error even when stdout is buffered to a file or pipe.
    std::fflush(stdout);
    // The driver stays loaded if this fails: the exit status is then 1, and the message says that
    // the simulated device serves.
    return start_controller_source(source, controller);
}

int mousedrv_status(Machine& m) {
    const auto s = mousedrv::status(m);
    // Not being loaded is an answer here, not a failure, so the status is 0; `set` and `unload`
    // treat the same state as a failure.
    if (!s.loaded) {
        std::printf("driver: not loaded\n");
        return 0;
    }
    std::printf("driver: loaded\n");
    std::printf("device: %u (%s)\n", s.device_code, device_name(s.device_code));
    std::printf("sensitivity: %u\n", s.sensitivity);
    std::printf("buttons: trigger=%s top=%s thumb=%s middle=%s\n",
                mask_text(s.button_bits[0]).c_str(), mask_text(s.button_bits[1]).c_str(),
                mask_text(s.button_bits[2]).c_str(), mask_text(s.button_bits[3]).c_str());
    const base::driver::Reading& r = s.reading;
    // The button word goes through 16 unsigned bits first, so a signed word with its top bit set
    // prints as 0x8001 and not as 0xFFFF8001.
    std::printf("reading: x=%d y=%d z=%d pitch=%d roll=%d yaw=%d buttons=0x%04X\n", r.x, r.y, r.z,
                r.pitch, r.roll, r.yaw,
                static_cast<unsigned>(static_cast<std::uint16_t>(r.buttons)));
    std::printf("event handler: mask 0x%04X at %04X:%04X\n", s.event_mask, s.event_entry.segment,
                s.event_entry.offset);
    std::printf("settings sent: sensitivity %u, buttons %u\n", s.sensitivity_sets, s.button_sets);
    if (s.source_running) {
        if (s.source_name.empty())
            std::printf("source: joystick (pid %u), no controller connected\n", s.source_pid);
        else
            std::printf("source: joystick (pid %u), \"%s\"\n", s.source_pid, s.source_name.c_str());
        if (!s.source_section.empty())
            std::printf("source section: %s\n", s.source_section.c_str());
    }
    if (s.pad.present)
        std::printf("pad: buttons=0x%04X stick=0x%04X calls=%u\n", s.pad.buttons, s.pad.stick,
                    static_cast<unsigned>(s.pad_calls));
    // The stored position counts from 0 and is shown counting from 1, so position 0 prints as
    // "next 1".
    if (s.sequence_readings > 0)
        std::printf("readings: %zu lines, next %zu\n", s.sequence_readings, s.sequence_next + 1);
    return 0;
}

int mousedrv_set(Machine& m, const std::vector<std::string>& args) {
    if (args.size() < 3)
        return mousedrv_usage_error("set needs FIELD=N");
    if (!mousedrv::status(m).loaded)
        return fail("mousedrv", "the driver is not loaded");
    // Collected first and applied in a second loop, so "x=5 y=bad" leaves x as it was.
    std::vector<std::pair<std::string, std::int32_t>> changes;
    for (std::size_t i = 2; i < args.size(); ++i) {  // all checked before any is set
        const mousedrv::ReadingSetting setting = mousedrv::parse_reading_setting(args[i]);
        using Outcome = mousedrv::ReadingSetting::Outcome;
        if (setting.outcome == Outcome::not_a_setting || setting.outcome == Outcome::unknown_field)
            return mousedrv_usage_error("bad setting '" + args[i] + "'");
        if (setting.outcome == Outcome::bad_number)
            return mousedrv_usage_error("bad number in '" + args[i] + "' (16 bits)");
        changes.emplace_back(setting.field, setting.value);
    }
    // Applied in the order given: with "x=1 x=2" the field is set twice and the 2 stands.
    for (const auto& [field, value] : changes) mousedrv::set_reading_field(field, value);
    return 0;
}

}  // namespace

const char* mousedrv_usage_text() {
    return mousedrv_usage;
}

int mousedrv_command(const std::vector<std::string>& args) {
    if (args.size() < 2)
        return mousedrv_usage_error("no command given");
    const std::string& command = args[1];
    // The command word and the argument counts are checked before the machine is opened, so a
    // mistyped command gets the usage text even where no machine can be used.
    if (command != "load" && command != "unload" && command != "status" && command != "set" &&
        command != "joysticks" && command != "watch" && command != "map")
        return mousedrv_usage_error("unknown command '" + command + "'");
    if ((command == "unload" || command == "status" || command == "joysticks") && args.size() != 2)
        return mousedrv_usage_error(command + " takes no arguments");
    // Handed over before open_machine, so these three commands do not depend on the machine here.
    // On success this process has become the controller program and does not come back.
    if (command == "joysticks" || command == "watch" || command == "map")
        return run_controller_command(args);
    Machine* m = open_machine("mousedrv");
    if (m == nullptr)
        return status_failed;
    if (command == "load")
        return mousedrv_load(*m, args);
    if (command == "status")
        return mousedrv_status(*m);
    if (command == "set")
        return mousedrv_set(*m, args);
    // Only `unload` is left at this point, because the list above admits no other word. A new
    // command needs both an entry in that list and a branch before this line, or it would unload
    // the driver.
    if (!mousedrv::unload(*m))
        return fail("mousedrv", "the driver is not loaded");
    std::printf("driver unloaded; vector 0x33 restored\n");
    return 0;
}

}  // namespace tools
