#include "platform/joystick/device_watch.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "base/driver_protocol.h"
#include "base/text.h"
#include "platform/joystick/controller_choice.h"
#include "platform/joystick/host_joystick.h"
#include "platform/joystick/joystick_source.h"
#include "platform/joystick/stop_signals.h"
#include "platform/joystick/virtual_test_stick.h"
#include "platform/joystick/watch_view.h"
#include "platform/joystick/watch_window.h"
#include "platform/machine/machine.h"
#include "platform/machine/resident_driver.h"

namespace platform::joystick {
namespace {

using base::driver::Reading;

constexpr int watch_period_ms = 10;
constexpr int status_failed = 1;
constexpr int status_usage = 2;
constexpr std::int64_t max_seconds = 7 * 24 * 3600;

struct WatchOptions {
    std::string source;        // "": the driver's own controller source, if any
    std::string controller;    // --controller: chooses among the controllers connected
    std::int64_t count = 0;    // views to write, the first included; 0: no limit
    std::int64_t polls = 0;    // looks at the reading, changed or not; 0: no limit
    std::int64_t seconds = 0;  // 0: no limit
    bool window = false;       // the view drawn on the graphics screen
};

bool is_watch_source(std::string_view source) {
    // "virtual-test:" is 13 characters long, so a longer text has a script after the colon. A bare
    // "joystick:" is accepted and later becomes the empty selector, which takes the first
    // controller.
    return source == "joystick" || source.starts_with("joystick:") ||
           (source.starts_with("virtual-test:") && source.size() > 13);
}

// The usage text of the command that runs the watch.
const char* watch_usage = "";

// Prints watch_usage after the message, so watch_device has to set that pointer before it parses
// anything.
int usage_error(const std::string& message) {
    std::fprintf(stderr, "mousedrv: %s\n%s", message.c_str(), watch_usage);
    return status_usage;
}

std::optional<WatchOptions> parse_options(const std::vector<std::string>& args) {
    WatchOptions options;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--window") {
            options.window = true;
            continue;
        }
        if (option != "--source" && option != "--count" && option != "--polls" &&
            option != "--seconds" && option != "--controller") {
            usage_error("bad option '" + option + "'");
            return std::nullopt;
        }
        if (i + 1 == args.size()) {
            usage_error(option + " needs a value");
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (option == "--source") {
            if (!is_watch_source(value)) {
                usage_error("bad source '" + value + "'");
                return std::nullopt;
            }
            options.source = value;
            continue;
        }
        if (option == "--controller") {
            options.controller = value;
            continue;
        }
        const auto number = base::parse_number(value);
        const std::int64_t high = option == "--seconds" ? max_seconds : 0xFFFFFFFFLL;
        if (!number || *number < 1 || *number > high) {
            usage_error("bad number in '" + option + " " + value + "' (1 to " +
                        std::to_string(high) + ")");
            return std::nullopt;
        }
        (option == "--count"   ? options.count
         : option == "--polls" ? options.polls
                               : options.seconds) = *number;
    }
    if (options.controller.empty())
        return options;
    if (options.source.starts_with("joystick:")) {
        usage_error("--controller is for --source joystick, not --source " + options.source);
        return std::nullopt;
    }
    if (options.source.empty())
        options.source = "joystick";
    return options;
}

// The reading a game gets: function 0x5301 through vector 0x33, into a
// paragraph of this process's own for the call.
std::optional<Reading> driver_reading(machine::Machine& m) {
    const auto segment = m.allocate(1);
    if (!segment)
        return std::nullopt;
    machine::Registers regs;
    regs.ax = base::driver::function::read_device;
    regs.es = *segment;
    regs.dx = 0;
    const machine::CallStatus call = m.raise(base::driver::vector, regs);
    Reading reading;
    const std::uint32_t at = std::uint32_t{*segment} << 4;
    for (const auto word : base::driver::reading_word_order)
        reading[word] =
            static_cast<std::int16_t>(m.read16(at + base::driver::reading_offset(word)));
    m.release(*segment);
    if (call != machine::CallStatus::ok)
        return std::nullopt;
    return reading;
}

// Standard output: on a terminal the view is redrawn in place, with the
// cursor hidden and typed keys not echoed until the watch ends; otherwise
// each view is one line. Beside a window a terminal shows nothing, the
// window being the view.
class Output {
  public:
    explicit Output(bool beside_window)
        : terminal_(isatty(STDOUT_FILENO) == 1), silent_(terminal_ && beside_window) {
        if (!terminal_ || silent_)
            return;
        // Only in the foreground: changing the modes from the background
        // would stop the process.
        if (tcgetpgrp(STDOUT_FILENO) == getpgrp() && tcgetattr(STDOUT_FILENO, &saved_) == 0) {
            termios quiet = saved_;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
            restore_modes_ = tcsetattr(STDOUT_FILENO, TCSANOW, &quiet) == 0;
        }
        std::fputs("\033[?25l", stdout);
    }
    ~Output() {
        if (!terminal_ || silent_)
            return;
        std::fputs("\033[?25h", stdout);
        std::fflush(stdout);
        if (restore_modes_)
            tcsetattr(STDOUT_FILENO, TCSANOW, &saved_);
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void show(const WatchView& view, const std::string& line) {
        if (silent_)
            return;
        if (!terminal_) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
            return;
        }
        if (drawn_ > 0)
            std::printf("\033[%dF", drawn_);  // back to the view's first line
        const std::size_t width = columns();
        const std::vector<std::string> lines = watch_screen(view, width);
        for (const std::string& text : lines) {
            // Cut to the width, so that no line wraps and the count of lines holds.
            std::printf("%s\033[K\n", text.substr(0, width).c_str());
        }
        std::fputs("\033[J", stdout);
        std::fflush(stdout);
        drawn_ = static_cast<int>(lines.size());
    }

  private:
    static std::size_t columns() {
        winsize size{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1)
            return size.ws_col - 1u;
        return 79;
    }
    bool terminal_;
    bool silent_;
    termios saved_{};
    bool restore_modes_ = false;
    int drawn_ = 0;
};

// The controller the watch shows: the one --source names, or the one the
// driver's own source follows, opened again in this process.
class ControllerWatch {
  public:
    ControllerWatch(std::string source, std::string controller)
        : source_(std::move(source)), controller_(std::move(controller)) {}

    // False with `error` set when SDL cannot start or the test controller
    // cannot be attached.
    bool start(std::string& error) {
        if (source_.empty())
            return true;
        if (!start_subsystem(error))
            return false;
        if (source_.starts_with("virtual-test:")) {
            script_ = source_.substr(13);
            test_stick_ = VirtualTestStick::attach(VirtualTestStick::script_layout(script_), error);
            if (!test_stick_)
                return false;
            test_stick_->follow_script(script_);
            follow(virtual_test_stick_name);
        } else {
            follow(source_.starts_with("joystick:") ? source_.substr(9) : "");
        }
        if (controller_.empty())
            return true;
        const ControllerChoice choice = choose_controller(subsystem_->controllers(), controller_);
        if (choice.outcome == ControllerChoice::Outcome::refused) {
            error = choice.error;
            return false;
        }
        follow(controller_);
        return true;
    }

    void look(const mousedrv::DriverStatus& status, WatchView& view) {
        if (source_.empty() && !follow_driver_source(status, view))
            return;
        if (test_stick_)
            test_stick_->follow_script(script_);
        reader_->poll(0);
        if (!reader_->connected()) {
            // Unplugged, or not there yet: said, and looked for at each look.
            absent(selector_.empty() ? "controller: none connected"
                                     : "controller: none connected matching \"" + selector_ + "\"",
                   true, view);
            return;
        }
        view.controller = WatchView::Controller::connected;
        view.name = reader_->name();
        view.layout = reader_->layout();
        view.raw = reader_->state();
    }

  private:
    bool start_subsystem(std::string& error) {
        if (!subsystem_)
            subsystem_ = JoystickSubsystem::start(error);
        return subsystem_ != nullptr;
    }
    void follow(const std::string& selector) {
        reader_.reset();
        selector_ = selector;
        reader_ = std::make_unique<ControllerReader>(selector, Device::striker,
                                                     SectionChooser(read_controller_section));
    }
    static void absent(std::string text, bool waiting, WatchView& view) {
        view.controller = WatchView::Controller::absent;
        view.absence = std::move(text);
        view.waiting = waiting;
    }
    // Without --source, the controller of the driver's source, while it runs.
    bool follow_driver_source(const mousedrv::DriverStatus& status, WatchView& view) {
        if (!status.source_running) {
            reader_.reset();
            return false;
        }
        if (status.source_name.empty()) {
            reader_.reset();
            absent("controller: none connected", true, view);
            return false;
        }
        std::string error;
        if (!start_subsystem(error)) {
            absent("controller: " + error, false, view);
            return false;
        }
        if (!reader_ || selector_ != status.source_name)
            follow(status.source_name);
        return true;
    }

    std::string source_;
    std::string controller_;
    std::string selector_;
    std::string script_;
    // Declared before the test stick and the reader because members are destroyed in reverse
    // order: the reader must close its controller while SDL's subsystem still runs.
    std::unique_ptr<JoystickSubsystem> subsystem_;
    std::unique_ptr<VirtualTestStick> test_stick_;
    std::unique_ptr<ControllerReader> reader_;
};

WatchView look(machine::Machine& m, ControllerWatch& controller) {
    WatchView view;
    const mousedrv::DriverStatus status = mousedrv::status(m);
    view.device_code = status.device_code;
    if (!status.loaded) {
        view.driver = WatchView::Driver::not_loaded;
    } else if (const auto reading = driver_reading(m)) {
        view.driver = WatchView::Driver::read;
        view.reading = *reading;
    } else {
        view.driver = WatchView::Driver::cannot_call;
    }
    controller.look(status, view);
    return view;
}

}  // namespace

int watch_device(const std::vector<std::string>& args, const char* usage_text) {
    watch_usage = usage_text;
    const std::optional<WatchOptions> options = parse_options(args);
    if (!options)
        return status_usage;
    for (const std::string& warning : section_warnings(read_section()))
        std::fprintf(stderr, "mousedrv: warning: %s\n", warning.c_str());
    std::string error;
    machine::Machine* m = machine::Machine::open(error);
    if (m == nullptr) {
        std::fprintf(stderr, "mousedrv: %s\n", error.c_str());
        return status_failed;
    }
    ControllerWatch controller(options->source, options->controller);
    if (!controller.start(error)) {
        std::fprintf(stderr, "mousedrv: %s\n", error.c_str());
        return status_failed;
    }
    // Beside a window the graphics layer takes the termination signals, as
    // the player leaving (Esc).
    std::optional<WatchWindow> window;
    if (options->window) {
        window.emplace();
    } else {
        catch_termination_signals();
        // Someone at a terminal learns why nothing comes while the reading is still.
        if (isatty(STDERR_FILENO) == 1)
            std::fputs(
                "mousedrv: watch shows the reading now and at each change; while it is still, "
                "it waits (Ctrl-C ends)\n",
                stderr);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options->seconds);
    Output output(options->window);
    std::string last_line;
    std::int64_t shown = 0;
    for (std::int64_t polls = 1; !termination_requested(); ++polls) {
        const bool first = polls == 1;
        if (options->seconds > 0 && std::chrono::steady_clock::now() >= deadline)
            break;
        const WatchView view = look(*m, controller);
        const std::string line = watch_line(view);
        if (first || line != last_line) {
            if (window)
                window->show(view);
            output.show(view, line);
            last_line = line;
            if (++shown == options->count)
                break;
        }
        if (polls == options->polls)
            break;
        // The window's key test paces the loop as the graphics layer's
        // polls do; a terminal or a file gets a look every period.
        if (window) {
            if (window->esc_pressed())
                break;
        } else {
            usleep(watch_period_ms * 1000);
        }
    }
    return 0;
}

}  // namespace platform::joystick
