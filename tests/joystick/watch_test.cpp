// `mousedrv watch` as a real process with its output in a file (not a
// terminal: one line per change) or on a pseudo-terminal (redrawn in place,
// with bars): the simulated device driven by
// `mousedrv set`, a virtual controller's raw inputs, a virtual game
// controller mapped through SDL_GAMECONTROLLERCONFIG or a mapping file, and
// the [HostJoystick] keys winning over the mapping.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/joystick/host_joystick.h"
#include "platform/joystick/virtual_test_stick.h"
#include "tests/joystick/source_rig.h"

namespace joystick_test {
namespace {

class Watch : public SourceRig {
  protected:
    void TearDown() override {
        for (const char* name : {"SDL_GAMECONTROLLERCONFIG", "SDL_GAMECONTROLLERCONFIG_FILE"})
            ::unsetenv(name);
        SourceRig::TearDown();
    }
    vstest::Process watch(Args options) {
        options.insert(options.begin(), {MOUSEDRV_PATH, "watch"});
        return start(options);
    }
    // Reads lines until one is `wanted`; false (with the lines seen) when
    // the watch ends or times out first.
    static bool line_comes(vstest::Process& p, const std::string& wanted, std::string* seen) {
        for (int i = 0; i < 2000; ++i) {
            const std::string line = p.line();
            if (line == wanted)
                return true;
            *seen += line + "\n";
            if (line.empty())
                return false;
        }
        return false;
    }
};

std::string reading(const std::string& fields) {
    return "reading: " + fields;
}
const std::string neutral = reading("x=0 y=0 z=0 pitch=0 roll=0 yaw=0 buttons=0x0000");

TEST_F(Watch, OneLinePerChangeOfTheReadingAGameGets) {
    ASSERT_EQ(mousedrv({"load"}).status, 0);
    vstest::Process p = watch({"--count", "5"});
    EXPECT_EQ(p.line(), neutral);
    struct Step {
        Args command;
        std::string line;
    };
    const Step steps[] = {
        {{MOUSEDRV_PATH, "set", "pitch=-100"},
         reading("x=0 y=0 z=0 pitch=-100 roll=0 yaw=0 buttons=0x0000")},
        // No change, no line: the next line is the roll's.
        {{MOUSEDRV_PATH, "set", "pitch=-100"}, ""},
        {{MOUSEDRV_PATH, "set", "roll=0x20"},
         reading("x=0 y=0 z=0 pitch=-100 roll=32 yaw=0 buttons=0x0000")},
        {{MOUSEDRV_PATH, "set", "yaw=10"},
         reading("x=0 y=0 z=0 pitch=-100 roll=32 yaw=10 buttons=0x0000")},
        // The driver's sensitivity scales the yaw as function 0x5301 reports it.
        {{VSDOS_PATH, "int", "0x33", "AX=0x5371", "BX=200", "CX=5"},
         reading("x=0 y=0 z=0 pitch=-100 roll=32 yaw=20 buttons=0x0000")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command.back());
        ASSERT_EQ(run(step.command).status, 0);
        if (!step.line.empty()) {
            EXPECT_EQ(p.line(), step.line);
        }
    }
    const RunResult r = p.wait();  // the count is reached
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST_F(Watch, TerminationSignalsAndTheDurationEndItWithStatusZero) {
    ASSERT_EQ(mousedrv({"load"}).status, 0);
    for (int signal_number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal_number);
        vstest::Process p = watch({});
        EXPECT_EQ(p.line(), neutral);  // running, with its handlers in place
        ::kill(p.pid(), signal_number);
        EXPECT_EQ(p.wait().status, 0);
    }
    const RunResult timed = watch({"--seconds", "1"}).wait();
    EXPECT_EQ(timed.status, 0);
    EXPECT_EQ(timed.out, neutral + "\n");
    // A still reading gives one view; --polls ends it all the same.
    const RunResult polled = watch({"--polls", "3"}).wait();
    EXPECT_EQ(polled.status, 0);
    EXPECT_EQ(polled.out, neutral + "\n");
}

TEST_F(Watch, ItWaitsForTheDriverAndRefusesBadOptions) {
    vstest::Process p = watch({"--count", "2"});
    EXPECT_EQ(p.line(), "driver: not loaded");
    ASSERT_EQ(mousedrv({"load"}).status, 0);
    EXPECT_EQ(p.line(), neutral);
    EXPECT_EQ(p.wait().status, 0);

    for (const Args& args :
         {Args{"--count", "0"}, Args{"--count"}, Args{"--polls", "0"}, Args{"--seconds", "x"},
          Args{"--source", "mouse"}, Args{"--source", "simulated"}, Args{"--verbose"}}) {
        const RunResult r = watch(args).wait();
        EXPECT_EQ(r.status, 2) << args.front();
        EXPECT_NE(r.err.find("usage: mousedrv"), std::string::npos);
    }
}

// Everything the terminal gives within `wait_ms` or until `until` is seen.
std::string read_terminal(int master, const std::string& until, int wait_ms = 10000) {
    std::string text;
    pollfd ready{master, POLLIN, 0};
    while (text.find(until) == std::string::npos && ::poll(&ready, 1, wait_ms) == 1) {
        char buffer[512];
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

// mousedrv watch with `args`, in the terminal's own session with the watch
// in its foreground: `slave` is its standard input, output and error.
pid_t watch_on_terminal(int slave, const std::vector<std::string>& args) {
    std::vector<const char*> argv{MOUSEDRV_PATH, "watch"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
        ::dup2(slave, 0);
        ::dup2(slave, 1);
        ::dup2(slave, 2);
        ::execv(MOUSEDRV_PATH, const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    return pid;
}

TEST_F(Watch, OnATerminalItRedrawsInPlaceAndRestoresTheTerminal) {
    ASSERT_EQ(mousedrv({"load"}).status, 0);
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(slave, &before), 0);
    const pid_t pid = watch_on_terminal(slave, {});
    ASSERT_GT(pid, 0);
    std::string text = read_terminal(master, neutral);
    // A line on the terminal says that a still reading gives no more views.
    const std::size_t note = text.find("mousedrv: watch shows the reading now and at each change");
    EXPECT_LT(note, text.find(neutral)) << text;
    EXPECT_NE(text.find("\033[?25l"), std::string::npos);  // the cursor hidden
    termios during{};
    ASSERT_EQ(::tcgetattr(slave, &during), 0);
    EXPECT_EQ(during.c_lflag & ECHO, 0u);  // keys typed do not spoil the view

    ASSERT_EQ(mousedrv({"set", "yaw=7"}).status, 0);
    text = read_terminal(master, "yaw=7");
    // Back up over the nine lines drawn (the title, the reading, a bar for
    // each of its six words, the buttons), then the new reading over the old one.
    EXPECT_NE(text.find("\033[9F"), std::string::npos) << text;

    ::kill(pid, SIGINT);
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    text = read_terminal(master, "\033[?25h", 2000);
    EXPECT_NE(text.find("\033[?25h"), std::string::npos);  // the cursor back
    termios after{};
    ASSERT_EQ(::tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    ::close(slave);
    ::close(master);
}

// A bar of `cells` as the terminal view draws it: from the middle '|' to
// `filled` cells left (negative) or right.
std::string bar(int cells, int filled) {
    std::string inside(static_cast<std::size_t>(cells), ' ');
    const int middle = cells / 2;
    for (int i = 1; i <= (filled < 0 ? -filled : filled); ++i)
        inside[static_cast<std::size_t>(filled < 0 ? middle - i : middle + i)] = '#';
    inside[static_cast<std::size_t>(middle)] = '|';
    return "[" + inside + "]";
}

// On a terminal of a given width: a bar for each word of the reading and
// each raw axis, as wide as the terminal leaves; the controller unplugged is
// said and waited for, and its return shown.
TEST_F(Watch, OnATerminalBarsAsWideAsItAndAControllerWaitedFor) {
    script("axis 1 -32768\naxis 2 16384\nbutton 3 1\n");
    load_virtual();
    struct Width {
        unsigned short columns;
        int cells;  // a bar's inside: the width less its label, value and brackets, odd
    };
    for (const Width w : {Width{50, 29}, Width{0, 59}}) {  // 0: no size given, 80 columns
        SCOPED_TRACE(w.columns);
        int master = -1, slave = -1;
        winsize size{};
        size.ws_col = w.columns;
        size.ws_row = 40;
        ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, w.columns > 0 ? &size : nullptr), 0);
        script("axis 1 -32768\naxis 2 16384\nbutton 3 1\n");
        const pid_t pid = watch_on_terminal(slave, {"--source", virtual_source()});
        ASSERT_GT(pid, 0);
        const int middle = w.cells / 2;
        // The source's reading: pitch full forward, the spinner turning right.
        const std::string pitch = "  pitch    -6000 " + bar(w.cells, -middle);
        const std::string axis_1 = "  axis 1  -32768 " + bar(w.cells, -middle);
        const std::string axis_2 =
            "  axis 2   16384 " + bar(w.cells, (16384 * middle + 16383) / 32767);
        std::string text = read_terminal(master, "  hats: 0=centred");
        for (const std::string& row : {pitch, axis_1, axis_2})
            EXPECT_NE(text.find(row + "\033[K"), std::string::npos) << row << "\n" << text;
        EXPECT_NE(text.find("  buttons [ ] 0  [ ] 1  [ ] 2  [#] 3"), std::string::npos) << text;

        script("unplugged\n");
        text = read_terminal(master, "waiting for it to be plugged in");
        EXPECT_NE(text.find("controller: none connected matching"), std::string::npos) << text;
        EXPECT_NE(text.find("  waiting for it to be plugged in\033[K"), std::string::npos) << text;
        script("axis 0 -32768\n");
        const std::string axis_0 = "  axis 0  -32768 " + bar(w.cells, -middle);
        text = read_terminal(master, axis_0);
        EXPECT_NE(text.find(axis_0), std::string::npos) << text;

        ::kill(pid, SIGTERM);
        int status = -1;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ::close(slave);
        ::close(master);
    }
}

// The driver's source and the watch each follow their own virtual
// controller, both driven by the same script.
TEST_F(Watch, AControllersRawInputsBesideTheReading) {
    script("axis 1 -32768\nbutton 0 1\nbutton 3 1\nhat 0 9\n");
    load_virtual();
    vstest::Process p = watch({"--source", virtual_source()});
    const std::string controller =
        "; controller: \"vsuite virtual test controller\" (joystick); axes: ";
    std::string seen;
    EXPECT_TRUE(line_comes(p,
                           reading("x=0 y=0 z=0 pitch=-6000 roll=0 yaw=0 buttons=0x00B4") +
                               controller +
                               "0=0 1=-32768 2=0 3=0 4=0 5=0; buttons pressed: 0 3; hats: "
                               "0=up+left",
                           &seen))
        << seen;
    script("unplugged\n");
    EXPECT_TRUE(line_comes(
        p, neutral + "; controller: none connected matching \"vsuite virtual test controller\"",
        &seen))
        << seen;
    script("axis 2 32767\n");
    EXPECT_TRUE(line_comes(p,
                           reading("x=0 y=0 z=0 pitch=0 roll=0 yaw=-25 buttons=0x0000") +
                               controller +
                               "0=0 1=0 2=32767 3=0 4=0 5=0; buttons pressed: none; hats: "
                               "0=centred",
                           &seen))
        << seen;
    ::kill(p.pid(), SIGTERM);
    EXPECT_EQ(p.wait().status, 0);

    // Without --source it looks for the controller the driver's source
    // follows; the virtual one exists only in that process.
    EXPECT_TRUE(
        line_comes(*std::make_unique<vstest::Process>(watch({"--count", "1"})),
                   reading("x=0 y=0 z=0 pitch=0 roll=0 yaw=-25 buttons=0x0000") +
                       "; controller: none connected matching \"vsuite virtual test controller\"",
                   &seen))
        << seen;
}

// SDL's GUID for the virtual game controller, from one attached here.
std::string virtual_pad_guid() {
    using namespace platform::joystick;
    std::string error;
    auto subsystem = JoystickSubsystem::start(error);
    EXPECT_TRUE(subsystem) << error;
    auto stick = subsystem ? VirtualTestStick::attach(Layout::gamepad, error) : nullptr;
    EXPECT_TRUE(stick) << error;
    return stick ? stick->guid() : "";
}

// A mapping of the virtual game controller with the sticks swapped, the A
// button on button 3 and the D-pad on the hat, from the environment or from
// a mapping file: the driver's reading and the watch follow it, and the
// [HostJoystick] keys still win.
TEST_F(Watch, AGameControllerMappedFromTheEnvironment) {
    const std::string mapping = virtual_pad_guid() +
                                ",vsuite virtual test controller,a:b3,leftx:a2,lefty:a3,"
                                "rightx:a0,righty:a1,lefttrigger:a4,righttrigger:a5,"
                                "dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,";
    const fs::path file = root() / "gamecontrollerdb.txt";
    std::ofstream(file) << "# the virtual test controller\n" << mapping << "platform:Linux,\n";
    const fs::path ini = cmouse_dir() / "mousedrv.ini";
    struct Row {
        const char* variable;
        std::string value;
        std::string section;  // of mousedrv.ini
        std::string expected;
    };
    const Row rows[] = {
        {"SDL_GAMECONTROLLERCONFIG", mapping, "",
         reading("x=0 y=0 z=0 pitch=-6000 roll=0 yaw=-25 buttons=0x0084")},
        {"SDL_GAMECONTROLLERCONFIG_FILE", file.string(), "",
         reading("x=0 y=0 z=0 pitch=-6000 roll=0 yaw=-25 buttons=0x0084")},
        // Raw numbers win: pitch from raw axis 1 (at rest), the trigger raw button 5.
        {"SDL_GAMECONTROLLERCONFIG", mapping,
         "[HostJoystick]\r\nPitchAxis=1\r\nTriggerButton=5\r\n",
         reading("x=0 y=0 z=0 pitch=0 roll=0 yaw=-25 buttons=0x0080")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.variable) + " " + row.section);
        std::ofstream(ini) << row.section;
        ::setenv(row.variable, row.value.c_str(), 1);
        // Left stick forward and right stick right by this mapping; button
        // 3, and the hat up.
        script("layout gamepad\naxis 3 -32768\naxis 0 32767\nbutton 3 1\nhat 0 1\n");
        load_virtual();
        vstest::Process p = watch({"--source", virtual_source()});
        std::string seen;
        EXPECT_TRUE(line_comes(
            p,
            row.expected +
                "; controller: \"vsuite virtual test controller\" (game controller); axes: "
                "0=32767 1=0 2=0 3=-32768 4=-32768 5=-32768; buttons pressed: 3; hats: 0=up",
            &seen))
            << seen;
        ::kill(p.pid(), SIGINT);
        EXPECT_EQ(p.wait().status, 0);
        ::unsetenv(row.variable);
    }
}

}  // namespace
}  // namespace joystick_test
