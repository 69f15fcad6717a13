// Every game with both devices, end to end: the driver stand-in loaded for
// the device, vslaunch starting the game stand-in from the game directory
// under the game's program name, and the stand-in's decoded block after each
// of its interrupt calls compared with the values the handler must produce.
#include <algorithm>
#include <cctype>
#include <ostream>

#include "tests/launcher/launcher_rig.h"

namespace launcher_test {
namespace {

struct Case {
    const char* game;
    const char* device;                 // mousedrv --device
    std::vector<std::string> readings;  // one per tic, the last one repeats
    std::vector<std::string> tics;      // the stand-in's line for each tic, after "tic N "
    Args extra = {};                    // further arguments for the game
    std::string settings = {};          // <game>.ini; none when empty
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.game << " with " << c.device;
}

std::string heretic_line(int look, const char* flags = "0x0000") {
    return "forward 0 side 0 turn 0 look " + std::to_string(look) + " buttons " + flags;
}

// Hat north held for 12 calls, then hat south until the look pitch stops at
// its top, then the hat released: the look pitch keeps its value.
Case heretic_look_walk() {
    Case c{"heretic", "striker", {}, {}};
    for (int call = 1; call <= 12; ++call) {
        c.readings.push_back("0 0 0 0 0 0 0x80");
        c.tics.push_back(heretic_line(std::max(-10 * call, -110)));
    }
    for (int look = -100; look <= 90; look += 10) {
        c.readings.push_back("0 0 0 0 0 0 0x100");
        c.tics.push_back(heretic_line(look));
    }
    c.readings.push_back("0 0 0 0 0 0 0x100");
    c.tics.push_back(heretic_line(90));
    c.readings.push_back("0 0 0 0 0 0 0");
    c.tics.push_back(heretic_line(90));
    return c;
}

// Readings are x y z pitch roll yaw buttons. Striker button bits: 0x01,
// 0x02 (fast), 0x04, 0x10; hat 0x20 west, 0x40 east, 0x80 north, 0x100 south.
std::vector<Case> cases() {
    return {
        // Stick held at -3200: a flick for two calls, then 50 * 25 / 65;
        // hat east, south, west (west wins over north), north; fast doubles.
        {"doom",
         "striker",
         {"0 0 0 -3200 0 0 0x40", "0 0 0 -3200 0 0 0x104", "0 0 0 -3200 0 0 0xA1",
          "0 0 0 -3200 0 0 0x80", "0 0 0 -3200 0 0 0x02"},
         {"forward 25 side 0 turn 0 buttons 0x2c", "forward 25 side 0 turn 0 buttons 0x1d",
          "forward 19 side 0 turn 0 buttons 0x16", "forward 19 side 0 turn 0 buttons 0x24",
          "forward 38 side 0 turn 0 buttons 0x00"}},
        {"doom",
         "gyrox",
         {"3200 -3200 0 0 0 700 0x05", "-3200 3200 0 0 0 -700 0x83", "63 -63 0 0 0 6 0x7C"},
         {"forward 50 side 50 turn 100 buttons 0x0d", "forward -50 side -50 turn -100 buttons 0x37",
          "forward 0 side 0 turn 0 buttons 0x2c"}},
        // The half turn on the press call only, the spinner scaled by the
        // throttle in eighths (8, 1, 5), and a press during Released seen
        // one call later.
        {"doom2",
         "striker",
         {"0 0 6144 0 0 25 0x10", "0 0 6144 0 0 25 0x10", "0 0 -8192 0 0 -25 0x10", "0 0 0 0 0 1 0",
          "0 0 0 0 0 1 0x10", "0 0 0 0 0 -1 0x10"},
         {"forward 0 side 0 turn -32768 buttons 0x00", "forward 0 side 0 turn 13788 buttons 0x00",
          "forward 0 side 0 turn -1723 buttons 0x00", "forward 0 side 0 turn 185 buttons 0x00",
          "forward 0 side 0 turn 185 buttons 0x00", "forward 0 side 0 turn -32768 buttons 0x00"}},
        // Weapon slots 2, 3, 4 from the highest bit; the 8-bit move takes
        // the low byte of 150.
        {"doom2",
         "gyrox",
         {"0 0 0 0 0 0 0x08", "0 0 0 0 0 0 0x18", "0 0 0 0 0 0 0x20", "-640 -6400 0 0 0 -13 0x02",
          "0 -9600 0 0 0 0 0"},
         {"forward 0 side 0 turn 0 buttons 0x14", "forward 0 side 0 turn 0 buttons 0x1c",
          "forward 0 side 0 turn 0 buttons 0x24", "forward 100 side -10 turn -1 buttons 0x02",
          "forward -106 side 0 turn 0 buttons 0x00"}},
        heretic_look_walk(),
        // The three edges fire on their press calls only; the look pitch never moves.
        {"heretic",
         "gyrox",
         {"3200 -3200 0 0 0 700 0xC8", "0 0 0 0 0 0 0xC8", "0 0 0 0 0 0 0x37", "0 0 0 0 0 0 0x08",
          "0 0 0 0 0 0 0x08"},
         {"forward 50 side 50 turn 100 look 0 buttons 0x00d0",
          "forward 0 side 0 turn 0 look 0 buttons 0x0000",
          "forward 0 side 0 turn 0 look 0 buttons 0x0307",
          "forward 0 side 0 turn 0 look 0 buttons 0x0000",
          "forward 0 side 0 turn 0 look 0 buttons 0x0010"}},
        // Hat west on its press call, then held: the look pitch rises; hat
        // east's press; the 0x10 edge. Roll held at +3200 shows the flick's
        // one call of reverse move.
        {"hexen",
         "striker",
         {"0 0 0 0 3200 0 0x20", "0 0 0 0 3200 0 0x20", "0 0 0 0 3200 0 0x40",
          "0 0 0 0 3200 0 0x15", "0 0 0 0 3200 0 0x15"},
         {"forward 0 side -24 turn 0 look 0 buttons 0x0020",
          "forward 0 side 24 turn 0 look 10 buttons 0x0000",
          "forward 0 side -18 turn 0 look 10 buttons 0x0040",
          "forward 0 side -18 turn 0 look 10 buttons 0x0083",
          "forward 0 side -18 turn 0 look 10 buttons 0x0003"}},
        {"hexen",
         "gyrox",
         {"6400 6400 0 0 0 -7000 0x40", "0 0 0 0 0 0 0x01", "0 0 0 0 0 0 0x40"},
         {"forward -100 side 100 turn -1000 look 0 buttons 0x0040",
          "forward 0 side 0 turn 0 look 0 buttons 0x0001",
          "forward 0 side 0 turn 0 look 0 buttons 0x0000"}},
        // 1008 * 25; the accumulator falling by 313 per spinner count of 3;
        // five eighths while running (throttle or bit 0x02); entry 19 for 25.
        // Button bits: 264 0x01, 272 0x04, 276 0x08, 280 0x10, 288 0x20.
        {"dark",
         "striker",
         {"0 0 0 -1600 0 3 0", "0 0 100 -4160 4160 3 0x84", "0 0 -100 -4160 0 -3 0x102",
          "0 0 0 -4160 0 0 0x31", "0 0 0 0 0 25 0x40"},
         {"forward 25200 side 0 turn -313 look 0 run 0 f240 0 buttons 0x00",
          "forward 40960 side -40960 turn -626 look -65536 run 65536 f240 0 buttons 0x01",
          "forward 40960 side 0 turn -313 look 65536 run 65536 f240 0 buttons 0x00",
          "forward 65536 side 0 turn -313 look 0 run 0 f240 0 buttons 0x34",
          "forward 0 side 0 turn -3760 look 0 run 0 f240 0 buttons 0x08"}},
        // 0x20 after 0x08 wins; the moves are formed in 16 bits.
        {"dark",
         "gyrox",
         {"3200 -3200 0 0 0 700 0x28", "9000 9000 0 0 0 -64 0xD7", "0 0 0 0 0 31 0x08"},
         {"forward 12800 side 12800 turn -21 look -65536 run 0 f240 0 buttons 0x00",
          "forward 29536 side -29536 turn -19 look 0 run 65536 f240 0 buttons 0x3d",
          "forward 0 side 0 turn -19 look 65536 run 0 f240 0 buttons 0x00"}},
        // Forward counted the other way round: -(90 * 64) with the throttle
        // forward, -(40 * 64) back; the spinner at 10 gives -(10662 / 8).
        {"duke3d",
         "striker",
         {"0 0 1 -4160 0 10 0", "0 0 0 -4160 0 -10 0xC0", "0 0 0 -4160 0 0 0"},
         {"side 0 forward -5760 turn -1332 buttons 0x00000000",
          "side 0 forward -2560 turn 1332 buttons 0x00000048",
          "side 0 forward -2560 turn 0 buttons 0x00000000"}},
        {"duke3d",
         "gyrox",
         {"3200 -3200 0 0 0 700 0x85", "-100 32767 0 0 0 -3 0xFFFF"},
         {"side 50 forward -3200 turn -175 buttons 0x00000085",
          "side -1 forward 32767 turn 0 buttons 0xffffffff"}},
        // Every device bit to its button bit; the throttle alone makes fast.
        {"blood",
         "striker",
         {"0 0 0 0 -4160 0 0x1F7", "0 0 0 0 -4160 0 0x104", "0 0 0 0 -4160 25 0x12"},
         {"side 40 forward 0 turn 0 buttons 0x000000ff",
          "side 40 forward 0 turn 0 buttons 0x00000005",
          "side 40 forward 0 turn -3070 buttons 0x00000090"}},
        {"blood",
         "gyrox",
         {"-6400 100 0 0 0 -800 0x01"},
         {"side -100 forward 100 turn 200 buttons 0x00000001"}},
        // SS 8 from the settings file: the table value unscaled.
        {"rampage",
         "striker",
         {"0 0 0 0 0 10 0x01", "0 0 0 -2000 0 -1 0x100"},
         {"side 0 forward 0 turn -10662 buttons 0x00000002",
          "side 0 forward -1216 turn 534 buttons 0x00000004"},
         {},
         "SS = 8\n"},
        {"rampage",
         "gyrox",
         {"64 -1 0 0 0 4 0x40"},
         {"side 1 forward -1 turn -1 buttons 0x00000040"}},
        // SY 0 and a walking speed of 30 from the settings file.
        {"sw",
         "striker",
         {"0 0 0 -4160 0 3 0", "0 0 0 -4160 0 3 0x20"},
         {"side 0 forward -1920 turn -2229 buttons 0x00000000",
          "side 0 forward -1920 turn -2229 buttons 0x00000020"},
         {},
         "SY = 0\nFMS = 30\n"},
        {"sw", "gyrox", {"0 0 0 0 0 2000 0x80"}, {"side 0 forward 0 turn -500 buttons 0x00000080"}},
        // The game leaves the block alone (--raw), so the handler's sums
        // show: 25 * 6.4 and 300 / 182.0444 per call, 50 * 6.4 when fast.
        {"quake",
         "striker",
         {"0 0 0 -4160 0 1 0x04", "0 0 0 -4160 0 1 0x04", "0 0 0 -4160 0 1 0x04",
          "0 0 1 -4160 0 0 0x1F7"},
         {"pitch 0.000 yaw 1.648 roll 0.000 forward 160.000 side 0.000 up 0.000 buttons 0x01",
          "pitch 0.000 yaw 3.296 roll 0.000 forward 320.000 side 0.000 up 0.000 buttons 0x01",
          "pitch 0.000 yaw 4.944 roll 0.000 forward 480.000 side 0.000 up 0.000 buttons 0x01",
          "pitch 0.000 yaw 4.944 roll 0.000 forward 800.000 side 0.000 up 0.000 buttons 0xff"},
         {"--raw"}},
        // The moves replace the old ones (integer division first); the turn grows.
        {"quake",
         "gyrox",
         {"2600 -2600 0 0 0 1000 0x85", "2600 -2600 0 0 0 1000 0x85", "-27 27 0 0 0 -999 0"},
         {"pitch 0.000 yaw 2.000 roll 0.000 forward 100.000 side 100.000 up 0.000 buttons 0x85",
          "pitch 0.000 yaw 4.000 roll 0.000 forward 100.000 side 100.000 up 0.000 buttons 0x85",
          "pitch 0.000 yaw 3.000 roll 0.000 forward -1.000 side -1.000 up 0.000 buttons 0x00"},
         {"--raw"}},
        // Hat east (with west too) 65535 * 8192; the throttle's dead zone and
        // bands; a button held for three calls and released; the pitch and
        // heading bands; -32768 taken as -32767. Held bits are slots 0, 1,
        // 4, 5; changed bits slots 0 to 5.
        {"d2",
         "striker",
         {"0 0 2047 0 0 0 0x40", "0 0 2048 0 0 0 0x64", "0 0 -5000 511 -511 -3 0x84",
          "0 0 0 -7000 5000 0 0x104", "0 0 0 5000 -2500 0 0x11", "0 0 0 -32768 0 0 0"},
         {"pitch 0 vertical 0 heading 0 sideways 536862720 bank 0 forward 0 held 0x00 changed 0x00",
          "pitch 0 vertical 0 heading 0 sideways 536862720 bank 0 forward 2048 held 0x01 "
          "changed 0x01",
          "pitch 0 vertical 536862720 heading 0 sideways 0 bank -98304 forward -160000 held 0x01 "
          "changed 0x00",
          "pitch 224000 vertical -536862720 heading -160000 sideways 0 bank 0 forward 0 held 0x01 "
          "changed 0x00",
          "pitch -80000 vertical 0 heading 40000 sideways 0 bank 0 forward 0 held 0x02 changed "
          "0x0b",
          "pitch 1048544 vertical 0 heading 0 sideways 0 bank 0 forward 0 held 0x00 changed 0x0a"}},
        {"d2",
         "gyrox",
         {"100 -32768 -50 -32768 7 10 0x30", "-100 32767 50 32767 -7 -10 0x05", "0 0 0 0 0 0 0x0A"},
         {"pitch 262136 vertical -400 heading -80 sideways 800 bank 56 forward 262136 held 0x30 "
          "changed 0x30",
          "pitch -262136 vertical 400 heading 80 sideways -800 bank -56 forward -262136 held 0x01 "
          "changed 0x35",
          "pitch 0 vertical 0 heading 0 sideways 0 bank 0 forward 0 held 0x02 changed 0x0f"}},
    };
}

class HandlerRun : public LauncherRig, public ::testing::WithParamInterface<Case> {};

TEST_P(HandlerRun, GameSeesTheHandlersValuesOnEachTic) {
    const Case& c = GetParam();
    load_driver(c.device);
    std::string program = c.game;
    for (char& ch : program) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    install_game(game_dir(), program + ".EXE");
    if (!c.settings.empty())
        write_settings(c.game, c.settings);
    std::string readings;
    for (const std::string& line : c.readings) readings += line + "\n";
    write_file(root() / "readings", readings);

    Args args = {c.game, "--tics", std::to_string(c.tics.size()), "--hz", "0"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    args.insert(args.end(), {"--readings", (root() / "readings").string()});
    const RunResult r = vslaunch(args);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");

    std::string expected;
    for (std::size_t i = 0; i < c.tics.size(); ++i) {
        expected += "tic " + std::to_string(i + 1) + " " + c.tics[i] + "\n";
    }
    const std::size_t first = r.out.find("\ntic 1 ");
    ASSERT_NE(first, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(first + 1), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryGameAndDevice, HandlerRun, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.game) + "_" + info.param.device;
                         });

}  // namespace
}  // namespace launcher_test
