// The real DOOM engines end to end: vslaunch starts a port (Chocolate Doom,
// Crispy Doom) on Freedoom with the driver stand-in following a readings
// file, the game records a demo of the commands it built, and every
// recorded tic equals what the game stand-in takes from the block for the
// same readings.
#include <signal.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>

#include "tests/launcher/launcher_rig.h"

namespace launcher_test {
namespace {

const fs::path port_prefix = VS_PORT_PREFIX;
const fs::path wad_dir = "/usr/share/games/doom";

// A DOOM engine's port, installed as bin/vs-<package>.
struct Engine {
    const char* test_name = "";
    const char* package = "";
    const char* banner = "";       // the start of the game's first line
    bool folders_default = false;  // the installed folders start it without VS_DOOM_ENGINE
    // What ends a recording: Chocolate Doom ends when its demo buffer is
    // full; Crispy Doom's grows without end, so the port's tic limit ends it.
    std::vector<std::string> recording_end;
};

const Engine chocolate_doom{
    "ChocolateDoom", "chocolate-doom", "Chocolate Doom 3.0", true, {"-maxdemo", "1"}};
const Engine engines[] = {
    chocolate_doom,
    {"CrispyDoom", "crispy-doom", "Crispy Doom 5.12", false, {"-controltics", "200"}},
};

void PrintTo(const Engine& engine, std::ostream* os) {
    *os << engine.package;
}

struct Tic {
    int forward = 0, side = 0, turn = 0, buttons = 0;
    friend bool operator==(const Tic&, const Tic&) = default;
};

void PrintTo(const Tic& t, std::ostream* os) {
    *os << "forward " << t.forward << " side " << t.side << " turn " << t.turn << " buttons "
        << t.buttons;
}

struct Demo {
    int version = 0;
    int skill = 0, episode = 0, map = 0;
    std::vector<Tic> tics;
};

// A demo lump: a 13-byte header, then per tic forward, side, turn (a high
// byte, or a whole word with long tics) and buttons, ended by 0x80.
std::optional<Demo> read_demo(const fs::path& path) {
    const std::string bytes = read_text(path);
    if (bytes.size() < 14)
        return std::nullopt;
    auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    auto signed8 = [&](std::size_t i) { return static_cast<int>(static_cast<std::int8_t>(at(i))); };
    Demo demo{at(0), at(1), at(2), at(3), {}};
    const bool long_tics = demo.version == 111;
    const std::size_t tic_bytes = long_tics ? 5 : 4;
    std::size_t i = 13;
    while (i < bytes.size() && at(i) != 0x80) {
        if (i + tic_bytes > bytes.size())
            return std::nullopt;
        Tic tic{signed8(i), signed8(i + 1), 0, 0};
        tic.turn = long_tics ? static_cast<std::int16_t>(at(i + 2) | (at(i + 3) << 8))
                             : signed8(i + 2) * 256;
        tic.buttons = at(i + tic_bytes - 1);
        demo.tics.push_back(tic);
        i += tic_bytes;
    }
    return demo;
}

// "tic 3 forward 25 side 0 turn -32768 buttons 0x2c" lines of the stand-in.
std::vector<Tic> standin_tics(const std::string& out) {
    std::vector<Tic> tics;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int number = 0;
        unsigned buttons = 0;
        Tic t;
        if (std::sscanf(line.c_str(), "tic %d forward %d side %d turn %d buttons %x", &number,
                        &t.forward, &t.side, &t.turn, &buttons) == 5) {
            t.buttons = static_cast<int>(buttons);
            tics.push_back(t);
        }
    }
    return tics;
}

// Readings are x y z pitch roll yaw buttons, one per device read. Striker
// buttons: 0x04 attack, 0x01 use, 0x02 fast, 0x10 turn-around; hat 0x80
// north, 0x40 east, 0x100 south, 0x20 west.
std::string play_readings() {
    const char* steps[][2] = {
        {"0 0 0 -3200 0 0 0", "4"},            // stick forward: a flick, then walking
        {"0 0 0 -3200 0 0 0x02", "3"},         // running
        {"0 0 0 3200 0 0 0", "4"},             // stick back
        {"0 0 0 0 3200 0 0", "3"},             // strafe right
        {"0 0 0 0 -3200 0 0x02", "3"},         // strafe left, running
        {"0 0 6144 0 0 25 0", "3"},            // spinner one way, full throttle
        {"0 0 -8192 0 0 -7 0", "3"},           // the other way, throttle back
        {"0 0 0 0 0 0 0x10", "2"},             // turn-around, held
        {"0 0 0 0 0 0 0", "2"},                // released
        {"0 0 0 0 0 0 0x10", "1"},             // and again
        {"0 0 0 0 0 0 0x80", "1"},             // hat north, east, south, west
        {"0 0 0 0 0 0 0x40", "1"},             //
        {"0 0 0 0 0 0 0x100", "1"},            //
        {"0 0 0 0 0 0 0xA0", "1"},             // west and north: west
        {"0 0 0 0 0 0 0x04", "3"},             // attack
        {"0 0 0 0 0 0 0x01", "2"},             // use
        {"0 0 4096 -2000 1500 12 0x05", "3"},  // everything at once
        {"0 0 0 0 0 0 0", "1"},                // at rest from here on
    };
    std::string text;
    for (const auto& step : steps)
        for (int i = 0; i < std::stoi(step[1]); ++i) text += std::string(step[0]) + "\n";
    return text;
}

class DoomPortRig : public LauncherRig {
  protected:
    explicit DoomPortRig(const Engine& engine) : engine_(engine) {}

    void SetUp() override {
        LauncherRig::SetUp();
        if (port_prefix.empty() || !fs::exists(port()))
            GTEST_SKIP() << port().filename() << " is not built: run ports/" << engine_.package
                         << "/install.sh --prefix DIR and configure with -DVS_PORT_PREFIX=DIR "
                            "(tools/test.sh does both)";
        for (const char* wad : {"freedoom1.wad", "freedoom2.wad"})
            if (!fs::exists(wad_dir / wad))
                GTEST_SKIP() << wad_dir / wad << " is missing: install Debian's freedoom package";
        // The game's configuration and saves stay in the test's own home.
        const fs::path home = root() / "home";
        fs::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::unsetenv("DOOMWADDIR");
        ::unsetenv("DOOMWADPATH");
    }

    fs::path port() const { return port_prefix / "bin" / ("vs-" + std::string(engine_.package)); }

    // A host path of the test's in DOS form, with C: the test's root or,
    // when no drive is set, the host's.
    std::string dos_path(const fs::path& host) const {
        std::string path = ::getenv("VSDOS_DRIVE_C") != nullptr
                               ? host.lexically_relative(root()).string()
                               : host.relative_path().string();
        std::replace(path.begin(), path.end(), '/', '\\');
        return "C:\\" + path;
    }

    // The port as the game's program in C:\GAMES\<FOLDER>, started on `wad`.
    void install_port(const std::string& folder, const std::string& program,
                      const std::string& wad) {
        const fs::path dir = root() / "GAMES" / folder;
        fs::create_directories(dir);
        write_file(dir / program, "#!/bin/sh\nexec '" + port().string() + "' \"$@\" -iwad " + wad +
                                      " -config '" + (root() / "game.cfg").string() +
                                      "' -extraconfig '" + (root() / "extra.cfg").string() + "'\n");
        fs::permissions(dir / program, fs::perms::owner_all);
        write_settings(folder == "DOOM" ? "doom" : "doom2",
                       "directory = C:\\GAMES\\" + folder + "\n");
    }

    void load_readings(const std::string& readings) {
        write_file(root() / "readings", readings);
        const RunResult r = run({MOUSEDRV_PATH, "load", "--device", "striker", "--readings",
                                 (root() / "readings").string()},
                                root());
        ASSERT_EQ(r.status, 0) << r.err;
    }

    // Records a demo of the real game through vslaunch; the game ends by
    // itself (Chocolate Doom when its 1 KiB demo buffer is full).
    RunResult record(const std::string& game, const fs::path& demo, Args extra = {}) {
        Args args = {game, "-nosound", "-nomusic", "-nogui", "-singletics"};
        args.insert(args.end(), engine_.recording_end.begin(), engine_.recording_end.end());
        args.insert(args.end(), {"-record", demo.string()});
        args.insert(args.end(), extra.begin(), extra.end());
        return vslaunch(args, root());
    }

    // What the game stand-in takes from the block over `tics` device reads
    // of the same readings.
    std::vector<Tic> expected_tics(const std::string& game, const std::string& readings,
                                   std::size_t tics) {
        load_readings(readings);
        const fs::path dir = root() / "STANDIN";
        install_game(dir, game + ".exe");
        const RunResult r = vslaunch(
            {game, dos_path(dir / (game + ".exe")), "--tics", std::to_string(tics), "--hz", "0"},
            root());
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        return standin_tics(r.out);
    }

    const Engine& engine_;
};

class DoomPortTest : public DoomPortRig, public ::testing::WithParamInterface<Engine> {
  protected:
    DoomPortTest() : DoomPortRig(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Engines, DoomPortTest, ::testing::ValuesIn(engines),
                         [](const auto& info) { return std::string(info.param.test_name); });

class ChocolateDoomTest : public DoomPortRig {
  protected:
    ChocolateDoomTest() : DoomPortRig(chocolate_doom) {}
};

TEST_P(DoomPortTest, DoomTwoRecordsTheHandlersCommandsTicForTic) {
    install_port("DOOM2", "DOOM2.EXE", "freedoom2.wad");
    const std::string readings = play_readings();
    load_readings(readings);
    const RunResult r = record("doom2", root() / "play", {"-longtics"});
    // The game ends through its error path (status 255) once the demo is
    // recorded; that is not a failed start.
    EXPECT_NE((r.out + r.err).find("Demo " + (root() / "play.lmp").string() + " recorded"),
              std::string::npos)
        << r.out << r.err;
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(vector_of(0x60), "0000:0000");

    const std::optional<Demo> demo = read_demo(root() / "play.lmp");
    ASSERT_TRUE(demo) << "no demo";
    EXPECT_EQ(demo->version, 111);
    ASSERT_GT(demo->tics.size(), 100u);
    const std::vector<Tic> expected = expected_tics("doom2", readings, demo->tics.size());
    ASSERT_EQ(expected.size(), demo->tics.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(demo->tics[i], expected[i]) << "tic " << i + 1;

    // The sequence covers what it says: both directions of every axis,
    // the half turn, the four weapon slots of the hat, attack and use.
    auto seen = [&](auto test) { return std::any_of(expected.begin(), expected.end(), test); };
    EXPECT_TRUE(seen([](const Tic& t) { return t.forward > 25; }));
    EXPECT_TRUE(seen([](const Tic& t) { return t.forward < 0; }));
    EXPECT_TRUE(seen([](const Tic& t) { return t.side > 0; }));
    EXPECT_TRUE(seen([](const Tic& t) { return t.side < 0; }));
    EXPECT_TRUE(seen([](const Tic& t) { return t.turn > 0 && t.turn != 32767; }));
    EXPECT_TRUE(seen([](const Tic& t) { return t.turn < 0 && t.turn != -32768; }));
    EXPECT_EQ(std::count_if(expected.begin(), expected.end(),
                            [](const Tic& t) { return t.turn == -32768; }),
              2);
    for (int slot_buttons : {0x24, 0x2c, 0x1c, 0x14})  // hat weapons 5, 6, 4, 3
        EXPECT_TRUE(seen([&](const Tic& t) { return t.buttons == slot_buttons; })) << slot_buttons;
    EXPECT_TRUE(seen([](const Tic& t) { return t.buttons == 0x01; }));
    EXPECT_TRUE(seen([](const Tic& t) { return t.buttons == 0x02; }));
}

// DOOM on Freedoom's first game, from the folders and settings files the
// ports' installs made, as a player starts it: C: is the host's root, G:
// the game folders (which the settings name when the prefix has a space)
// and CMOUSE names the installed settings folder. The folders start
// Chocolate Doom unless VS_DOOM_ENGINE names another engine.
TEST_P(DoomPortTest, DoomStartsFromTheInstalledFolders) {
    const fs::path cmouse = port_prefix / "share/vsuite/cmouse";
    ASSERT_TRUE(fs::exists(cmouse / "doom.ini"));
    ::unsetenv("VSDOS_DRIVE_C");
    ::setenv("VSDOS_DRIVE_G", (port_prefix / "share/vsuite/games").c_str(), 1);
    ::setenv("CMOUSE", cmouse.c_str(), 1);
    if (engine_.folders_default)
        ::unsetenv("VS_DOOM_ENGINE");
    else
        ::setenv("VS_DOOM_ENGINE", engine_.package, 1);
    const std::string readings = "0 0 0 -3200 0 0 0x04\n0 0 0 0 3200 0 0x01\n";
    load_readings(readings);
    const RunResult r = record("doom", root() / "doom1");
    EXPECT_NE(r.out.find("Loading configuration file, doom.ini."), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Configuration file not found"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Freedoom: Phase 1"), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.out.find(engine_.banner), std::string::npos) << r.out;
    const std::optional<Demo> demo = read_demo(root() / "doom1.lmp");
    ASSERT_TRUE(demo) << r.out << r.err;
    EXPECT_EQ(demo->version, 109);
    EXPECT_EQ(demo->episode, 1);
    EXPECT_EQ(demo->map, 1);
    ASSERT_GT(demo->tics.size(), 100u);
    EXPECT_EQ(vector_of(0x60), "0000:0000");
    const std::vector<Tic> expected = expected_tics("doom", readings, demo->tics.size());
    EXPECT_EQ(demo->tics, expected);
    EXPECT_EQ(demo->tics[0], (Tic{25, 0, 0, 0x01}));  // walking forward, attacking
    EXPECT_EQ(demo->tics.back().buttons, 0x02);       // using
}

// The test stick as a gamepad: its buttons in SDL's order (the bits of
// function 0x53D0) and its left stick, axes 0 and 1.
struct PadInput {
    std::uint16_t buttons = 0;
    std::uint16_t stick = 0;  // 0x01 up, 0x02 down, 0x04 left, 0x08 right
};

constexpr std::uint16_t pad_a = 0x0001, pad_b = 0x0002, pad_start = 0x0040, pad_down = 0x1000;
constexpr std::uint16_t stick_up = 0x0001;

std::string pad_script(const PadInput& input) {
    std::string text = "layout gamepad\n";
    for (int button = 0; button < 15; ++button)
        if ((input.buttons & (1u << button)) != 0)
            text += "button " + std::to_string(button) + " 1\n";
    if ((input.stick & stick_up) != 0)
        text += "axis 1 -32768\n";
    return text;
}

class DoomPadTest : public DoomPortTest {
  protected:
    fs::path script_path() const { return root() / "pad.script"; }

    // The test stick's whole state, written whole.
    void script(const PadInput& input) {
        write_file(root() / "pad.script.new", pad_script(input));
        fs::rename(root() / "pad.script.new", script_path());
    }

    // The driver's "pad:" status line, "" without a gamepad.
    std::string pad_line() {
        std::istringstream lines(run({MOUSEDRV_PATH, "status"}, root()).out);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("pad: "))
                return line;
        return "";
    }

    // Holds the pad as `input` until the game has asked for it `calls`
    // times, then lets it rest as long: a press and its release, each seen
    // by the game's tics whatever their pace.
    void press(const PadInput& input, Process& game, int calls = 3) {
        hold(input, game, calls);
        hold({}, game, calls);
    }

    void hold(const PadInput& input, Process& game, int calls) {
        script(input);
        char expected[48];
        std::snprintf(expected, sizeof expected,
                      "pad: buttons=0x%04X stick=0x%04X calls=", input.buttons, input.stick);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        long first = -1;
        for (;;) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline)
                << "the game did not take " << expected << "\n"
                << game.output_so_far();
            ASSERT_TRUE(game.running()) << game.output_so_far();
            const std::string line = pad_line();
            if (line.starts_with(expected)) {
                const long seen = std::atol(line.c_str() + std::strlen(expected));
                if (first < 0)
                    first = seen;
                else if (seen >= first + calls)
                    return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Waits until the game's output holds `text`.
    void wait_for_output(Process& game, const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (game.output_so_far().find(text) == std::string::npos) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << game.output_so_far();
            ASSERT_TRUE(game.running()) << game.output_so_far();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, DoomPadTest, ::testing::ValuesIn(engines),
                         [](const auto& info) { return std::string(info.param.test_name); });

// DOOM II from the title screen to a level and out through Quit Game with
// the test stick alone, no key sent: Start opens the menu, A takes New
// Game, the D-pad moves down to the fourth skill and A starts it; after
// some play Start opens the menu again, the stick moves up to Quit Game, A
// asks, B says no and closes the menu; Start opens it on Quit Game, A asks
// and A says yes: the game ends by itself with status 0.
TEST_P(DoomPadTest, ThePadAloneGoesFromTheTitleToALevelAndOutThroughQuit) {
    install_port("DOOM2", "DOOM2.EXE", "freedoom2.wad");
    // The engine's closing text screen would wait for a key.
    write_file(root() / "extra.cfg", "show_endoom 0\n");
    script({});
    const RunResult load = run({MOUSEDRV_PATH, "load", "--device", "striker", "--source",
                                "virtual-test:" + script_path().string()},
                               root());
    ASSERT_EQ(load.status, 0) << load.out << load.err;
    Process game = start({VSLAUNCH_PATH, "doom2", "-nosound", "-nomusic", "-nogui"}, root());
    // A test that fails on the way ends the game through vslaunch.
    struct GameEnd {
        Process& game;
        ~GameEnd() {
            if (game.running() && ::kill(game.pid(), SIGTERM) == 0)
                game.wait();
        }
    } game_end{game};

    ASSERT_NO_FATAL_FAILURE(press({pad_start}, game));  // the menu on the title screen
    ASSERT_NO_FATAL_FAILURE(press({pad_a}, game));      // New Game: the skills
    ASSERT_NO_FATAL_FAILURE(press({pad_down}, game));   // from the third skill to the fourth
    ASSERT_NO_FATAL_FAILURE(press({pad_a}, game));
    ASSERT_NO_FATAL_FAILURE(
        wait_for_output(game, "D_ExternalControl: playing episode 1, map 1, skill 4."));
    ASSERT_NO_FATAL_FAILURE(hold({}, game, 10));  // playing
    ASSERT_NO_FATAL_FAILURE(press({pad_start}, game));
    ASSERT_NO_FATAL_FAILURE(press({0, stick_up}, game));  // from New Game round to Quit Game
    ASSERT_NO_FATAL_FAILURE(press({pad_a}, game));
    ASSERT_NO_FATAL_FAILURE(press({pad_b}, game));  // no
    ASSERT_NO_FATAL_FAILURE(press({pad_start}, game));
    ASSERT_NO_FATAL_FAILURE(press({pad_a}, game));
    script({pad_a});  // yes
    const RunResult r = game.wait();
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(engine_.banner), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
    // One level played: the one the menu started.
    const std::string playing = "D_ExternalControl: playing ";
    EXPECT_EQ(r.out.find(playing), r.out.rfind(playing)) << r.out;
    EXPECT_EQ(vector_of(0x60), "0000:0000");
}

// A SIGTERM to vslaunch while the game plays ends the game and puts the
// vector back.
TEST_F(ChocolateDoomTest, SigtermDuringPlayPutsTheVectorBack) {
    install_port("DOOM2", "DOOM2.EXE", "freedoom2.wad");
    std::string readings;
    for (int i = 0; i < 100; ++i) readings += "0 0 0 -3200 0 0 0\n";
    load_readings(readings);
    Process launcher =
        start({VSLAUNCH_PATH, "doom2", "-nosound", "-nomusic", "-nogui", "-warp", "1"}, root());
    // Playing: the game has polled the block for a second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int next = 0;
    while (std::chrono::steady_clock::now() < deadline && launcher.running() && next < 36) {
        const std::string status = run({MOUSEDRV_PATH, "status"}, root()).out;
        const std::size_t at = status.find("readings: 100 lines, next ");
        if (at != std::string::npos)
            next = std::atoi(status.c_str() + at + 26);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GE(next, 36);
    ASSERT_TRUE(launcher.running()) << launcher.output_so_far();
    EXPECT_NE(vector_of(0x60), "0000:0000");
    ::kill(launcher.pid(), SIGTERM);
    const RunResult r = launcher.wait();
    EXPECT_EQ(vector_of(0x60), "0000:0000") << r.out << r.err;
    // No game left running with this test's configuration.
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string cmdline = read_text(entry.path() / "cmdline");
        EXPECT_EQ(cmdline.find((root() / "game.cfg").string()), std::string::npos) << entry.path();
    }
}

}  // namespace
}  // namespace launcher_test
