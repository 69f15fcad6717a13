#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/bgi.h"
#include "platform/graphics/display.h"
#include "platform/graphics/input.h"
#include "platform/graphics/input_session.h"
#include "platform/graphics/input_wiring.h"
#include "platform/machine/machine.h"
#include "platform/machine/resident_driver.h"
#include "tests/common/file_size_limit.h"
#include "tests/common/temp_dir.h"
#include "tests/graphics/png_read.h"

namespace {

namespace input = platform::input;
namespace mousedrv = platform::mousedrv;

struct Event {
    std::uint16_t events, buttons;
    std::int16_t x, y;
    bool operator==(const Event&) const = default;
};
std::vector<Event> delivered;
std::vector<std::pair<std::string, std::int32_t>> fields_set;

void record_event(std::uint16_t events, std::uint16_t buttons, std::int16_t x, std::int16_t y) {
    delivered.push_back({events, buttons, x, y});
}
bool record_field(std::string_view field, std::int32_t value) {
    fields_set.emplace_back(std::string(field), value);
    return field != "z";
}

// One directory for this process. A death test's child runs the test again
// in a process of its own and ends through std::exit, which destroys this
// static too, so the child's directory goes as well.
const std::filesystem::path& process_temp_dir() {
    static TempDir dir;
    return dir.path();
}

class Input : public ::testing::Test {
  protected:
    void SetUp() override {
        ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
        dir_ = process_temp_dir().string();
        setenv("VSDOS_VIDEO", "headless", 1);
        unsetenv("VSDOS_SCREENSHOT");
        unsetenv("VSDOS_INPUT");
        delivered.clear();
        fields_set.clear();
        input::wiring::DriverLink link;
        link.deliver_mouse_event = &record_event;
        link.set_reading_field = &record_field;
        input::wiring::set_driver_link(link);
        input::wiring::reset();
    }
    void TearDown() override { input::wiring::reset(); }  // signals back as they were

    void script(const std::string& text) {
        const std::string path = dir_ + "/script.txt";
        std::ofstream(path) << text;
        setenv("VSDOS_INPUT", path.c_str(), 1);
        input::wiring::reset();
    }

    std::string dir_;
};

TEST_F(Input, KeyStepsGiveDosCodes) {
    script(
        "# every key the screens read\n"
        "key Enter\nkey Esc\nkey Tab\nkey Backspace\nkey ShiftTab\n"
        "key Up\nkey Down\nkey Left\nkey Right\nkey Delete\nkey GreyDelete\nkey greyup\n"
        "key 65\nkey 0 59\n"
        "type a B.\n"
        "TYPE Go\n");
    const std::vector<int> expected = {13, 27, 9,  8,   0,   15,  0,   72,  0,   80,
                                       0,  75, 0,  77,  0,   83,  224, 83,  224, 72,
                                       65, 0,  59, 'a', ' ', 'B', '.', 'G', 'o'};
    std::vector<int> codes;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        while (!input::kbhit()) {
        }
        codes.push_back(input::getch());
    }
    EXPECT_EQ(codes, expected);
}

TEST_F(Input, MouseStepsReachTheEventHandlerOneEventPerLoopPass) {
    script("mouse 100 50\npress\nrelease\nrpress\nrrelease\nmouse 700 -3\nkey q\n");
    // A control-panel loop: test the keyboard, then look at the mailbox.
    while (!input::kbhit()) {
    }
    const std::vector<Event> expected = {
        {input::mouse_event::moved, 0, 100, 50},
        {input::mouse_event::left_pressed, 1, 100, 50},
        {input::mouse_event::left_released, 0, 100, 50},
        {input::mouse_event::right_pressed, 2, 100, 50},
        {input::mouse_event::right_released, 0, 100, 50},
        {input::mouse_event::moved, 0, 639, 0},
    };
    EXPECT_EQ(delivered, expected);
}

TEST_F(Input, FunctionThreeSeesEveryPressOfAMenuLoop) {
    script("mouse 10 20\npress\nrelease\nmouse 30 40\npress\nrelease\nkey Esc\n");
    // A menu loop: keyboard test, then mouse function 3, every pass.
    std::vector<mousedrv::MouseState> seen;
    std::uint16_t last = 0;
    while (!input::kbhit()) {
        const mousedrv::MouseState mouse = input::mouse_state();
        if (mouse.buttons != last)
            seen.push_back(mouse);
        last = mouse.buttons;
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].buttons, 1);
    EXPECT_EQ(seen[0].x, 10);
    EXPECT_EQ(seen[0].y, 20);
    EXPECT_EQ(seen[1].buttons, 0);
    EXPECT_EQ(seen[2].buttons, 1);
    EXPECT_EQ(seen[2].x, 30);
    EXPECT_EQ(seen[3].buttons, 0);
}

TEST_F(Input, WaitHoldsTheNextStepForThatManyPolls) {
    script("key 65\nwait 25\nkey 66\n");
    while (!input::kbhit()) {
    }
    EXPECT_EQ(input::getch(), 65);
    int empty_polls = 0;
    while (!input::kbhit()) ++empty_polls;
    EXPECT_GE(empty_polls, 25);
    EXPECT_LE(empty_polls, 27);
    EXPECT_EQ(input::getch(), 66);
}

TEST_F(Input, DeviceStepSetsTheReadingThroughTheDriver) {
    // The driver refuses z here (as it refuses every field when not loaded);
    // the step goes on with the next field.
    script("device pitch=-5 buttons=0x04\ndevice z=1 yaw=0xFFFF\nkey 1\n");
    while (!input::kbhit()) {
    }
    const std::vector<std::pair<std::string, std::int32_t>> expected = {
        {"pitch", -5}, {"buttons", 4}, {"z", 1}, {"yaw", 0xFFFF}};
    EXPECT_EQ(fields_set, expected);
}

TEST_F(Input, HeadlessProgramEndsWhenTheScriptRunsOut) {
    script("key 65\n");
    EXPECT_EXIT(
        {
            for (;;)
                if (input::kbhit())
                    input::getch();
        },
        ::testing::ExitedWithCode(input::script_ended_status), "input script .* has run out");
    // Without any script the first poll ends it; a blocking read too.
    unsetenv("VSDOS_INPUT");
    input::wiring::reset();
    EXPECT_EXIT(input::getch(), ::testing::ExitedWithCode(input::script_ended_status),
                "VSDOS_INPUT is not set");
    // Waiting on the mouse alone (as a release loop does) ends as well.
    script("press\n");
    EXPECT_EXIT(
        {
            while (input::mouse_state().buttons != 0xFFFF) {
            }
        },
        ::testing::ExitedWithCode(input::script_ended_status), "has run out");
}

// A window that the person closes at once.
class ClosedWindow final : public bgi::detail::Display {
  public:
    bool is_window() const override { return true; }
    void present(bool) override {}
    void pump(std::vector<bgi::detail::HostEvent>& events) override {
        if (!closed_)
            events.push_back({bgi::detail::HostEvent::Kind::quit, {}});
        closed_ = true;
    }
    bgi::detail::RgbImage read_shown() override { return {}; }
    bgi::detail::RgbImage read_window() override { return {}; }

  private:
    bool closed_ = false;
};

// After leave_with_esc a termination signal is said once; from then on every
// key test finds Esc and nothing more is taken from the script, which still
// held a key and a mouse step.
TEST_F(Input, ASignalMakesAProgramThatLeavesWithEscLeave) {
    script("key a\nkey b\nmouse 5 5\n");
    input::leave_with_esc(input::ScriptEnd::ends_program);
    ASSERT_TRUE(input::kbhit());
    EXPECT_EQ(input::getch(), 'a');
    ::testing::internal::CaptureStderr();
    std::raise(SIGTERM);
    EXPECT_TRUE(input::kbhit());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string(platform::machine::program_name()) +
                  ": SIGTERM received; leaving the program\n");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(input::getch(), 27);
    EXPECT_EQ(input::mouse_state().x, 0);
    EXPECT_EQ(input::leave_cause(), input::LeaveCause::signal);
    EXPECT_EQ(input::leaving_status(0), 128 + SIGTERM);
    EXPECT_EQ(input::leaving_status(2), 2);  // the program's own failure is kept
    // A program that does not go out with Esc is ended all the same.
    EXPECT_EXIT(
        {
            for (;;) input::kbhit();
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "did not leave with Esc");
}

TEST_F(Input, AClosedWindowMakesAProgramThatLeavesWithEscLeave) {
    script("key a\n");
    input::leave_with_esc(input::ScriptEnd::ends_program);
    ClosedWindow window;
    input::session::display_opened(window);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(input::kbhit());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string(platform::machine::program_name()) +
                  ": the window was closed; leaving the program\n");
    EXPECT_EQ(input::getch(), 27);  // not the script's key
    EXPECT_EQ(input::leave_cause(), input::LeaveCause::window_closed);
    EXPECT_EQ(input::leaving_status(0), 0);
    input::session::display_closed();

    // Any other program is ended at once, as a script that ran out.
    input::wiring::reset();
    input::session::display_opened(window = ClosedWindow());
    EXPECT_EXIT(input::kbhit(), ::testing::ExitedWithCode(input::script_ended_status),
                "the window was closed; ending the program");
    input::session::display_closed();
}

// A window that notes how long each poll asked to wait for its events and
// gives its key on the wait it is told.
class WaitingWindow final : public bgi::detail::Display {
  public:
    explicit WaitingWindow(bool window = true) : window_(window) {}
    bool is_window() const override { return window_; }
    void present(bool) override {}
    void pump(std::vector<bgi::detail::HostEvent>&) override {}
    void wait_and_pump(std::vector<bgi::detail::HostEvent>& events, int timeout_ms) override {
        waits_ms.push_back(timeout_ms);
        if (waits_ms.size() == key_on_wait)
            events.push_back({bgi::detail::HostEvent::Kind::key, {'k'}});
    }
    bgi::detail::RgbImage read_shown() override { return {}; }
    bgi::detail::RgbImage read_window() override { return {}; }
    int signal_wake_fd() const override { return wake_fd; }

    std::vector<int> waits_ms;
    std::size_t key_on_wait = 0;  // 0: none
    int wake_fd = -1;

  private:
    bool window_ = true;
};

std::uint64_t readings_served = 0;
std::uint64_t count_readings() {
    return readings_served;
}

// An idle window loop sleeps on the window's events, long enough to cost
// nothing and short enough to see a caught signal soon; a key that comes
// during the wait is the poll's own. A program that has just taken a key is
// not made to wait while it acts on it. A script in a window and a headless
// run never wait on the window.
TEST_F(Input, AnIdleWindowPollWaitsForTheWindowsEvents) {
    WaitingWindow window;
    window.key_on_wait = 3;
    input::session::display_opened(window);
    while (!input::kbhit()) {
        input::mouse_state();
    }
    EXPECT_EQ(input::getch(), 'k');
    ASSERT_EQ(window.waits_ms.size(), 3u);
    for (int wait_ms : window.waits_ms) {
        EXPECT_GE(wait_ms, 50);
        EXPECT_LE(wait_ms, 200);
    }
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_FALSE(input::kbhit());
        input::mouse_state();
    }
    EXPECT_EQ(window.waits_ms.size(), 3u);
    input::session::display_closed();

    for (const bool is_window : {true, false}) {
        script("wait 20\nkey q\n");
        WaitingWindow scripted(is_window);
        input::session::display_opened(scripted);
        while (!input::kbhit()) {
        }
        EXPECT_EQ(input::getch(), 'q');
        EXPECT_TRUE(scripted.waits_ms.empty()) << is_window;
        input::session::display_closed();
    }
}

// A window that a caught signal can wake waits with no time limit, and the
// signal rings it.
TEST_F(Input, AWindowThatASignalWakesWaitsWithoutEnd) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    WaitingWindow window;
    window.wake_fd = pipe_fds[1];
    input::leave_with_esc(input::ScriptEnd::ends_program);
    input::session::display_opened(window);
    while (window.waits_ms.empty()) {
        EXPECT_FALSE(input::kbhit());
    }
    EXPECT_EQ(window.waits_ms.back(), bgi::detail::Display::wait_without_end);
    ::raise(SIGTERM);
    char rung = 0;
    EXPECT_EQ(::read(pipe_fds[0], &rung, 1), 1);
    EXPECT_EQ(input::getch(), 27);
    input::session::display_closed();
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
}

// A screen that reads the device each pass gets no event when the device
// moves: its polls wait only a few milliseconds while it reads, and long
// again soon after it stops. The passes read through a counting link, and
// through function 0x5301 of the driver loaded here with the host's link.
TEST_F(Input, AWindowLoopThatReadsTheDeviceWaitsBriefly) {
    const TempDir root;
    setenv("VSDOS_MACHINE", (root.path() / "m").c_str(), 1);
    std::string error;
    platform::machine::Machine* m = platform::machine::Machine::open(error);
    ASSERT_NE(m, nullptr) << error;
    mousedrv::load(*m, 76);
    input::wiring::DriverLink counting;
    counting.device_readings_served = &count_readings;
    const auto read_through_driver = [m] {
        platform::machine::Registers regs;
        regs.ax = 0x5301;
        regs.es = 0x9000;
        EXPECT_EQ(m->raise(0x33, regs), platform::machine::CallStatus::ok);
    };
    const std::vector<std::pair<input::wiring::DriverLink, std::function<void()>>> cases = {
        {counting, [] { ++readings_served; }},
        {input::wiring::default_driver_link(), read_through_driver}};
    for (const auto& [link, read_device] : cases) {
        input::wiring::set_driver_link(link);
        input::wiring::reset();
        WaitingWindow window;
        input::session::display_opened(window);
        for (int pass = 0; pass < 20; ++pass) {
            EXPECT_FALSE(input::kbhit());
            read_device();  // the pass's on_pass
        }
        ASSERT_FALSE(window.waits_ms.empty());
        for (std::size_t i = 1; i < window.waits_ms.size(); ++i) {
            EXPECT_LE(window.waits_ms[i], 10) << i;
        }
        for (int pass = 0; pass < 20; ++pass) {
            EXPECT_FALSE(input::kbhit());
        }
        EXPECT_GE(window.waits_ms.back(), 50);
        input::session::display_closed();
    }
}

// With ScriptEnd::leaves a script that runs out leaves with Esc too, and the
// status says it ran out; with ScriptEnd::ends_program it ends the program.
TEST_F(Input, AScriptThatRunsOutLeavesOnlyWhenAsked) {
    script("key a\n");
    input::leave_with_esc(input::ScriptEnd::leaves);
    ASSERT_TRUE(input::kbhit());
    EXPECT_EQ(input::getch(), 'a');
    ::testing::internal::CaptureStderr();
    for (int polls = 0; !input::kbhit() && polls < 1000; ++polls) {
    }
    EXPECT_EQ(input::leave_cause(), input::LeaveCause::script_ended);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("has run out; leaving the program"),
              std::string::npos);
    EXPECT_EQ(input::getch(), 27);
    EXPECT_EQ(input::leaving_status(0), input::script_ended_status);

    script("key a\n");
    input::leave_with_esc(input::ScriptEnd::ends_program);
    EXPECT_EXIT(
        {
            for (;;)
                if (input::kbhit())
                    input::getch();
        },
        ::testing::ExitedWithCode(input::script_ended_status), "has run out; ending the program");
}

TEST_F(Input, BadScriptLinesAreReportedWithTheirNumber) {
    const char* cases[][2] = {{"key Enter\njump\n", ":2: unknown step 'jump'"},
                              {"key Hyper\n", ":1: unknown key 'Hyper'"},
                              {"mouse 1\n", ":1: 'mouse' takes 2 argument"},
                              {"wait x\n", ":1: 'wait' takes a count"}};
    for (const auto& c : cases) {
        script(c[0]);
        EXPECT_EXIT(input::kbhit(), ::testing::ExitedWithCode(input::script_error_status), c[1]);
    }
}

// A script that is no regular file (a directory, a FIFO, a device) cannot
// be read: status 4 at once, never a hang on a FIFO or an endless read.
TEST_F(Input, AScriptThatIsNoRegularFileCannotBeRead) {
    const std::string fifo = dir_ + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {dir_, fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        setenv("VSDOS_INPUT", path.c_str(), 1);
        input::wiring::reset();
        EXPECT_EXIT(input::kbhit(), ::testing::ExitedWithCode(input::script_error_status),
                    "cannot read the input script");
    }
}

// A screenshot that cannot be written is said on standard error.
TEST_F(Input, AScreenshotThatCannotBeWrittenIsSaid) {
    // The death test runs again in a process of its own, with a directory
    // of its own: the message is matched by what ends the path.
    const std::pair<std::string, std::string> shots[] = {
        {dir_ + "/no/such/dir.png", "/no/such/dir.png"},
        {dir_, "vsuite-test-[A-Za-z0-9]{6}: not a regular file\n"},
        {dir_ + "/full.png", "/full.png"}};
    for (const auto& [path, tail] : shots) {
        SCOPED_TRACE(path);
        setenv("VSDOS_SCREENSHOT", path.c_str(), 1);
        const bool full = tail == "/full.png";
        const auto draw_and_close = [full] {
            // Files end at 200 bytes as on a full disk: a blank screen's PNG
            // is longer, the message (in gtest's capture file) shorter.
            std::optional<FileSizeLimit> limit;
            if (full)
                limit.emplace(200);
            int driver = bgi::DETECT, mode = 0;
            bgi::initgraph(&driver, &mode, "");
            bgi::closegraph();
            std::exit(0);
        };
        EXPECT_EXIT(draw_and_close(), ::testing::ExitedWithCode(0),
                    "cannot write the screenshot .*" + tail);
    }
}

TEST_F(Input, ScreenshotsShowTheFramebufferWithThePalette) {
    const std::string step_shot = dir_ + "/step.png", closing_shot = dir_ + "/closing.png";
    script("shot " + step_shot + "\nkey 1\n");
    setenv("VSDOS_SCREENSHOT", closing_shot.c_str(), 1);
    int driver = bgi::DETECT, mode = 0;
    bgi::initgraph(&driver, &mode, "");
    for (int c = 0; c < 16; ++c) bgi::putpixel(c, 0, c);
    while (!input::kbhit()) {
    }
    bgi::putpixel(5, 5, bgi::YELLOW);  // after the step's shot
    bgi::closegraph();

    for (const std::string& path : {step_shot, closing_shot}) {
        int width = 0, height = 0;
        const auto rgb = read_png(path, width, height);
        ASSERT_EQ(width, 640) << path;
        ASSERT_EQ(height, 480) << path;
        for (int c = 0; c < 16; ++c) EXPECT_EQ(rgb[c], palette_rgb[c]) << path << " colour " << c;
        EXPECT_EQ(rgb[5 * 640 + 5], path == step_shot ? 0u : 0xFFFF55u) << path;
    }
}

std::vector<Event> handler_saw;

void driver_event_handler(platform::machine::Registers& regs, void*) {
    handler_saw.push_back(
        {regs.ax, regs.bx, static_cast<std::int16_t>(regs.cx), static_cast<std::int16_t>(regs.dx)});
}

// The graphics program's mouse reaches programs through the loaded driver on
// interrupt 0x33: function 3 reads it, function 12 hands its events to the
// program's entry as far as the mask asks, and mask 0 stops them.
TEST_F(Input, MouseThroughTheLoadedDriverOnInterrupt33) {
    const TempDir root;
    setenv("VSDOS_MACHINE", (root.path() / "m").c_str(), 1);
    unsetenv("CMOUSE");
    std::string error;
    platform::machine::Machine* m = platform::machine::Machine::open(error);
    ASSERT_NE(m, nullptr) << error;
    mousedrv::load(*m, 76);
    input::wiring::set_driver_link(input::wiring::default_driver_link());
    script("mouse 10 20\npress\nrelease\nrpress\nmouse 30 40\nrrelease\nkey q\n");
    int graph_driver = bgi::DETECT, mode = 0;
    bgi::initgraph(&graph_driver, &mode, "");

    auto entry = m->install_entry(driver_event_handler, nullptr);
    ASSERT_TRUE(entry);
    platform::machine::Registers regs;
    regs.ax = 0x000C;
    regs.cx = input::mouse_event::left_pressed | input::mouse_event::right_released;
    regs.es = entry->segment;
    regs.dx = entry->offset;
    ASSERT_EQ(m->raise(0x33, regs), platform::machine::CallStatus::ok);

    std::vector<mousedrv::MouseState> changes;
    mousedrv::MouseState last;
    while (!input::kbhit()) {
        platform::machine::Registers call;
        call.ax = 0x0003;
        ASSERT_EQ(m->raise(0x33, call), platform::machine::CallStatus::ok);
        const mousedrv::MouseState now{call.bx, static_cast<std::int16_t>(call.cx),
                                       static_cast<std::int16_t>(call.dx)};
        if (now.buttons != last.buttons || now.x != last.x || now.y != last.y)
            changes.push_back(now);
        last = now;
    }
    const std::vector<std::array<int, 3>> expected_changes = {
        {0, 10, 20}, {1, 10, 20}, {0, 10, 20}, {2, 10, 20}, {2, 30, 40}, {0, 30, 40}};
    ASSERT_EQ(changes.size(), expected_changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].buttons, expected_changes[i][0]) << i;
        EXPECT_EQ(changes[i].x, expected_changes[i][1]) << i;
        EXPECT_EQ(changes[i].y, expected_changes[i][2]) << i;
    }
    const std::vector<Event> expected_events = {{input::mouse_event::left_pressed, 1, 10, 20},
                                                {input::mouse_event::right_released, 0, 30, 40}};
    EXPECT_EQ(handler_saw, expected_events);

    regs = {};
    regs.ax = 0x000C;  // mask 0: no more events
    ASSERT_EQ(m->raise(0x33, regs), platform::machine::CallStatus::ok);
    script("press\nkey q\n");
    while (!input::kbhit()) {
    }
    EXPECT_EQ(handler_saw.size(), expected_events.size());
    bgi::closegraph();
    m->remove_entry(*entry);
}

}  // namespace
