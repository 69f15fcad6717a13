// VORLAN.CFG far larger than the heap its reader may hold is read as a
// stream: a small budget of heap however long the file or its lines, and the
// settings the whole text gives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/dos_files.h"
#include "tests/common/heap_peak.h"
#include "tests/common/temp_dir.h"
#include "vsrun/run_settings.h"

namespace {

using vsrun::RunKey;
using vsrun::RunSettings;

constexpr std::size_t file_bytes = 4u << 20;
constexpr std::size_t heap_budget_bytes = 16u << 10;

// Comment and blank lines around the settings, a line of a megabyte, and
// the last settings at the end of the file.
std::string large_config_text() {
    std::string text = "; large file\r\nGame = 3\r\n" + std::string(1u << 20, 'x') + "\n";
    for (int line = 0; text.size() < file_bytes; ++line) {
        text += "; padding line " + std::to_string(line) + "\r\n\r\n";
        text += "Yaw07 = " + std::to_string(line % 1000) + "\r\n";
    }
    return text + "Hatwest = 2\r\nDebug 1";
}

TEST(RunSettingsStream, ALargeFileIsReadInABoundedHeap) {
    TempDir dir;
    ::setenv("VSDOS_DRIVE_C", dir.path().c_str(), 1);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    platform::dos::reset_state();
    const std::string text = large_config_text();
    std::ofstream(dir.path() / "VORLAN.CFG", std::ios::binary) << text;
    const RunSettings expected = vsrun::run_settings_from_text(text);
    ASSERT_EQ(expected[RunKey::game], 3);
    ASSERT_EQ(expected[RunKey::hat_west], 2);
    ASSERT_EQ(expected[RunKey::debug], 1);

    RunSettings read;
    {
        const HeapPeak peak;
        EXPECT_EQ(vsrun::load_run_settings(read), 0);
        EXPECT_LT(peak.bytes_above_start(), heap_budget_bytes);
    }
    EXPECT_EQ(read.values, expected.values);
}

}  // namespace
