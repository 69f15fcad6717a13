// Writing the [VorlanStriker] section of the driver's settings file: the
// file on a drive of the test's own, before and after.
#include "panel/driver_settings_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/dos/dos_files.h"
#include "tests/common/file_size_limit.h"
#include "tests/common/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using panel::ButtonMapping;

std::string read_host(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_host(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Trigger on 3, Top on 1, Thumb on 4, Middle on 2.
const ButtonMapping mixed = {{2, 0, 3, 1}};

const std::string full_section =
    "[VorlanStriker]\r\n6DButtonMapTrigger=00000001\r\n6DButtonMapTop=00000010\r\n"
    "6DButtonMapThumb=00000100\r\n6DButtonMapSmallTop=00001000\r\n6DSensitivityYaw=100\r\n";
const std::string full_section_written =
    "[VorlanStriker]\r\n6DButtonMapTrigger=00000100\r\n6DButtonMapTop=00000001\r\n"
    "6DButtonMapThumb=00001000\r\n6DButtonMapSmallTop=00000010\r\n6DSensitivityYaw=250\r\n";

enum class Setup { plain, cmouse_unset, disk_full };

struct Case {
    const char* name;
    std::string input;
    std::string output;
    std::int16_t sensitivity = 250;
    Setup setup = Setup::plain;
};

class DriverSettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        for (char drive = 'A'; drive <= 'Z'; ++drive)
            ::unsetenv((std::string("VSDOS_DRIVE_") + drive).c_str());
        ::setenv("VSDOS_DRIVE_C", dir_.path().c_str(), 1);
        ::setenv("CMOUSE", "C:\\MOUSE", 1);
        platform::dos::reset_state();
        fs::create_directories(mouse_dir());
    }
    fs::path mouse_dir() const { return dir_.path() / "MOUSE"; }
    fs::path ini() const { return mouse_dir() / "MOUSEDRV.INI"; }

    TempDir dir_;
};

TEST_F(DriverSettingsFile, RewritesTheKeyLinesOfItsSection) {
    const Case cases[] = {
        {"no section", "LanguageID=ENU\r\n[Other]\r\n6DSensitivityYaw=5\r\n",
         "LanguageID=ENU\r\n[Other]\r\n6DSensitivityYaw=5\r\n"},
        {"empty file", "", ""},
        {"section to the end of the file, last line without line end",
         "LanguageID=DEU\r\n" + full_section.substr(0, full_section.size() - 2),
         "LanguageID=DEU\r\n" + full_section_written},
        {"header with trailing text; keys after the blank line and before the header stay",
         "6DSensitivityYaw=1\r\n[VorlanStriker] ; panel\r\n6DSensitivityYaw=1\r\n \t\r\n"
         "6DSensitivityYaw=1\r\n",
         "6DSensitivityYaw=1\r\n[VorlanStriker] ; panel\r\n6DSensitivityYaw=250\r\n \t\r\n"
         "6DSensitivityYaw=1\r\n"},
        {"wrong case or leading space",
         "[vorlanstriker]\r\n6DSensitivityYaw=1\r\n\r\n [VorlanStriker]\r\n6DSensitivityYaw=1\r\n",
         "[vorlanstriker]\r\n6DSensitivityYaw=1\r\n\r\n [VorlanStriker]\r\n6DSensitivityYaw=1\r\n"},
        {"only the first header counts",
         "[VorlanStriker]\r\nA=1\r\n\r\n[VorlanStriker]\r\n6DSensitivityYaw=1\r\n",
         "[VorlanStriker]\r\nA=1\r\n\r\n[VorlanStriker]\r\n6DSensitivityYaw=1\r\n"},
        {"second section without a blank line; other keys and a repeated key",
         "[VorlanStriker]\r\nPort=COM1\r\n6DButtonMapTop=1\r\n[HostJoystick]\r\n"
         "6DButtonMapTop=x\r\nLayout=stick\r\n\r\n[Next]\r\n",
         "[VorlanStriker]\r\nPort=COM1\r\n6DButtonMapTop=00000001\r\n[HostJoystick]\r\n"
         "6DButtonMapTop=00000001\r\nLayout=stick\r\n\r\n[Next]\r\n"},
        {"indented or differently cased key",
         "[VorlanStriker]\r\n  6DSensitivityYaw=1\r\n\t6DButtonMapTop=1\r\n6dsensitivityyaw=1\r\n",
         "[VorlanStriker]\r\n  6DSensitivityYaw=1\r\n\t6DButtonMapTop=1\r\n6dsensitivityyaw=1\r\n"},
        {"sensitivity 0", "[VorlanStriker]\r\n6DSensitivityYaw=100\r\n",
         "[VorlanStriker]\r\n6DSensitivityYaw=0\r\n", 0},
        {"sensitivity 400", "[VorlanStriker]\r\n6DSensitivityYaw=100\r\n",
         "[VorlanStriker]\r\n6DSensitivityYaw=400\r\n", 400},
        {"CMOUSE unset", full_section, full_section, 250, Setup::cmouse_unset},
        {"LF-only input comes out CR LF",
         "LanguageID=ENU\n[VorlanStriker]\n6DSensitivityYaw=1\n\nX=1\nlone\rCR\n",
         "LanguageID=ENU\r\n[VorlanStriker]\r\n6DSensitivityYaw=250\r\n\r\nX=1\r\nlone\rCR\r\n"},
        {"a key name followed by more letters counts as that key",
         "[VorlanStriker]\r\n6DButtonMapTopX=00000001\r\n6DButtonMapSmallTop\r\n",
         "[VorlanStriker]\r\n6DButtonMapTop=00000001\r\n6DButtonMapSmallTop=00000010\r\n"},
        {"a long line is read in pieces of 127 characters",
         "[VorlanStriker]\r\n" + std::string(127, '-') + "6DSensitivityYaw=1\r\n",
         "[VorlanStriker]\r\n" + std::string(127, '-') + "6DSensitivityYaw=250\r\n"},
        {"a failing write leaves the old file", full_section, full_section, 250, Setup::disk_full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_host(ini(), c.input);
        if (c.setup == Setup::cmouse_unset)
            ::unsetenv("CMOUSE");
        {
            std::optional<FileSizeLimit> full_disk;
            if (c.setup == Setup::disk_full)
                full_disk.emplace(16);
            panel::write_driver_settings(mixed, c.sensitivity);
        }
        ::setenv("CMOUSE", "C:\\MOUSE", 1);
        EXPECT_EQ(read_host(ini()), c.output);
        EXPECT_EQ(std::distance(fs::directory_iterator(mouse_dir()), fs::directory_iterator()), 1);
    }
}

TEST_F(DriverSettingsFile, MissingFileIsNotCreated) {
    panel::write_driver_settings(mixed, 250);
    EXPECT_TRUE(fs::is_empty(mouse_dir()));
}

// CMOUSE plus "\mousedrv.ini" must fit 127 characters; a longer path is not
// cut to one that names another file.
TEST_F(DriverSettingsFile, PathLongerThanTheBufferWritesNothing) {
    for (const std::size_t path_chars : {127u, 128u}) {
        SCOPED_TRACE(path_chars);
        const std::string directory(path_chars - 3 - 13, 'd');
        fs::create_directories(dir_.path() / directory);
        const fs::path file = dir_.path() / directory / "mousedrv.ini";
        const fs::path cut = dir_.path() / directory / "mousedrv.in";
        write_host(file, full_section);
        write_host(cut, full_section);
        ::setenv("CMOUSE", ("C:\\" + directory).c_str(), 1);
        const auto path = panel::driver_settings_path();
        EXPECT_EQ(path.has_value(), path_chars == 127);
        EXPECT_EQ(path.value_or("").size(), path_chars == 127 ? 127u : 0u);
        panel::write_driver_settings(mixed, 250);
        EXPECT_EQ(read_host(file), path_chars == 127 ? full_section_written : full_section);
        EXPECT_EQ(read_host(cut), full_section);
        fs::remove_all(dir_.path() / directory);
    }
}

TEST_F(DriverSettingsFile, MaskTexts) {
    EXPECT_EQ(panel::button_mask_text(0), "00000001");
    EXPECT_EQ(panel::button_mask_text(1), "00000010");
    EXPECT_EQ(panel::button_mask_text(2), "00000100");
    EXPECT_EQ(panel::button_mask_text(3), "00001000");
    EXPECT_EQ(panel::button_mask_text(7), "10000000");
    EXPECT_EQ(panel::button_mask_text(8), "00000000");
}

}  // namespace
