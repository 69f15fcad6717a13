// padcp as a real process on a machine of the test's own, driven by input
// scripts: what it refuses to start with, its main screen's keys and events,
// the hidden credits screen, and what it leaves in the driver and in the
// driver's settings file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "catalogue/catalogue_block.h"
#include "tests/common/driver_commands.h"
#include "tests/common/test_machine.h"
#include "tests/common/xvfb.h"
#include "tests/graphics/png_read.h"

namespace {

namespace fs = std::filesystem;

// The fitted items' centres and outer edges: the fit pass widens items
// equally on both sides, so these stay as the table gives them.
struct ItemEdges {
    int centre_x, y1, y2;
};
constexpr ItemEdges main_items[5] = {
    {314, 63, 91}, {317, 125, 153}, {316, 190, 218}, {144, 362, 392}, {446, 362, 392},
};

// A screenshot as palette indexes.
class Shot {
  public:
    explicit Shot(const fs::path& path) {
        const std::vector<std::uint32_t> rgb = read_png(path.string());
        EXPECT_EQ(rgb.size(), 640u * 480u) << path;
        for (std::uint32_t colour : rgb) {
            int index = -1;
            for (int c = 0; c < 16; ++c)
                if (palette_rgb[c] == colour)
                    index = c;
            pixels_.push_back(index);
        }
    }
    bool valid() const { return pixels_.size() == 640u * 480u; }
    int at(int x, int y) const {
        return valid() ? pixels_[static_cast<std::size_t>(y * 640 + x)] : -1;
    }
    int count(int x1, int y1, int x2, int y2, int colour) const {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += at(x, y) == colour;
        return n;
    }
    // The item of the main screen whose focus ring is drawn; -1 for none, -2
    // for more than one.
    int ringed_item() const {
        int found = -1;
        for (int i = 0; i < 5; ++i) {
            const ItemEdges& e = main_items[i];
            const bool ring = at(e.centre_x, e.y1 - 2) == 15 && at(e.centre_x, e.y2 + 2) == 15;
            if (ring)
                found = found == -1 ? i : -2;
        }
        return found;
    }
    // The main screen has its double frame; the credits screen has none.
    bool main_screen() const { return at(0, 479) == 7 && at(2, 477) == 7; }
    bool operator==(const Shot& other) const { return pixels_ == other.pixels_; }

  private:
    std::vector<int> pixels_;
};

const std::string no_device =
    "Unable to run PADCP : \nMake sure Vorlan Striker is connected to the serial port,\n"
    "and the Striker driver is loaded.\n";
const std::string closing_lines =
    "Vorlan Striker Control Panel, Version 1.0.\n"
    "Free software of the vsuite project; no warranty of any kind.\n";

class Padcp : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("VSDOS_DRIVE_Z", "/", 1);  // where the programs find themselves
        ::setenv("VSDOS_VIDEO", "headless", 1);
        for (const char* name : {"VSDOS_INPUT", "VSDOS_SCREENSHOT", "VSDOS_BGI_FAIL"})
            ::unsetenv(name);
    }
    fs::path root() const { return machine_.root(); }
    fs::path settings_file() const { return machine_.cmouse_dir() / "mousedrv.ini"; }

    vstest::RunResult mousedrv(const vstest::Args& args) {
        vstest::Args all = {MOUSEDRV_PATH};
        all.insert(all.end(), args.begin(), args.end());
        return machine_.run(all);
    }
    // padcp's runs from here on open a window, at scale 1, on `xserver`.
    static void show_in_window(const vstest::PrivateXServer& xserver) {
        ::setenv("DISPLAY", xserver.display().c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("VSDOS_VIDEO", "sdl", 1);
        ::setenv("VSDOS_SCALE", "1", 1);
        ::setenv("ASAN_OPTIONS", "detect_leaks=0",
                 1);  // the window system's libraries leak at exit
    }
    void load_driver(const std::string& device = "striker") {
        vstest::load_driver(machine_, MOUSEDRV_PATH, device);
    }
    // The driver's lines without the reading and handler lines.
    std::string driver_settings() {
        const std::string status = mousedrv({"status"}).out;
        std::string kept;
        for (const char* key : {"sensitivity:", "buttons:"}) {
            const std::size_t at = status.find(key);
            if (at != std::string::npos)
                kept += status.substr(at, status.find('\n', at) - at + 1);
        }
        return kept;
    }
    // Runs padcp with the script's steps; screenshots name files in root().
    vstest::RunResult run_padcp(const std::string& steps, const fs::path& program = PADCP_PATH) {
        const fs::path script = root() / "steps.txt";
        std::ofstream(script) << steps;
        ::setenv("VSDOS_INPUT", script.c_str(), 1);
        return machine_.run({program.string()}, root());
    }
    Shot shot(const std::string& name) { return Shot(root() / name); }
    // padcp started on the script's steps, then a shot "ready.png" and a long
    // wait, during which the test makes the player leave.
    vstest::Process start_padcp(const std::string& steps) {
        const fs::path script = root() / "steps.txt";
        std::ofstream(script) << steps << "shot " << (root() / "ready.png").string()
                              << "\nwait 100000000\n";
        fs::remove(root() / "ready.png");
        ::setenv("VSDOS_INPUT", script.c_str(), 1);
        return machine_.start({PADCP_PATH}, root());
    }

    // padcp without its appended catalogue.
    fs::path bare_padcp() {
        std::ifstream in(PADCP_PATH, std::ios::binary);
        std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), {});
        catalogue::MemorySource source(file);
        const auto end = catalogue::elf_image_end(source);
        EXPECT_TRUE(end.has_value());
        file.resize(static_cast<std::size_t>(end.value_or(0)));
        const fs::path path = root() / "bare" / "padcp";
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    vstest::TestMachine machine_;
};

TEST_F(Padcp, RefusesWhatItCannotServe) {
    struct Case {
        const char* device;  // mousedrv load --device, nullptr: no driver
        std::string out;
        int status;
    } cases[] = {
        {nullptr, no_device, 255},
        {"none", no_device, 255},
        {"gyrox", "Unable to run PADCP : \nUnknown device (77) connected.\n", 254},
        {"99", "Unable to run PADCP : \nUnknown device (99) connected.\n", 254},
        {"32", closing_lines, 0},
        {"striker", closing_lines, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device ? c.device : "no driver");
        if (c.device != nullptr)
            load_driver(c.device);
        const vstest::RunResult r = run_padcp("key Esc\n");
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, c.out);
        // A refusal says on standard error how to load the driver.
        EXPECT_EQ(r.err.find("padcp: ") != std::string::npos &&
                      r.err.find("mousedrv load") != std::string::npos,
                  c.status != 0)
            << r.err;
        if (c.device != nullptr) {
            ASSERT_EQ(mousedrv({"unload"}).status, 0);
        }
    }
}

// The catalogue comes first: without it nothing else is looked at.
TEST_F(Padcp, WithoutCatalogueStopsBeforeTheDriver) {
    load_driver("gyrox");
    const vstest::RunResult r = run_padcp("key Esc\n", bare_padcp());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "ERROR: Language file not found, reinstall the software");
}

TEST_F(Padcp, GraphicsRegistrationFailuresEndNormally) {
    load_driver();
    for (const auto& [what, out] : std::map<std::string, std::string>{
             {"driver", "\nCould not register driver"}, {"font", "\nCould not register font"}}) {
        SCOPED_TRACE(what);
        ::setenv("VSDOS_BGI_FAIL", what.c_str(), 1);
        const vstest::RunResult r = run_padcp("key Esc\n");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, out);
        EXPECT_NE(mousedrv({"status"}).out.find("event handler: mask 0x0000"), std::string::npos);
    }
}

// Tab and Down (and P, the second code of Down) move on, Shift+Tab and Up
// (and H) move back, both wrapping round the five items.
TEST_F(Padcp, FocusRingMovesAndWraps) {
    load_driver();
    struct Step {
        const char* keys;
        int ringed;
    } steps[] = {
        {nullptr, 0}, {"Tab", 1}, {"Down", 2},     {"P", 3}, {"Tab Tab", 0}, {"ShiftTab", 4},
        {"Up", 3},    {"H", 2},   {"Up Up Up", 4}, {"0", 4},  // a lone first code of an extended
                                                              // key does nothing
    };
    std::string script;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        if (steps[i].keys != nullptr)
            script += std::string("key ") + steps[i].keys + "\n";
        script += "shot focus" + std::to_string(i) + ".png\n";
    }
    const vstest::RunResult r = run_padcp(script + "key Esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].keys ? steps[i].keys : "start");
        const Shot s = shot("focus" + std::to_string(i) + ".png");
        EXPECT_TRUE(s.main_screen());
        EXPECT_EQ(s.ringed_item(), steps[i].ringed);
    }
}

TEST_F(Padcp, HiddenSequenceOpensTheCreditsScreen) {
    load_driver();
    struct Case {
        const char* typed;  // key steps, one per line
        bool opens;
    } cases[] = {
        {"type qorvu", true},
        {"type qqorvu", false},                // the repeated q resets and does not start again
        {"type qo\nkey Tab\ntype rvu", true},  // other codes leave the sequence alone
        {"type qo\nkey Down\ntype rvu", true},
        {"type qorvqorvu", false},
        {"type qorxqorvu", true},  // a fresh attempt after the reset
        {"type QORVU", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const vstest::RunResult r =
            run_padcp(std::string(c.typed) + "\nshot typed.png\nkey x\nshot after.png\nkey Esc\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(shot("typed.png").main_screen(), !c.opens);
        // The key that ends the credits screen is consumed: the x, and the
        // Esc that follows ends the panel.
        EXPECT_TRUE(shot("after.png").main_screen());
        EXPECT_EQ(r.out, closing_lines);
    }
}

// The cursor square shows the inverted background: YELLOW on BLUE. The
// press on OK ends the panel, and its settings file is written.
TEST_F(Padcp, FirstEventAfterStartIsIgnored) {
    load_driver();
    std::ofstream(settings_file(), std::ios::binary) << "[VorlanStriker]\n6DSensitivityYaw=1\n";
    const vstest::RunResult r = run_padcp(
        "mouse 300 300\nshot first.png\nmouse 310 310\nshot second.png\n"
        "mouse 144 370\npress\nrelease\nkey Esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(shot("first.png").at(0, 0), 14);
    EXPECT_EQ(shot("first.png").at(300, 300), 1);
    EXPECT_EQ(shot("second.png").at(0, 0), 1);
    EXPECT_EQ(shot("second.png").at(310, 310), 14);
    EXPECT_EQ(vstest::read_text(settings_file()),
              "[VorlanStriker]\n6DButtonMapTrigger=00000001\n6DButtonMapTop=00000010\n"
              "6DButtonMapThumb=00000100\n6DButtonMapSmallTop=00001000\n6DSensitivityYaw=100\n");
}

const std::string settings_before =
    "LanguageID=ENU\r\n"
    "[VorlanStriker]\r\n"
    "6DButtonMapTrigger=00001000\r\n"
    "6DButtonMapTop=00000100\r\n"
    "Other=1\r\n"
    "6DButtonMapThumb=00000001\r\n"
    "6DButtonMapSmallTop=00000010\r\n"
    "6DSensitivityYaw=250\r\n"
    "\r\n"
    "6DSensitivityYaw=7\r\n";

TEST_F(Padcp, OkWritesTheDriversSettingsAndSendsNothing) {
    std::ofstream(settings_file(), std::ios::binary) << settings_before;
    load_driver();  // takes the file's values
    const std::string driver_before = driver_settings();
    ASSERT_NE(driver_before.find("sensitivity: 250"), std::string::npos) << driver_before;
    // The file changes after the driver read it; OK writes what the driver holds.
    std::string changed = settings_before;
    changed.replace(changed.find("=250"), 4, "=300");
    changed.replace(changed.find("Trigger=00001000"), 16, "Trigger=00000001");
    std::ofstream(settings_file(), std::ios::binary) << changed;

    for (const char* leave : {"key Tab Tab Tab Enter\n", "mouse 1 1\nmouse 144 370\npress\n"}) {
        SCOPED_TRACE(leave);
        const vstest::RunResult r = run_padcp(std::string(leave) + "key Esc\n");
        EXPECT_EQ(r.out, closing_lines);
        EXPECT_EQ(vstest::read_text(settings_file()), settings_before);
        EXPECT_EQ(driver_settings(), driver_before);
        std::ofstream(settings_file(), std::ios::binary) << changed;
    }
}

TEST_F(Padcp, CancelAndEscWriteNothingAndLeaveTheDriverAsItStarted) {
    std::ofstream(settings_file(), std::ios::binary) << settings_before;
    load_driver();
    const std::string driver_before = driver_settings();
    std::ofstream(settings_file(), std::ios::binary) << "[VorlanStriker]\r\n6DSensitivityYaw=1\r\n";
    for (const char* leave : {"key Esc\n", "key Up Enter\n", "mouse 1 1\nmouse 446 370\npress\n"}) {
        SCOPED_TRACE(leave);
        const vstest::RunResult r = run_padcp(leave);
        EXPECT_EQ(r.out, closing_lines);
        EXPECT_EQ(vstest::read_text(settings_file()), "[VorlanStriker]\r\n6DSensitivityYaw=1\r\n");
        EXPECT_EQ(driver_settings(), driver_before);
        EXPECT_NE(mousedrv({"status"}).out.find("event handler: mask 0x0000"), std::string::npos);
    }
}

// The sensitivity raised by 30 and kept with its screen's OK, then raised
// by 30 more on the screen left open.
const std::string raised_twice =
    "key Tab Enter Right Right Right Enter\nkey Tab Enter Right Right Right\n";

// A termination signal or a script that runs out leaves as Cancel does: the
// driver gets its start settings back, nothing is written.
TEST_F(Padcp, LeavingWithoutCancelGivesTheDriverItsStartSettings) {
    std::ofstream(settings_file(), std::ios::binary) << settings_before;
    load_driver();
    const std::string driver_before = driver_settings();
    const struct {
        const char* name;
        int signal;  // 0: the script runs out
    } cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}, {"script end", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vstest::RunResult r;
        if (c.signal == 0) {
            r = run_padcp(raised_twice);
            EXPECT_EQ(r.status, 3) << r.err;
            EXPECT_NE(r.err.find("padcp: the input script"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("has run out; leaving the program"), std::string::npos) << r.err;
        } else {
            vstest::Process padcp = start_padcp(raised_twice);
            ASSERT_TRUE(padcp.wait_for_file(root() / "ready.png"));
            EXPECT_NE(driver_settings().find("sensitivity: 310"), std::string::npos);
            ::kill(padcp.pid(), c.signal);
            r = padcp.wait();
            EXPECT_EQ(r.status, 128 + c.signal) << r.err;
            EXPECT_NE(
                r.err.find("padcp: " + std::string(c.name) + " received; leaving the program"),
                std::string::npos)
                << r.err;
        }
        EXPECT_EQ(r.out, closing_lines);
        EXPECT_EQ(driver_settings(), driver_before);
        EXPECT_EQ(vstest::read_text(settings_file()), settings_before);
        EXPECT_NE(mousedrv({"status"}).out.find("event handler: mask 0x0000"), std::string::npos);
    }
}

// OK that cannot write the settings file keeps the screens and the closing
// lines as they are, names the file and the reason on standard error and
// ends with 2; Cancel, which writes nothing, ends with 0 and says nothing.
TEST_F(Padcp, OkThatCannotWriteTheFileNamesItAndEndsWithStatusTwo) {
    load_driver();
    std::ofstream(root() / "FILE") << "a file, not a directory\n";
    const struct {
        const char* name;
        const char* cmouse;  // nullptr: unset
        bool ini_is_directory;
        const char* err;
    } cases[] = {
        {"CMOUSE unset", nullptr, false, "padcp: cannot write mousedrv.ini: CMOUSE is not set\n"},
        {"a directory below a file", "C:\\FILE\\MOUSE", false,
         "padcp: cannot write C:\\FILE\\MOUSE\\mousedrv.ini: the directory C:\\FILE\\MOUSE "
         "is not there\n"},
        {"mousedrv.ini is a directory", "C:\\MOUSE", true,
         "padcp: cannot write C:\\MOUSE\\mousedrv.ini: it is a directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.cmouse == nullptr)
            ::unsetenv("CMOUSE");
        else
            ::setenv("CMOUSE", c.cmouse, 1);
        if (c.ini_is_directory)
            fs::create_directories(settings_file());
        const vstest::RunResult ok = run_padcp("key Tab Tab Tab Enter\n");
        EXPECT_EQ(ok.status, 2);
        EXPECT_EQ(ok.out, closing_lines);
        EXPECT_EQ(ok.err, c.err);
        const vstest::RunResult cancel = run_padcp("key Esc\n");
        EXPECT_EQ(cancel.status, 0);
        EXPECT_EQ(cancel.out, closing_lines);
        EXPECT_EQ(cancel.err, "");
        ::setenv("CMOUSE", "C:\\MOUSE", 1);
    }
}

// An early end (here a bad script line, read at the first key test) takes
// the event handler out of the driver and writes the requested screenshot,
// as a normal end does.
TEST_F(Padcp, EarlyEndRemovesTheEventHandler) {
    load_driver();
    ::setenv("VSDOS_SCREENSHOT", (root() / "end.png").c_str(), 1);
    const vstest::RunResult r = run_padcp("key Tab\njump\n");
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_NE(mousedrv({"status"}).out.find("event handler: mask 0x0000"), std::string::npos);
    EXPECT_EQ(shot("end.png").ringed_item(), 0);
}

// The stick reading that puts the credits cursor at (x, y).
std::string stick_at(int x, int y) {
    const int roll = 6000 - (x * 12001 + 638) / 639;
    const int pitch = (y * 12001 + 478) / 479 - 6000;
    return "device roll=" + std::to_string(roll) + " pitch=" + std::to_string(pitch) + "\n";
}

TEST_F(Padcp, CreditsLinesFollowTheDevice) {
    load_driver();
    // Line 2 "Menu and setup screens" at (80, 90), CYAN, 22 characters.
    const int x1 = 80, y1 = 90, x2 = 80 + 22 * 8, y2 = 98;
    const std::string script =
        "type qorvu\nshot c0.png\n"
        "device yaw=40\nshot c1.png\n" +  // no line has the focus
        stick_at(100, 92) +
        "device buttons=4\nshot c2.png\n" + "device buttons=0\ndevice yaw=80\nshot c3.png\n" +
        "device z=8191\nshot c4.png\n" + "device z=-8192\nshot c5.png\n" +
        "key Up\nshot main.png\nkey Esc\n";
    const vstest::RunResult r = run_padcp(script);
    ASSERT_EQ(r.status, 0) << r.err;

    const Shot c0 = shot("c0.png"), c1 = shot("c1.png");
    EXPECT_FALSE(c0.main_screen());
    EXPECT_TRUE(c0 == c1);
    EXPECT_GT(c0.count(x1, y1, x2, y2, 3), 0);
    EXPECT_EQ(c0.count(0, 0, 639, 479, 15) - c0.count(20, 10, 140, 17, 15), 6);  // the cursor

    // The button picks the line under the cursor and recolours it; the
    // release, on the same line, does not.
    const Shot c2 = shot("c2.png");
    EXPECT_EQ(c2.count(x1, y1, x2, y2, 3), 0);
    EXPECT_GT(c2.count(x1, y1, x2, y2, 4), 0);
    const Shot c3 = shot("c3.png");  // the spinner moves it on once more
    EXPECT_EQ(c3.count(x1, y1, x2, y2, 4), 0);
    EXPECT_GT(c3.count(x1, y1, x2, y2, 5), 0);

    // Throttle full forward: size 4, 32 pixels high; full back: not shown.
    const Shot c4 = shot("c4.png");
    EXPECT_GT(c4.count(x1, y1 + 9, 639, y1 + 31, 5), 0);
    EXPECT_EQ(c4.count(0, y1 + 32, 639, y1 + 39, 5), 0);
    const Shot c5 = shot("c5.png");
    EXPECT_EQ(c5.count(0, 0, 639, 479, 5), c5.count(80, 170, 80 + 18 * 8, 178, 5));  // line 4's own

    // Up ended the screen as one key: the focus is back on the first item.
    EXPECT_TRUE(shot("main.png").main_screen());
    EXPECT_EQ(shot("main.png").ringed_item(), 0);
}

// One run in a window of a private X server: what it shows is the screen.
TEST_F(Padcp, RunsInAWindow) {
    vstest::PrivateXServer xserver;
    if (!xserver.start())
        GTEST_SKIP() << "Xvfb is not available";
    show_in_window(xserver);

    load_driver();
    const vstest::RunResult r = run_padcp("key Tab\nwait 30\nwindowshot window.png\nkey Esc\n");
    xserver.stop();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, closing_lines);
    EXPECT_EQ(shot("window.png").ringed_item(), 1);
}

// Closing the window leaves as Cancel does.
TEST_F(Padcp, ClosingTheWindowGivesTheDriverItsStartSettings) {
    vstest::PrivateXServer xserver;
    if (!xserver.start())
        GTEST_SKIP() << "Xvfb is not available";
    show_in_window(xserver);

    std::ofstream(settings_file(), std::ios::binary) << settings_before;
    load_driver();
    const std::string driver_before = driver_settings();
    vstest::Process padcp = start_padcp(raised_twice);
    ASSERT_TRUE(padcp.wait_for_file(root() / "ready.png"));
    EXPECT_EQ(machine_.run({WINDOW_CONTROL_PATH, "close", "padcp"}).status, 0);
    const vstest::RunResult r = padcp.wait();
    xserver.stop();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, closing_lines);
    EXPECT_NE(r.err.find("padcp: the window was closed; leaving the program"), std::string::npos)
        << r.err;
    EXPECT_EQ(driver_settings(), driver_before);
    EXPECT_EQ(vstest::read_text(settings_file()), settings_before);
}

}  // namespace
