// `mousedrv map` as a real process with test sticks: the player's moves come
// from the stick's script, the keys as lines on standard input, and the
// profile lands in the test machine's mousedrv.ini.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/joystick/host_joystick.h"
#include "platform/joystick/virtual_test_stick.h"
#include "tests/joystick/source_rig.h"

namespace joystick_test {
namespace {

const std::string stick_name = "vsuite virtual test controller";

// What the player does at one step: moves the stick into a state (its
// script's lines, the gamepad's triggers resting) or types a key.
struct Action {
    std::string moves;  // script lines
    std::string key;    // a line typed, when no move
};
Action move(const std::string& lines) {
    return {lines, ""};
}
Action key(const std::string& line) {
    return {"", line};
}

class Map : public SourceRig {
  protected:
    // `mousedrv map` with a pipe as its standard input.
    vstest::Process map(Args options) {
        int fds[2];
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const int saved = ::dup(0);
        ::dup2(fds[0], 0);
        options.insert(options.begin(), {MOUSEDRV_PATH, "map"});
        vstest::Process p = start(options);
        ::dup2(saved, 0);
        ::close(saved);
        ::close(fds[0]);
        if (keys_ >= 0)
            ::close(keys_);
        keys_ = fds[1];
        return p;
    }
    void TearDown() override {
        if (keys_ >= 0)
            ::close(keys_);
        SourceRig::TearDown();
    }
    void type(const std::string& line) {
        const std::string text = line + "\n";
        EXPECT_EQ(::write(keys_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // Lines until one starts with `prefix`; false (the lines in `seen`) at the end.
    static bool line_starting(vstest::Process& p, const std::string& prefix, std::string& seen) {
        for (;;) {
            const std::string line = p.line();
            seen += line + "\n";
            if (line.starts_with(prefix))
                return true;
            if (line.empty() && !p.running())
                return false;
        }
    }
    // Each action at the next request; a move is held until it binds, then let go.
    void play(vstest::Process& p, const std::vector<Action>& actions, const std::string& rest) {
        std::string seen;
        for (const Action& action : actions) {
            ASSERT_TRUE(line_starting(p, "[", seen)) << seen;
            if (!action.key.empty()) {
                type(action.key);
                continue;
            }
            script(rest + action.moves);
            ASSERT_TRUE(line_starting(p, "  got", seen)) << seen;
            script(rest);
        }
    }
    // A script written whole, as script() writes the first stick's.
    void write_whole(const fs::path& path, const std::string& text) {
        const fs::path next = path.string() + ".new";
        std::ofstream(next) << text;
        fs::rename(next, path);
    }
    fs::path ini() const { return cmouse_dir() / "mousedrv.ini"; }
    // SDL's GUID for the test stick as a gamepad, from one attached here.
    static std::string guid() {
        using namespace platform::joystick;
        std::string error;
        auto subsystem = JoystickSubsystem::start(error);
        auto stick = subsystem ? VirtualTestStick::attach(Layout::gamepad, error) : nullptr;
        EXPECT_TRUE(stick) << error;
        return stick ? stick->guid() : "";
    }

  private:
    int keys_ = -1;
};

const std::string pad_rest = "layout gamepad\n";

// The gamepad's whole walk: its triggers rest at -32768 (the throttle a pair
// of them), the sideways axis is inverted, the spinner skipped, and the
// Trigger gone back to; the rest of mousedrv.ini is kept byte for byte, and
// a second walk replaces the profile.
TEST_F(Map, AWalkThroughWritesTheControllersProfile) {
    const std::string before =
        "[VorlanStriker]\r\n6DSensitivityYaw=100\r\n\r\n[HostJoystick]\r\nYawAxis=5\r\n";
    std::ofstream(ini(), std::ios::binary) << before;
    script(pad_rest);
    vstest::Process p = map({"--source", virtual_source()});
    play(p,
         {move("axis 1 -32768\n"), move("axis 0 -32768\n"), key("s"), move("axis 5 32767\n"),
          move("axis 4 32767\n"), move("hat 0 1\n"), move("hat 0 2\n"), move("hat 0 4\n"),
          move("hat 0 8\n"), move("button 6 1\n"), key("b"), move("button 0 1\n"),
          move("button 1 1\n"), move("button 2 1\n"), move("button 3 1\n")},
         pad_rest);
    const RunResult r = p.wait();
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string header = "[HostJoystick:" + guid() + "]";
    ASSERT_EQ(header.size(), 47u);
    const std::string profile = header + "\r\n; " + stick_name +
                                "\r\nPitchAxis=1\r\nPitchInvert=0\r\nRollAxis=0\r\nRollInvert=1\r\n"
                                "ZAxis=5\r\nZMinusAxis=4\r\nZInvert=0\r\nHat=0\r\n"
                                "TriggerButton=0\r\nTopButton=1\r\nThumbButton=2\r\n"
                                "MiddleButton=3\r\n";
    EXPECT_EQ(read_text(ini()), before + "\r\n" + profile);
    EXPECT_NE(r.out.find("mapping controller "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  skipped: it keeps its default\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("written into C:\\MOUSE\\mousedrv.ini"), std::string::npos) << r.out;

    // Again: only the stick forward, everything else skipped.
    vstest::Process again = map({"--source", virtual_source(), "--controller", "VSUITE"});
    std::vector<Action> actions = {move("axis 3 32767\n")};
    actions.resize(12, key("s"));
    play(again, actions, pad_rest);
    const RunResult second = again.wait();
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_EQ(read_text(ini()), before + "\r\n" + header + "\r\n; " + stick_name +
                                    "\r\nPitchAxis=3\r\nPitchInvert=1\r\n");
}

// Two identical controllers: a name both match is refused, naming their
// indices, and the second one's profile is /2 beside the first's.
TEST_F(Map, IdenticalControllersAndTheChoiceOfOne) {
    const fs::path other = root() / "other.script";
    std::ofstream(other) << pad_rest;
    script(pad_rest);
    const Args sticks = {"--source", virtual_source(), "--source",
                         "virtual-test:" + other.string()};
    Args both = sticks;
    both.insert(both.end(), {"--controller", "virtual TEST"});
    const RunResult ambiguous = map(both).wait();
    EXPECT_EQ(ambiguous.status, 1);
    const std::string refusal = "mousedrv: \"virtual TEST\" matches 2 controllers (";
    ASSERT_TRUE(ambiguous.err.starts_with(refusal)) << ambiguous.err;
    // The second index, from "(N "name", M "name")".
    const std::string second_index =
        ambiguous.err.substr(ambiguous.err.find(", ", refusal.size()) + 2, 1);

    Args none = sticks;
    none.insert(none.end(), {"--controller", "99"});
    const RunResult missing = map(none).wait();
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no controller has index 99 (connected: "), std::string::npos)
        << missing.err;

    Args chosen = sticks;
    chosen.insert(chosen.end(), {"--controller", second_index, "--device", "gyrox"});
    vstest::Process p = map(chosen);
    std::vector<Action> actions(14, key("s"));
    actions[6] = move("button 4 1\n");  // Button 1
    // The second stick follows its own script.
    std::string seen;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        ASSERT_TRUE(line_starting(p, "[", seen)) << seen;
        if (!actions[i].key.empty()) {
            type(actions[i].key);
            continue;
        }
        write_whole(other, pad_rest + actions[i].moves);
        ASSERT_TRUE(line_starting(p, "  got button 4", seen)) << seen;
        write_whole(other, pad_rest);
    }
    const RunResult r = p.wait();
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(read_text(ini()),
              "[HostJoystick:" + guid() + "/2]\r\n; " + stick_name + "\r\nButton1=4\r\n");
}

// Plugged in while map waits, the controller is used; pulled out during the
// walk, map stops and writes nothing. Q stops it too.
TEST_F(Map, PluggingInAndPullingOut) {
    script("unplugged\n");
    vstest::Process p = map({"--source", virtual_source()});
    EXPECT_EQ(p.line(), "waiting for a controller: plug one in (Q stops)");
    script(pad_rest);
    std::string seen;
    ASSERT_TRUE(line_starting(p, "mapping controller ", seen)) << seen;
    ASSERT_TRUE(line_starting(p, "[1/12]", seen)) << seen;
    script("unplugged\n");
    const RunResult r = p.wait();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "mousedrv: the controller \"" + stick_name +
                         "\" was unplugged: map stopped; nothing written\n");
    EXPECT_FALSE(fs::exists(ini()));

    script(pad_rest);
    vstest::Process quit = map({"--source", virtual_source()});
    ASSERT_TRUE(line_starting(quit, "[1/12]", seen)) << seen;
    type("q");
    const RunResult stopped = quit.wait();
    EXPECT_EQ(stopped.status, 1);
    EXPECT_EQ(stopped.err, "mousedrv: map stopped; nothing written\n");
    EXPECT_FALSE(fs::exists(ini()));

    for (const Args& args : {Args{"--device", "none"}, Args{"--controller"}, Args{"--verbose"},
                             Args{"--source", "joystick"}}) {
        const RunResult bad = map(args).wait();
        EXPECT_EQ(bad.status, 2) << args.front();
        EXPECT_NE(bad.err.find("usage: mousedrv"), std::string::npos) << bad.err;
    }
}

// --controller for the source and the watch: the same choice, refused the
// same way; a good one is followed.
TEST_F(Map, TheSourceAndTheWatchChooseTheSameWay) {
    script("axis 1 -32768\n");
    RunResult r = mousedrv({"load", "--source", virtual_source(), "--controller", "42"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot start the joystick source: no controller has index 42"),
              std::string::npos)
        << r.err;
    r = mousedrv({"load", "--source", virtual_source(), "--controller", "Virtual Test"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("following \"" + stick_name + "\""), std::string::npos) << r.out;
    EXPECT_EQ(status_line("reading: "),
              "reading: x=0 y=0 z=0 pitch=-6000 roll=0 yaw=0 buttons=0x0000");

    r = run({MOUSEDRV_PATH, "watch", "--source", virtual_source(), "--controller", "nothing"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("mousedrv: no controller's name contains \"nothing\""), std::string::npos)
        << r.err;
    r = run({MOUSEDRV_PATH, "watch", "--source", virtual_source(), "--controller", "virtual",
             "--polls", "20"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("; controller: \"" + stick_name + "\""), std::string::npos) << r.out;

    for (const Args& args : {Args{"load", "--source", "joystick:1", "--controller", "1"},
                             Args{"load", "--source", "simulated", "--controller", "1"},
                             Args{"watch", "--source", "joystick:pad", "--controller", "1"}}) {
        const RunResult bad = mousedrv(args);
        EXPECT_EQ(bad.status, 2) << args[2];
        EXPECT_NE(bad.err.find("--controller is for --source joystick"), std::string::npos)
            << bad.err;
    }
}

}  // namespace
}  // namespace joystick_test
