// Settings files far larger than the heap their readers may hold are read
// and rewritten as streams: vsmenu's load and save, padcp's rewrite of
// mousedrv.ini and vslaunch's reading of a game file each hold a small
// budget of heap however long the file, and give the bytes the rules over
// the whole text give. A second save of a file already rewritten writes
// nothing (the file keeps its inode), yet removes what killed saves left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "launcher/game_settings.h"
#include "menu/settings_file.h"
#include "panel/driver_settings_file.h"
#include "platform/dos/dos_files.h"
#include "tests/common/cmouse_drive.h"
#include "tests/common/heap_peak.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t file_bytes = 4u << 20;
constexpr std::size_t heap_budget_bytes = 128u << 10;

// Lines of every kind the readers split: keys they own and keys they do
// not, CR LF and lone CR line ends, lines longer than a piece, a blank line
// (the end of padcp's section), and one line of a megabyte.
std::string large_settings_text() {
    std::string text = "rem large file\r\n[VorlanStriker]\r\n6DButtonMapTop=00000001\r\n";
    text += std::string(1u << 20, 'x') + "\n";
    for (int line = 0; text.size() < file_bytes; ++line) {
        text += "rem filler line " + std::to_string(line) + "\r\n";
        text += "PDZ = 12\nFMS=" + std::to_string(line % 9) + "\n";
        text += "SS = 3\rHatN = 2\r\n";
        if (line % 50 == 0)
            text += "directory = C:\\" + std::string(300, 'D') + "\n";
        if (line == 10)
            text += "\r\n";
    }
    return text;
}

std::string read_host(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

ino_t inode_of(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
}

class SettingsStream : public ::testing::Test {
  protected:
    fs::path write_file(const std::string& name, const std::string& text) {
        const fs::path path = drive_.mouse_dir() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    CmouseDrive drive_;
};

TEST_F(SettingsStream, TheMenuReadsAndRewritesALargeFileInABoundedHeap) {
    const std::string text = large_settings_text();
    const fs::path path = write_file("doom.ini", text);
    menu::GameSettings expected = menu::default_game_settings[0];
    menu::read_settings_text(expected, text);
    const std::string rewritten = menu::rewritten_settings_text(expected, text);
    ASSERT_NE(rewritten, text);

    menu::GameSettings loaded = menu::default_game_settings[0];
    {
        const HeapPeak peak;
        menu::load_game_settings(loaded);
        EXPECT_FALSE(menu::save_game_settings(loaded).has_value());
        EXPECT_LT(peak.bytes_above_start(), heap_budget_bytes);
    }
    EXPECT_EQ(menu::rewritten_settings_text(loaded, text), rewritten);
    EXPECT_TRUE(read_host(path) == rewritten);

    const ino_t written = inode_of(path);
    EXPECT_FALSE(menu::save_game_settings(loaded).has_value());
    EXPECT_EQ(inode_of(path), written);
}

TEST_F(SettingsStream, ThePanelRewritesALargeDriverFileInABoundedHeap) {
    const std::string text = large_settings_text();
    const fs::path path = write_file("mousedrv.ini", text);
    const panel::ButtonMapping mapping = {{2, 0, 3, 1}};
    const std::string rewritten = panel::rewritten_driver_settings(text, mapping, 250);
    ASSERT_NE(rewritten, text);
    {
        const HeapPeak peak;
        EXPECT_FALSE(panel::write_driver_settings(mapping, 250).has_value());
        EXPECT_LT(peak.bytes_above_start(), heap_budget_bytes);
    }
    EXPECT_TRUE(read_host(path) == rewritten);

    const ino_t written = inode_of(path);
    EXPECT_FALSE(panel::write_driver_settings(mapping, 250).has_value());
    EXPECT_EQ(inode_of(path), written);
}

// A save killed half way leaves its new version beside the file. A later
// save that finds nothing to change writes none, and still removes those of
// writers that have ended; a live writer's stays.
TEST_F(SettingsStream, AnUnchangedSaveRemovesWhatKilledSavesLeftBehind) {
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const menu::GameSettings game = menu::default_game_settings[0];
    const panel::ButtonMapping mapping = {{2, 0, 3, 1}};
    const struct {
        std::string file_name;
        std::function<bool()> save;  // true when the file holds what it saves
    } cases[] = {
        {std::string(game.name) + ".ini", [&] { return !menu::save_game_settings(game); }},
        {"mousedrv.ini", [&] { return !panel::write_driver_settings(mapping, 250); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file_name);
        ASSERT_TRUE(c.save());
        const fs::path path = drive_.mouse_dir() / c.file_name;
        const ino_t saved = inode_of(path);
        const std::string abandoned = "." + c.file_name + "." + std::to_string(ended) + "-0.new";
        const std::string live = "." + c.file_name + "." + std::to_string(::getppid()) + "-0.new";
        write_file(abandoned, std::string(128u << 10, 'h'));
        write_file(live, "half");

        ASSERT_TRUE(c.save());
        EXPECT_EQ(inode_of(path), saved);
        EXPECT_FALSE(fs::exists(drive_.mouse_dir() / abandoned));
        EXPECT_TRUE(fs::exists(drive_.mouse_dir() / live));
    }
}

TEST_F(SettingsStream, TheLauncherReadsALargeGameFileInABoundedHeap) {
    const std::string text = large_settings_text();
    write_file("doom.ini", text);
    launcher::LaunchSettings expected;
    expected.game_type = launcher::GameType::doom;
    launcher::fill_launch_defaults(expected);
    launcher::LaunchSettings read = expected;
    launcher::apply_settings_text(expected, text);
    {
        const HeapPeak peak;
        EXPECT_EQ(launcher::read_game_settings(read), launcher::SettingsResult::read);
        EXPECT_LT(peak.bytes_above_start(), heap_budget_bytes);
    }
    EXPECT_EQ(read.forward_medium_speed, expected.forward_medium_speed);
    EXPECT_EQ(read.pitch_dead_zone, expected.pitch_dead_zone);
    EXPECT_EQ(read.spinner_speed, expected.spinner_speed);
    EXPECT_EQ(read.hat_north, expected.hat_north);
    EXPECT_EQ(read.directory, expected.directory);
}

}  // namespace
