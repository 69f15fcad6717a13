/*
 * Lists the host's game controllers and runs the loop that feeds one controller's readings to the
 * loaded driver. The loop's setup opens the machine, checks that the driver is loaded, starts the
 * joystick subsystem, settles which controller to follow and only then claims the driver's source.
 * Its outcome goes down a descriptor as text lines, ending with one "ok" or "error". After that
 * each round publishes the last reading, waits for the device or the next period, and polls again,
 * until the driver turns a reading down or termination is requested.
 */
#include "platform/joystick/joystick_source.h"

#include <dirent.h>

#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "base/driver_protocol.h"
#include "platform/joystick/controller_choice.h"
#include "platform/joystick/device_watch.h"
#include "platform/joystick/host_joystick.h"
#include "platform/joystick/pad_buttons.h"
#include "platform/joystick/source_wait.h"
#include "platform/joystick/stop_signals.h"
#include "platform/joystick/virtual_test_stick.h"
#include "platform/machine/driver_host.h"
#include "platform/machine/machine.h"
#include "platform/machine/resident_driver.h"
#include "platform/unique_fd.h"

namespace platform::joystick {
namespace {

// The line `mousedrv load` waits for, after any warnings for it to print.
class ReadyReport {
  public:
    explicit ReadyReport(int fd) : fd_(fd) {}
    // Does nothing after ok() or fail(), which have closed the descriptor; it speaks only when the
    // report is destroyed without a verdict, so the waiting side still gets one.
    ~ReadyReport() { send("error", "the source gave up"); }
    // Returns 1 so that a caller can report and leave with its exit status in a single statement.
    int fail(const std::string& why) {
        send("error", why);
        return 1;
    }
    // Leaves the descriptor open, so any number of warnings can come before the verdict.
    void warn(const std::string& warning) { write_line("warning", warning); }
    void ok(const std::string& what) { send("ok", what); }

  private:
    // Sends the verdict and closes the descriptor, which turns every later call into a no-op.
    void send(const char* kind, const std::string& text) {
        write_line(kind, text);
        fd_.reset();
    }
    // The line is built whole and handed over in one write: warn("x") sends "warning x\n". A
    // failed write is ignored.
    void write_line(const char* kind, const std::string& text) {
        if (!fd_)
            return;
        const std::string line = std::string(kind) + " " + text + "\n";
        [[maybe_unused]] const auto written = write(fd_.get(), line.data(), line.size());
    }
    UniqueFd fd_;
};

std::string describe(const ControllerReader& reader, const std::string& selector) {
    if (reader.connected())
        return "following \"" + reader.name() + "\"";
    if (selector.empty())
        return "waiting for a controller";
    return "waiting for a controller matching \"" + selector + "\"";
}

}  // namespace

const char* layout_name(Layout layout) {
    switch (layout) {
        case Layout::game_controller:
            return "game controller";
        case Layout::gamepad:
            return "gamepad";
        case Layout::flight_stick:
            break;
    }
    return "joystick";
}

// Tries its explanations in order: no device nodes, then a node this user cannot read, then nodes
// that are no joystick to SDL. Nodes are counted by name, so event3 and js0 make 2.
std::string why_no_controllers(const std::string& input_dir) {
    const UniqueDir dir(opendir(input_dir.c_str()));
    int nodes = 0;
    std::string unreadable;
    // A directory that cannot be opened skips the loop and is reported as having no devices.
    for (const dirent* entry = dir ? readdir(dir.get()) : nullptr; entry != nullptr;
         entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (!name.starts_with("event") && !name.starts_with("js"))
            continue;
        ++nodes;
        if (unreadable.empty() && access((input_dir + "/" + name).c_str(), R_OK) != 0)
            unreadable = input_dir + "/" + name;
    }
    if (nodes == 0)
        return "there are no input devices under " + input_dir +
               ": is the controller plugged in (and, in a container, is " + input_dir + " shared)?";
    if (!unreadable.empty())
        return unreadable + " cannot be read by this user: add yourself to the group that " +
               "owns it (often 'input') or give a udev rule access, then log in again";
    return "SDL sees no joystick among the " + std::to_string(nodes) + " input devices under " +
           input_dir + ": is the controller plugged in and switched on?";
}

int list_controllers() {
    std::string error;
    auto subsystem = JoystickSubsystem::start(error);
    if (!subsystem) {
        std::fprintf(stderr, "mousedrv: %s\n", error.c_str());
        return 1;
    }
    const auto found = subsystem->controllers();
    if (found.empty()) {
        std::printf("no controllers found\n");
        // Flushed so that this line comes out before the explanation on stderr when both go to the
        // same place.
        std::fflush(stdout);
        std::fprintf(stderr, "mousedrv: %s\n", why_no_controllers("/dev/input").c_str());
    }
    for (const ControllerInfo& c : found) {
        std::printf("%d: \"%s\" (%d axes, %d buttons, %d hats, %s), guid %s\n", c.index,
                    c.name.c_str(), c.axes, c.buttons, c.hats, layout_name(c.layout),
                    c.guid.c_str());
    }
    return 0;
}

int serve_source(const std::string& source, int ready_fd, const std::string& controller) {
    // Started through /proc/self/exe, it would be listed as "exe".
    prctl(PR_SET_NAME, "mousedrv-source", 0, 0, 0);
    ReadyReport report(ready_fd);
    catch_termination_signals();
    std::string error;
    machine::Machine* m = machine::Machine::open(error);
    if (m == nullptr)
        return report.fail(error);
    const mousedrv::DriverStatus status = mousedrv::status(*m);
    if (!status.loaded)
        return report.fail("the driver is not loaded");
    const Device device =
        status.device_code == base::driver::code_gyrox ? Device::gyrox : Device::striker;

    // Declared before the test stick and the reader, so it is destroyed after both.
    auto subsystem = JoystickSubsystem::start(error);
    if (!subsystem)
        return report.fail(error);
    std::string selector;
    std::string script;
    std::unique_ptr<VirtualTestStick> test_stick;
    if (source.starts_with("virtual-test:")) {
        // 13 is the length of "virtual-test:", so "virtual-test:/tmp/s" leaves "/tmp/s".
        script = source.substr(13);
        test_stick = VirtualTestStick::attach(VirtualTestStick::script_layout(script), error);
        if (!test_stick)
            return report.fail(error);
        test_stick->follow_script(script);
        selector = virtual_test_stick_name;
    } else if (source.starts_with("joystick:")) {
        selector = source.substr(9);
    }
    if (!controller.empty()) {
        // An explicit controller replaces the selector taken from the source. Only a refusal ends
        // the run; any other outcome carries on with the name as given.
        const ControllerChoice choice = choose_controller(subsystem->controllers(), controller);
        if (choice.outcome == ControllerChoice::Outcome::refused)
            return report.fail(choice.error);
        selector = controller;
    }

    // Claimed after the other steps that can fail, so none of their early returns leaves a claim
    // to release.
    if (!mousedrv::claim_source())
        return report.fail("the driver is not loaded");
    // The controller's profile, else [HostJoystick], chosen again for each
    // controller the source opens.
    ControllerSection chosen;
    ControllerReader reader(selector, device,
                            SectionChooser([&chosen](std::string_view guid, int instance) {
                                // Kept in the outer variable for the warnings below; the lambda
                                // holds a reference to it, so it must outlive the reader.
                                chosen = read_controller_section(guid, instance);
                                return chosen;
                            }));
    const WaitMode mode = source_wait_mode();
    SourceWait wait;
    if (test_stick)
        wait.watch_file(script);
    else
        wait.watch_devices("/dev/input");
    // Polled before the report, which needs to know whether a controller is open and which section
    // it was given.
    base::driver::Reading reading = reader.poll(0);
    // mousedrv load has warned of [HostJoystick]'s lines itself.
    if (reader.connected() && chosen.header != default_section_header)
        for (const std::string& warning : section_warnings(chosen.keys, chosen.header))
            report.warn(warning);
    report.ok(describe(reader, selector));
    for (;;) {
        // A refused reading returns at once, without the release_source() that follows the loop.
        if (!mousedrv::set_source_reading(reading, pad_state(reader.state(), reader.layout()),
                                          reader.name(), reader.section_header()))
            return 0;  // unloaded, reloaded or reset: the driver has moved on
        if (termination_requested())
            break;
        if (mode == WaitMode::poll) {
            if (test_stick)
                test_stick->follow_script(script);
            reading = reader.poll(source_period_ms);
            continue;
        }
        // Asked for anew each round, since the reader may have opened another controller or lost
        // its own.
        wait.follow_device(reader.device_path());
        // The test stick changes only when its script does.
        wait.wait(reader.connected() && !wait.following_device() && !test_stick);
        // Applied before the poll, so that the reading can take in the script's change.
        if (test_stick)
            test_stick->follow_script(script);
        reading = reader.poll(0);
    }
    // Reached only when termination was requested, while the last reading was still accepted.
    mousedrv::release_source();
    return 0;
}

}  // namespace platform::joystick
