// mousedrv.ini as each of its readers takes it from the file: the driver's
// [VorlanStriker] settings, the language choice, the [HostJoystick] section
// and padcp's rewrite agree on its lines whether they end in LF, CR LF or a
// lone CR; and a file far larger than the heap they may hold is read as a
// stream.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue/catalogue.h"
#include "panel/driver_settings_file.h"
#include "platform/joystick/joystick_mapping.h"
#include "platform/machine/resident_driver.h"
#include "tests/common/cmouse_drive.h"
#include "tests/common/heap_peak.h"

namespace {

namespace fs = std::filesystem;
using platform::joystick::Section;

std::string read_host(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_host(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

// What every reader takes from one text.
struct Reading {
    std::uint16_t sensitivity = 100;
    std::array<std::uint16_t, 4> button_bits = {1, 2, 4, 8};
    std::string language;
    Section section;
};

Reading read_all(std::vector<std::string>& warnings) {
    const platform::mousedrv::DriverSettings settings = platform::mousedrv::read_driver_settings();
    warnings = settings.warnings;
    Reading reading;
    reading.sensitivity = settings.sensitivity;
    std::copy(std::begin(settings.button_bits), std::end(settings.button_bits),
              reading.button_bits.begin());
    reading.language = catalogue::read_language_id();
    reading.section = platform::joystick::read_section();
    return reading;
}

struct Case {
    const char* name;
    std::string text;
    Reading expected;
};

// Each line the same in the three line ends, then where they meet.
const Case reader_cases[] = {
    {"LF, and a lone CR that starts the language's line",
     "[VorlanStriker]\n6DSensitivityYaw=200\rLanguageID=DEU\n\n[HostJoystick]\nYawAxis=5\n",
     {200, {1, 2, 4, 8}, "DEU", {{"YawAxis", "5"}}}},
    {"CR LF",
     "[VorlanStriker]\r\n6DSensitivityYaw=200\r\n6DButtonMapTop=00001000\r\nLanguageID=DEU\r\n"
     "\r\n[HostJoystick]\r\nYawAxis=5\r\n",
     {200, {1, 8, 4, 8}, "DEU", {{"YawAxis", "5"}}}},
    {"CR only",
     "[VorlanStriker]\r6DSensitivityYaw=200\r6DButtonMapTop=00001000\rLanguageID=DEU\r\r"
     "[HostJoystick]\rYawAxis=5\r",
     {200, {1, 8, 4, 8}, "DEU", {{"YawAxis", "5"}}}},
    {"a lone CR then CR LF: a line, then a blank one that ends the section",
     "[VorlanStriker]\n6DSensitivityYaw=200\r\r\n6DButtonMapTop=00001000\n[HostJoystick]\r\n"
     "YawAxis=5\r6DButtonMapTop=00000001",
     {200, {1, 2, 4, 8}, "", {{"YawAxis", "5"}, {"6DButtonMapTop", "00000001"}}}},
    {"a CR LF cut between two pieces of a long line is one line end",
     "[VorlanStriker]\r\n;" + std::string(125, '-') + "\r\n6DSensitivityYaw=7\r\n;" +
         std::string(77, '-') + "\r\nLanguageID=NLD\r\n",
     {7, {1, 2, 4, 8}, "NLD", {}}},
};

TEST(MousedrvIni, EveryReaderTakesTheSameLines) {
    const CmouseDrive drive;
    const fs::path ini = drive.mouse_dir() / "mousedrv.ini";
    const panel::ButtonMapping mapping = {{2, 0, 3, 1}};
    for (const Case& c : reader_cases) {
        SCOPED_TRACE(c.name);
        write_host(ini, c.text);
        std::vector<std::string> warnings;
        const Reading read = read_all(warnings);
        EXPECT_EQ(read.sensitivity, c.expected.sensitivity);
        EXPECT_EQ(read.button_bits, c.expected.button_bits);
        EXPECT_EQ(read.language, c.expected.language);
        EXPECT_EQ(read.section, c.expected.section);
        EXPECT_EQ(warnings, std::vector<std::string>{});

        // padcp's OK: what the driver then loads is what was written, the
        // other readers take what they took, and a second OK changes nothing.
        ASSERT_EQ(panel::write_driver_settings(mapping, 333), std::nullopt);
        const std::string written = read_host(ini);
        const Reading reread = read_all(warnings);
        EXPECT_EQ(reread.sensitivity, 333);
        EXPECT_EQ(reread.button_bits, (std::array<std::uint16_t, 4>{4, 1, 8, 2}));
        EXPECT_EQ(reread.language, c.expected.language);
        EXPECT_EQ(reread.section, c.expected.section);
        EXPECT_EQ(warnings, std::vector<std::string>{});
        EXPECT_EQ(written.find("[VorlanStriker]", 1), std::string::npos) << written;
        EXPECT_EQ(panel::write_driver_settings(mapping, 333), std::nullopt);
        EXPECT_EQ(read_host(ini), written);
    }
}

// The rewrite keeps the bytes of the lines it does not own, and the added
// keys end as the file's first line does, unless that would join a lone CR
// and a line feed into one line end; a second rewrite changes nothing.
TEST(MousedrvIni, PadcpRewritesOnlyItsKeyLines) {
    const panel::ButtonMapping mapping = {{2, 0, 3, 1}};
    const auto keys = [](std::string_view end, std::string_view last_end) {
        const std::string e(end);
        return "6DButtonMapTrigger=00000100" + e + "6DButtonMapTop=00000001" + e +
               "6DButtonMapThumb=00001000" + e + "6DButtonMapSmallTop=00000010" + e +
               "6DSensitivityYaw=250" + std::string(last_end);
    };
    const struct {
        const char* name;
        std::string input;
        std::string output;
    } cases[] = {
        {"LF with a lone CR", reader_cases[0].text,
         "[VorlanStriker]\n6DButtonMapTrigger=00000100\n6DButtonMapTop=00000001\n"
         "6DButtonMapThumb=00001000\n6DButtonMapSmallTop=00000010\n"
         "6DSensitivityYaw=250\rLanguageID=DEU\n\n[HostJoystick]\nYawAxis=5\n"},
        {"CR only", reader_cases[2].text,
         "[VorlanStriker]\r6DButtonMapTrigger=00000100\r6DButtonMapThumb=00001000\r"
         "6DButtonMapSmallTop=00000010\r6DSensitivityYaw=250\r6DButtonMapTop=00000001\r"
         "LanguageID=DEU\r\r[HostJoystick]\rYawAxis=5\r"},
        {"the section after a last line ending in a lone CR, apart by a blank line", "A=1\nB=2\r",
         "A=1\nB=2\r\r[VorlanStriker]\n" + keys("\n", "\n")},
        {"added keys ending in a lone CR before a blank line feed",
         "U\r[VorlanStriker]\n\n6DButtonMapTop=1\n",
         "U\r[VorlanStriker]\n" + keys("\r", "\r\n") + "\n6DButtonMapTop=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string once = panel::rewritten_driver_settings(c.input, mapping, 250);
        EXPECT_EQ(once, c.output);
        EXPECT_EQ(panel::rewritten_driver_settings(once, mapping, 250), once);
    }
}

constexpr std::size_t file_bytes = 4u << 20;
constexpr std::size_t heap_budget_bytes = 16u << 10;

// Both sections long with key, comment and over-long lines, and the
// language at the end of the file.
std::string large_ini_text() {
    std::string text = "[VorlanStriker]\r\n";
    while (text.size() < file_bytes / 2) {
        text += "6DSensitivityYaw=123\r\n; comment\r\n";
        text += std::string(300, '#') + "\r\n";
    }
    text += "6DButtonMapTop=00001000\r\n\r\n[HostJoystick]\r\n";
    while (text.size() < file_bytes) text += "; a comment line of the controller's section\r\n";
    return text + "YawAxis=5\r\rLanguageID=DEU\r\n";
}

TEST(MousedrvIni, ALargeFileIsReadInABoundedHeap) {
    const CmouseDrive drive;
    const fs::path ini = drive.mouse_dir() / "mousedrv.ini";
    write_host(ini, large_ini_text());
    const auto within_budget = [](const char* reader, const auto& read) {
        const HeapPeak peak;
        read();
        EXPECT_LT(peak.bytes_above_start(), heap_budget_bytes) << reader;
    };
    std::string language;
    within_budget("language", [&] { language = catalogue::read_language_id(); });
    EXPECT_EQ(language, "DEU");
    std::uint16_t sensitivity = 0;
    std::uint16_t top = 0;
    within_budget("driver", [&] {
        const platform::mousedrv::DriverSettings settings =
            platform::mousedrv::read_driver_settings();
        sensitivity = settings.sensitivity;
        top = settings.button_bits[1];
    });
    EXPECT_EQ(sensitivity, 123);
    EXPECT_EQ(top, 8);
    Section section;
    within_budget("joystick", [&] { section = platform::joystick::read_section(); });
    EXPECT_EQ(section, (Section{{"YawAxis", "5"}}));
    within_budget("padcp", [&] { panel::write_driver_settings({{0, 1, 2, 3}}, 123); });
    EXPECT_EQ(catalogue::read_language_id(), "DEU");
}

}  // namespace
