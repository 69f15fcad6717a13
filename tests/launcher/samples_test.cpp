// The sample settings files: each holds exactly the launcher's defaults for
// its game, survives the menu's rewrites, and is read by vslaunch so that
// the game stand-in sees what it would see without a file, and something
// else once the sample's numbers are edited.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "launcher/game_settings.h"
#include "launcher/game_table.h"
#include "tests/launcher/launcher_rig.h"

namespace launcher_test {
namespace {

struct Sample {
    const char* game;
    launcher::GameType type;
};

const Sample samples[] = {
    {"doom", launcher::GameType::doom},     {"heretic", launcher::GameType::heretic},
    {"duke3d", launcher::GameType::duke3d}, {"quake", launcher::GameType::quake},
    {"d2", launcher::GameType::d2},         {"dark", launcher::GameType::dark},
};

void PrintTo(const Sample& s, std::ostream* os) {
    *os << s.game;
}

std::string sample_text(const Sample& s) {
    return read_text(fs::path(SAMPLES_DIR) / (std::string(s.game) + ".ini"));
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

auto fields(const launcher::LaunchSettings& s) {
    return std::tie(s.debug, s.game_type, s.device_kind, s.pitch_dead_zone, s.pitch_full_zone,
                    s.pitch_fast_threshold, s.roll_dead_zone, s.roll_full_zone,
                    s.roll_fast_threshold, s.forward_no_speed, s.forward_medium_speed,
                    s.forward_fast_speed, s.side_no_speed, s.side_medium_speed, s.side_fast_speed,
                    s.pitch_scale, s.roll_scale, s.yaw_scale, s.yaw, s.hat_north, s.hat_east,
                    s.hat_south, s.hat_west, s.directory, s.spinner_speed);
}

class SampleFile : public ::testing::TestWithParam<Sample> {};

TEST_P(SampleFile, EverySettingLineTakesEffectAndGivesTheDefaults) {
    launcher::LaunchSettings defaults;
    defaults.game_type = GetParam().type;
    launcher::fill_launch_defaults(defaults);
    launcher::LaunchSettings read = defaults;
    for (const std::string& line : lines_of(sample_text(GetParam()))) {
        // The launcher reads 79 characters at a time: a longer line would
        // split into pieces.
        ASSERT_LE(line.size() + 1, 79u) << line;
        if (line.empty() || line.starts_with("rem")) {
            continue;
        }
        if (line.starts_with("directory")) {
            EXPECT_EQ(line, "directory = ");  // empty: no value token, nothing read
        } else {
            EXPECT_TRUE(launcher::apply_setting_line(read, line + "\n")) << line;
        }
    }
    EXPECT_EQ(fields(read), fields(defaults));
}

// The menu rewrites every line that contains one of its keys anywhere (with
// case); a comment line mentioning one would be replaced.
TEST_P(SampleFile, CommentsHoldNoKeyTheMenuRewrites) {
    const char* menu_keys[] = {"FMS",  "FFS",  "SMS", "SFS",       "HatN",     "HatE",
                               "HatS", "HatW", "SS",  "alternate", "directory"};
    const std::vector<std::string> lines = lines_of(sample_text(GetParam()));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0],
              std::string("rem  Vorlan Striker configuration file; ") + GetParam().game + ".ini");
    for (const std::string& line : lines) {
        if (!line.starts_with("rem"))
            continue;
        for (const char* key : menu_keys) EXPECT_EQ(line.find(key), std::string::npos) << line;
    }
}

// Every number of a sample halved: a file that is really read changes the game.
std::string with_numbers_halved(const std::string& text) {
    std::string out;
    for (const std::string& line : lines_of(text)) {
        const std::size_t equals = line.find(" = ");
        const std::string value = equals == std::string::npos ? "" : line.substr(equals + 3);
        const bool number =
            !value.empty() && value.find_first_not_of("-0123456789") == std::string::npos;
        if (!line.starts_with("rem") && number) {
            out += line.substr(0, equals) + " = " + std::to_string(std::stoi(value) / 2) + "\n";
        } else {
            out += line + "\n";
        }
    }
    return out;
}

class SampleLaunch : public LauncherRig, public ::testing::WithParamInterface<Sample> {
  protected:
    // The stand-in's tic lines of one launch; settings "" means no file.
    std::string tics_with(const std::string& settings, bool expect_file) {
        const fs::path file = root() / "MOUSE" / (std::string(GetParam().game) + ".ini");
        fs::remove(file);
        if (!settings.empty())
            write_file(file, settings);
        const RunResult r = vslaunch({GetParam().game, "--tics", "6", "--hz", "0", "--readings",
                                      (root() / "readings").string()});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        const std::string loading =
            std::string("Loading configuration file, ") + GetParam().game + ".ini.\n";
        EXPECT_NE(r.out.find(loading), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Configuration file not found") == std::string::npos, expect_file)
            << r.out;
        const std::size_t first = r.out.find("\ntic 1 ");
        EXPECT_NE(first, std::string::npos) << r.out;
        return first == std::string::npos ? "" : r.out.substr(first + 1);
    }
};

TEST_P(SampleLaunch, GameSeesTheSamplesValues) {
    load_driver("striker");
    std::string program = GetParam().game;
    for (char& c : program) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    install_game(game_dir(), program + ".EXE");
    // Stick forward and sideways, spinner, throttle, hat and buttons.
    write_file(root() / "readings",
               "0 0 0 -4160 0 0 0\n0 0 0 -2000 3000 5 0x80\n0 0 4000 -900 -900 12 0x02\n"
               "0 0 -6000 0 4160 -25 0x40\n0 0 0 3000 0 19 0x104\n0 0 0 0 0 -3 0x20\n");

    const std::string sample = sample_text(GetParam());
    const std::string defaults = tics_with("", false);
    EXPECT_EQ(tics_with(sample, true), defaults);
    const std::string halved = tics_with(with_numbers_halved(sample), true);
    if (GetParam().type == launcher::GameType::d2) {
        EXPECT_EQ(halved, defaults);  // Descent II takes no tuning from the file
    } else {
        EXPECT_NE(halved, defaults);
    }
}

auto sample_name = [](const ::testing::TestParamInfo<Sample>& info) {
    return std::string(info.param.game);
};
INSTANTIATE_TEST_SUITE_P(Samples, SampleFile, ::testing::ValuesIn(samples), sample_name);
INSTANTIATE_TEST_SUITE_P(Samples, SampleLaunch, ::testing::ValuesIn(samples), sample_name);

}  // namespace
}  // namespace launcher_test
