// Writing the [VorlanStriker] section of the driver's settings file: the
// file on a drive of the test's own, before and after.
#include "panel/driver_settings_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <utility>

#include "catalogue/catalogue.h"
#include "platform/dos/dos_files.h"
#include "platform/machine/resident_driver.h"
#include "tests/common/file_size_limit.h"
#include "tests/common/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using panel::ButtonMapping;

// Binary mode keeps CR LF and bare LF as they are on disk, so comparisons cover the line ends too.
// A file that cannot be opened reads as an empty string.
std::string read_host(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces any old content. The stream is a temporary that closes at the end of the statement, so
// the text is on disk before the next call reads the file.
void write_host(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Trigger on 3, Top on 1, Thumb on 4, Middle on 2.
const ButtonMapping mixed = {{2, 0, 3, 1}};

// The keys stand in the order in which missing ones are added. The header line is 17 characters
// with its CR LF, so `substr(17)` below gives the five key lines alone.
const std::string full_section =
    "[VorlanStriker]\r\n6DButtonMapTrigger=00000001\r\n6DButtonMapTop=00000010\r\n"
    "6DButtonMapThumb=00000100\r\n6DButtonMapSmallTop=00001000\r\n6DSensitivityYaw=100\r\n";
// The key lines as `mixed` and sensitivity 250 write them.
const std::string trigger = "6DButtonMapTrigger=00000100\r\n";
// The mapping holds button numbers from 0, and number n sets the digit n places from the right:
// `mixed` gives Top 0, hence 00000001, and Thumb 3, hence 00001000.
const std::string top = "6DButtonMapTop=00000001\r\n";
const std::string thumb = "6DButtonMapThumb=00001000\r\n";
const std::string small_top = "6DButtonMapSmallTop=00000010\r\n";
const std::string yaw = "6DSensitivityYaw=250\r\n";
// The four button keys in the order the writer adds them; `yaw` follows them when all five are
// missing.
const std::string buttons = trigger + top + thumb + small_top;
const std::string new_section = "[VorlanStriker]\r\n" + buttons + yaw;
// Equal to a new section because `full_section` has all five keys in that same order and each is
// rewritten where it stands.
const std::string full_section_written = new_section;

// What is wrong around the write: nothing, no CMOUSE variable, or a file size limit standing in
// for a full disk.
enum class Setup { plain, cmouse_unset, disk_full };

// One file before and after a write. Rows that give no sensitivity use 250, the value in `yaw`;
// the button mapping is `mixed` throughout.
struct Case {
    const char* name;
    std::string input;
    std::string output;
    std::int16_t sensitivity = 250;
    Setup setup = Setup::plain;
};

// Gives each test its own temporary directory as drive C, with CMOUSE pointing at an empty MOUSE
// directory in it. Tests change CMOUSE freely, as SetUp sets it again before the next one.
class DriverSettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // Drive variables inherited from the surrounding environment are removed first, so that C,
        // set next, is the only drive set this way.
        for (char drive = 'A'; drive <= 'Z'; ++drive)
            ::unsetenv((std::string("VSDOS_DRIVE_") + drive).c_str());
        ::setenv("VSDOS_DRIVE_C", dir_.path().c_str(), 1);
        ::setenv("CMOUSE", "C:\\MOUSE", 1);
        platform::dos::reset_state();
        fs::create_directories(mouse_dir());
    }
    fs::path mouse_dir() const { return dir_.path() / "MOUSE"; }
    // Upper case on purpose: the writer's own name for the file is mousedrv.ini, so tests that
    // start from this file also check that it is found whatever its case.
    fs::path ini() const { return mouse_dir() / "MOUSEDRV.INI"; }

    TempDir dir_;
};

// Keys already in the section are rewritten where they stand, and missing ones go straight after
// the header. The section ends at a blank line, not at the next header: in the [HostJoystick] row
// the Top key below the second header is rewritten too.
TEST_F(DriverSettingsFile, RewritesTheKeyLinesOfItsSectionAndAddsTheKeysItLacks) {
    // Several rows sit exactly on a piece boundary. 126 dashes and a CR LF counted as one make
    // 127, so the Trigger key starts the next piece. The 15-character header and 112 spaces also
    // make 127, so the keys go in before that line's own CR LF, which then reads as a blank piece.
    // In the LanguageID row, 20 characters and 59 dashes put LanguageID= after 79 characters,
    // where the language choice starts a new piece.
    const Case cases[] = {
        {"section to the end of the file, last line without line end",
         "LanguageID=DEU\r\n" + full_section.substr(0, full_section.size() - 2),
         "LanguageID=DEU\r\n" + full_section_written},
        {"header with trailing text; keys after the blank line and before the header stay",
         "6DSensitivityYaw=1\r\n[VorlanStriker] ; panel\r\n6DSensitivityYaw=1\r\n \t\r\n"
         "6DSensitivityYaw=1\r\n",
         "6DSensitivityYaw=1\r\n[VorlanStriker] ; panel\r\n" + buttons + yaw +
             " \t\r\n6DSensitivityYaw=1\r\n"},
        {"only the first header counts",
         "[VorlanStriker]\r\nA=1\r\n\r\n[VorlanStriker]\r\n6DSensitivityYaw=1\r\n",
         new_section + "A=1\r\n\r\n[VorlanStriker]\r\n6DSensitivityYaw=1\r\n"},
        {"second section without a blank line; other keys and a repeated key",
         "[VorlanStriker]\r\nPort=COM1\r\n6DButtonMapTop=1\r\n[HostJoystick]\r\n"
         "6DButtonMapTop=x\r\nLayout=stick\r\n\r\n[Next]\r\n",
         "[VorlanStriker]\r\n" + trigger + thumb + small_top + yaw + "Port=COM1\r\n" + top +
             "[HostJoystick]\r\n" + top + "Layout=stick\r\n\r\n[Next]\r\n"},
        {"indented or differently cased key",
         "[VorlanStriker]\r\n  6DSensitivityYaw=1\r\n\t6DButtonMapTop=1\r\n6dsensitivityyaw=1\r\n",
         new_section + "  6DSensitivityYaw=1\r\n\t6DButtonMapTop=1\r\n6dsensitivityyaw=1\r\n"},
        {"sensitivity 0", full_section, "[VorlanStriker]\r\n" + buttons + "6DSensitivityYaw=0\r\n",
         0},
        {"sensitivity 400", full_section,
         "[VorlanStriker]\r\n" + buttons + "6DSensitivityYaw=400\r\n", 400},
        {"CMOUSE unset", full_section, full_section, 250, Setup::cmouse_unset},
        // Every line keeps its line end; a rewritten key line keeps its own,
        // the added ones take that of the file's first line.
        {"LF-only input stays LF",
         "LanguageID=ENU\n[VorlanStriker]\n6DSensitivityYaw=1\n\nX=1\nlone\rCR\n",
         "LanguageID=ENU\n[VorlanStriker]\n6DButtonMapTrigger=00000100\n6DButtonMapTop=00000001\n"
         "6DButtonMapThumb=00001000\n6DButtonMapSmallTop=00000010\n6DSensitivityYaw=250\n\nX=1\n"
         "lone\rCR\n"},
        {"mixed line ends",
         "LanguageID=ENU\r\n[VorlanStriker]\n6DButtonMapTop=1\n6DSensitivityYaw=1\r\n\n",
         "LanguageID=ENU\r\n[VorlanStriker]\n" + trigger + thumb + small_top +
             "6DButtonMapTop=00000001\n" + yaw + "\n"},
        {"a CR LF counts as one character of its piece",
         "[VorlanStriker]\r\n" + std::string(126, '-') + "\r\n" + full_section.substr(17),
         "[VorlanStriker]\r\n" + std::string(126, '-') + "\r\n" + buttons + yaw},
        {"a key name followed by more letters counts as that key",
         "[VorlanStriker]\r\n6DButtonMapTopX=00000001\r\n6DButtonMapSmallTop\r\n",
         "[VorlanStriker]\r\n" + trigger + thumb + yaw + top + small_top},
        {"a LanguageID= where the language choice starts a piece stays, on a line of its own",
         "[VorlanStriker]\r\n6DSensitivityYaw=1 ;" + std::string(59, '-') + "LanguageID=DEU\r\n",
         "[VorlanStriker]\r\n" + buttons + yaw + "LanguageID=DEU\r\n"},
        {"a long line is read in pieces of 127 characters",
         "[VorlanStriker]\r\n" + std::string(127, '-') + "6DSensitivityYaw=1\r\n",
         "[VorlanStriker]\r\n" + buttons + std::string(127, '-') + yaw},
        // The keys go where the next reading finds them: at a piece start
        // before any blank piece, so that a second rewrite changes nothing.
        {"a header without line end at the end of the file", "[VorlanStriker]", new_section},
        {"a header line of 127 characters and more",
         "[VorlanStriker]" + std::string(112, ' ') + "\r\n" + full_section,
         "[VorlanStriker]" + std::string(112, ' ') + buttons + yaw + "\r\n" + full_section},
        {"a failing write leaves the old file", full_section, full_section, 250, Setup::disk_full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_host(ini(), c.input);
        // Unset only after the file is in place, and set again after the write, so the following
        // rows find the directory.
        if (c.setup == Setup::cmouse_unset)
            ::unsetenv("CMOUSE");
        {
            // Filled only for the full disk row. The braces end the limit right after the write,
            // before later rows write their own input.
            std::optional<FileSizeLimit> full_disk;
            if (c.setup == Setup::disk_full)
                full_disk.emplace(16);
            panel::write_driver_settings(mixed, c.sensitivity);
        }
        ::setenv("CMOUSE", "C:\\MOUSE", 1);
        EXPECT_EQ(read_host(ini()), c.output);
        // One entry means that no lower-case mousedrv.ini was made beside MOUSEDRV.INI, and that a
        // failed write left no partial or temporary file behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(mouse_dir()), fs::directory_iterator()), 1);
        // In the other setups the file keeps its old values, so rewriting it would rightly change
        // it.
        if (c.setup == Setup::plain) {
            // A second rewrite must change nothing; otherwise keys would pile up or move each time
            // the settings are saved.
            EXPECT_EQ(panel::rewritten_driver_settings(c.output, mixed, c.sensitivity), c.output);
        }
    }
}

// A file without the section gets it at its end, apart from what comes
// before it by a blank line; a missing file is made with the section alone.
TEST_F(DriverSettingsFile, AddsTheSectionWhereThereIsNone) {
    // A blank line is put in only where it is needed: an empty file gets none, and one that
    // already ends in a blank line gets no second. The header counts only in its exact case and at
    // the start of a line, so the last row gets a new section although two similar ones are there.
    const Case cases[] = {
        {"empty file", "", new_section},
        {"no section", "LanguageID=ENU\r\n[HostJoystick]\r\nYawAxis=5\r\n",
         "LanguageID=ENU\r\n[HostJoystick]\r\nYawAxis=5\r\n\r\n" + new_section},
        {"last line without line end", "LanguageID=ENU", "LanguageID=ENU\r\n\r\n" + new_section},
        {"LF line ends", "LanguageID=ENU\n",
         "LanguageID=ENU\n\n[VorlanStriker]\n6DButtonMapTrigger=00000100\n6DButtonMapTop=00000001\n"
         "6DButtonMapThumb=00001000\n6DButtonMapSmallTop=00000010\n6DSensitivityYaw=250\n"},
        {"a blank last line", "LanguageID=ENU\r\n \r\n", "LanguageID=ENU\r\n \r\n" + new_section},
        {"wrong case or leading space",
         "[vorlanstriker]\r\n6DSensitivityYaw=1\r\n\r\n [VorlanStriker]\r\n6DSensitivityYaw=1\r\n",
         "[vorlanstriker]\r\n6DSensitivityYaw=1\r\n\r\n [VorlanStriker]\r\n6DSensitivityYaw=1\r\n"
         "\r\n" +
             new_section},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_host(ini(), c.input);
        panel::write_driver_settings(mixed, c.sensitivity);
        EXPECT_EQ(read_host(ini()), c.output);
        // The section just added must be found again by the next rewrite, not added a second time.
        EXPECT_EQ(panel::rewritten_driver_settings(c.output, mixed, c.sensitivity), c.output);
    }

    // With no file to match, the writer makes one under its own lower-case name, which is why the
    // next read does not use `ini()`.
    fs::remove(ini());
    panel::write_driver_settings(mixed, 250);
    EXPECT_EQ(read_host(mouse_dir() / "mousedrv.ini"), new_section);

    // An empty CMOUSE names the root of the current drive: nothing is made
    // there.
    fs::remove(mouse_dir() / "mousedrv.ini");
    ::setenv("CMOUSE", "", 1);
    panel::write_driver_settings(mixed, 250);
    EXPECT_FALSE(fs::exists(dir_.path() / "mousedrv.ini"));
    // The file made above was removed first, so an empty directory shows that the write did not
    // fall back on the earlier CMOUSE value.
    EXPECT_TRUE(fs::is_empty(mouse_dir()));
}

// CMOUSE plus "\mousedrv.ini" must fit 127 characters; a longer path is not
// cut to one that names another file.
TEST_F(DriverSettingsFile, PathLongerThanTheBufferWritesNothing) {
    // The longest path that fits, and one character more.
    for (const std::size_t path_chars : {127u, 128u}) {
        SCOPED_TRACE(path_chars);
        // 3 characters are for "C:\" and 13 for "\mousedrv.ini", which leaves 111 or 112 for the
        // directory name.
        const std::string directory(path_chars - 3 - 13, 'd');
        fs::create_directories(dir_.path() / directory);
        const fs::path file = dir_.path() / directory / "mousedrv.ini";
        // The name a 128-character path would have if cut to 127. The file exists, so writing
        // through a cut path would show as a change in it.
        const fs::path cut = dir_.path() / directory / "mousedrv.in";
        write_host(file, full_section);
        write_host(cut, full_section);
        ::setenv("CMOUSE", ("C:\\" + directory).c_str(), 1);
        const auto path = panel::driver_settings_path();
        EXPECT_EQ(path.has_value(), path_chars == 127);
        // No path at all is returned when it is too long, rather than a shortened one.
        EXPECT_EQ(path.value_or("").size(), path_chars == 127 ? 127u : 0u);
        panel::write_driver_settings(mixed, 250);
        EXPECT_EQ(read_host(file), path_chars == 127 ? full_section_written : full_section);
        EXPECT_EQ(read_host(cut), full_section);
        fs::remove_all(dir_.path() / directory);
    }
}

// What the panel reports when the file was not written.
TEST_F(DriverSettingsFile, TellsWhyTheFileWasNotWritten) {
    // Lets the C:\FILE\MOUSE row run into a file where a directory is expected.
    std::ofstream(dir_.path() / "FILE") << "a file, not a directory\n";
    // 112 characters, for a full path of 128. The directory is really made, so the length is the
    // only reason left to report.
    const std::string long_directory(128 - 3 - 13, 'd');
    fs::create_directories(dir_.path() / long_directory);
    // What is done to the MOUSE directory or its file before the write. Rows about CMOUSE itself
    // need none of it.
    enum class Prepare { none, ini_is_directory, read_only_ini, read_only_directory, disk_full };
    const struct {
        const char* name;
        std::optional<std::string> cmouse;  // nullopt: unset
        Prepare prepare;
        // The DOS path and the reason to be reported; nullopt means that the write succeeds.
        // Without a usable CMOUSE the path is the bare file name.
        std::optional<std::pair<std::string, std::string>> expected;
    } cases[] = {
        {"written", "C:\\MOUSE", Prepare::none, std::nullopt},
        {"CMOUSE unset", std::nullopt, Prepare::none,
         std::pair{"mousedrv.ini", "CMOUSE is not set"}},
        {"CMOUSE empty and no file in the root", "", Prepare::none,
         std::pair{"mousedrv.ini", "CMOUSE is not set"}},
        {"a missing directory", "C:\\NOPE", Prepare::none,
         std::pair{"C:\\NOPE\\mousedrv.ini", "the directory C:\\NOPE is not there"}},
        {"a directory below a file", "C:\\FILE\\MOUSE", Prepare::none,
         std::pair{"C:\\FILE\\MOUSE\\mousedrv.ini", "the directory C:\\FILE\\MOUSE is not there"}},
        {"a path of 128 characters", "C:\\" + long_directory, Prepare::none,
         std::pair{"C:\\" + long_directory + "\\mousedrv.ini",
                   "the path is longer than 127 characters"}},
        {"mousedrv.ini is a directory", "C:\\MOUSE", Prepare::ini_is_directory,
         std::pair{"C:\\MOUSE\\mousedrv.ini", "it is a directory"}},
        {"a read-only file", "C:\\MOUSE", Prepare::read_only_ini,
         std::pair{"C:\\MOUSE\\mousedrv.ini", "it is read-only"}},
        {"a directory that takes no new file", "C:\\MOUSE", Prepare::read_only_directory,
         std::pair{"C:\\MOUSE\\mousedrv.ini", "no new file can be created in C:\\MOUSE"}},
        {"a full disk", "C:\\MOUSE", Prepare::disk_full,
         std::pair{"C:\\MOUSE\\mousedrv.ini", "writing it failed (is the disk full?)"}},
    };
    // Permission bits do not stop root from writing, so the two read-only rows cannot fail as
    // expected there and are left out.
    const bool root = ::geteuid() == 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each row with an empty, writable directory, clearing away the file or the
        // directory named mousedrv.ini that the row before left.
        fs::remove_all(mouse_dir());
        fs::create_directories(mouse_dir());
        if (c.cmouse)
            ::setenv("CMOUSE", c.cmouse->c_str(), 1);
        else
            ::unsetenv("CMOUSE");
        if (c.prepare == Prepare::ini_is_directory)
            fs::create_directory(mouse_dir() / "mousedrv.ini");
        // Both rows need an old file. It is written before the mode is changed and before the size
        // limit applies, as either would stop this write as well.
        if (c.prepare == Prepare::read_only_ini || c.prepare == Prepare::disk_full)
            write_host(ini(), full_section);
        if (c.prepare == Prepare::read_only_ini)
            ::chmod(ini().c_str(), 0444);
        // The directory holds no settings file at this point, so the writer has to create one and
        // is refused.
        if (c.prepare == Prepare::read_only_directory)
            ::chmod(mouse_dir().c_str(), 0555);
        if (root &&
            (c.prepare == Prepare::read_only_ini || c.prepare == Prepare::read_only_directory)) {
            ::chmod(mouse_dir().c_str(), 0755);
            std::cout << "skipped \"" << c.name << "\": root writes whatever the mode\n";
            continue;
        }
        std::optional<platform::dos::FileFailure> failure;
        {
            // The limit covers the write alone and ends with the braces, before the mode is
            // restored and the results are read.
            std::optional<FileSizeLimit> full_disk;
            if (c.prepare == Prepare::disk_full)
                full_disk.emplace(16);
            failure = panel::write_driver_settings(mixed, 250);
        }
        ::chmod(mouse_dir().c_str(), 0755);
        // Stops the test on a mismatch, because the code below reads `expected` whenever a failure
        // was reported.
        ASSERT_EQ(failure.has_value(), c.expected.has_value());
        if (failure) {
            EXPECT_EQ(failure->dos_path, c.expected->first);
            EXPECT_EQ(failure->reason, c.expected->second);
        } else {
            // Reached only by the first row, where the directory was empty, so the file holds the
            // new section alone.
            EXPECT_EQ(read_host(mouse_dir() / "mousedrv.ini"), new_section);
        }
    }
    // The rows with CMOUSE unset or empty must not have left a file in the root of the drive.
    EXPECT_FALSE(fs::exists(dir_.path() / "mousedrv.ini"));
}

// The installed sample: the driver reads its defaults from it without a
// warning, its [HostJoystick] section holds only comments and follows a
// blank line, and OK rewrites nothing but its five key lines.
TEST_F(DriverSettingsFile, TheSampleHoldsTheDefaultsAndOkChangesOnlyItsKeyLines) {
    const std::string sample = read_host(fs::path(SAMPLES_DIR) / "mousedrv.ini");
    // A sample that cannot be opened would read as empty, so this stops the test before the checks
    // below give misleading results.
    ASSERT_FALSE(sample.empty());
    // Reads the sample with the driver's own parser, so the key names and number forms the panel
    // writes are checked against what the driver understands.
    const platform::mousedrv::DriverSettings driver =
        platform::mousedrv::driver_settings_from_text(sample);
    EXPECT_EQ(driver.sensitivity, 100);
    EXPECT_EQ(std::to_array(driver.button_bits), (std::array<std::uint16_t, 4>{1, 2, 4, 8}));
    EXPECT_TRUE(driver.warnings.empty());
    EXPECT_EQ(catalogue::language_id_from_text(sample), "");
    for (const std::string& line : platform::mousedrv::driver_ini_section(sample, "[HostJoystick]"))
        EXPECT_TRUE(line.starts_with(";")) << line;
    // The blank line keeps the two sections apart: without it the first would run on past the
    // [HostJoystick] header, and the panel would rewrite keys there as well.
    EXPECT_LT(sample.find("[VorlanStriker]\n"), sample.find("\n\n[HostJoystick]\n"));

    // Buttons 0 to 3 in order and sensitivity 100 are the values already in the sample, so the
    // text must come back unchanged, comments and line ends included.
    EXPECT_EQ(panel::rewritten_driver_settings(sample, ButtonMapping{{0, 1, 2, 3}}, 100), sample);
    std::string changed = sample;
    // Builds the expected text by hand, one replacement per key. "Top=00000010" cannot hit the
    // SmallTop line, which still reads 00001000 at that step.
    for (const auto& [from, to] :
         {std::pair{"Trigger=00000001", "Trigger=00000100"},
          std::pair{"Top=00000010", "Top=00000001"}, std::pair{"Thumb=00000100", "Thumb=00001000"},
          std::pair{"SmallTop=00001000", "SmallTop=00000010"}, std::pair{"Yaw=100", "Yaw=250"}}) {
        const std::size_t at = changed.find(from);
        // Without a match `replace` would throw, so the test stops here and names the text that is
        // not in the sample.
        ASSERT_NE(at, std::string::npos) << from;
        changed.replace(at, std::string_view(from).size(), to);
    }
    EXPECT_EQ(panel::rewritten_driver_settings(sample, mixed, 250), changed);
}

// The text is eight binary digits with the lowest bit on the right: button 2 gives 00000100 and
// button 7 the leftmost digit.
TEST_F(DriverSettingsFile, MaskTexts) {
    EXPECT_EQ(panel::button_mask_text(0), "00000001");
    EXPECT_EQ(panel::button_mask_text(1), "00000010");
    EXPECT_EQ(panel::button_mask_text(2), "00000100");
    EXPECT_EQ(panel::button_mask_text(3), "00001000");
    EXPECT_EQ(panel::button_mask_text(7), "10000000");
    // Button 8 is past the eight digits and gives all zeros, not a ninth digit or a wrap back to
    // the first.
    EXPECT_EQ(panel::button_mask_text(8), "00000000");
}

}  // namespace
