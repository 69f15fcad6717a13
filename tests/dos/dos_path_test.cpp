/*
 * Checks the DOS path parser against a table of texts and their exact results, then the reverse
 * step from drive number and components to text.
 */
#include "platform/dos/dos_path.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using platform::dos::DosPath;

TEST(DosPath, ParsesDriveRootComponentsAndTrailingSeparator) {
    struct Case {
        const char* text;
        // Empty when the parser must refuse the text: nothing at all, or a colon second after a
        // non-letter.
        std::optional<DosPath> expected;
    } cases[] = {
        {"C:\\GAMES\\DOOM.INI", DosPath{3, true, {"GAMES", "DOOM.INI"}, false}},
        {"d:games//doom/", DosPath{4, false, {"games", "doom"}, true}},
        {"..\\.\\x", DosPath{0, false, {"..", ".", "x"}, false}},
        {"\\", DosPath{0, true, {}, true}},
        {"Z:", DosPath{26, false, {}, false}},
        {"a:b:c", DosPath{1, false, {"b:c"}, false}},
        {"", std::nullopt},
        {"1:\\x", std::nullopt},
        {"\xC4:\\x", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::dos::parse_dos_path(c.text), c.expected);
    }
    // Drives count from A as 1, so 4 gives D; only the bare root ends in a backslash.
    EXPECT_EQ(platform::dos::dos_path_text(4, {}), "D:\\");
    EXPECT_EQ(platform::dos::dos_path_text(3, {"GAMES", "DOOM"}), "C:\\GAMES\\DOOM");
}

}  // namespace
