// Feeds arbitrary text to the menu's reading and rewriting of a settings
// file, for the game chosen by the first byte, and checks that the record
// stays within its ranges and that every line holding none of the menu's
// keys comes through the rewrite unchanged and in order.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"
#include "menu/game_settings.h"
#include "menu/settings_file.h"
#include "tests/common/fuzz_input.h"
#include "tests/menu/settings_fuzz_input.h"

namespace {

constexpr std::string_view keys[] = {"FMS",  "FFS",  "SMS", "SFS",       "HatN",     "HatE",
                                     "HatS", "HatW", "SS",  "alternate", "directory"};

bool holds_a_key(std::string_view piece) {
    for (const std::string_view key : keys) {
        if (piece.find(key) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

bool in(int value, int low, int high) {
    return value >= low && value <= high;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<SettingsInput> input = settings_input(data, size);
    if (!input) {
        return 0;
    }
    const menu::GameSettings& defaults = input->defaults;
    const std::string_view text = input->text;
    menu::GameSettings s = defaults;
    menu::read_settings_text(s, text);

    for (const std::int16_t hat : {s.hat_north, s.hat_east, s.hat_south, s.hat_west}) {
        check(in(hat, 0, 6));
    }
    check(in(s.forward_medium_speed, 0, s.forward_medium_speed_max) &&
          in(s.forward_fast_speed, 0, s.forward_fast_speed_max) &&
          in(s.side_medium_speed, 0, s.side_medium_speed_max) &&
          in(s.side_fast_speed, 0, s.side_fast_speed_max));
    check(s.directory.back() == '\0' && s.alternate.back() == '\0');
    check(menu::field_text(s.directory).size() <= 79 && menu::field_text(s.alternate).size() <= 79);
    check(s.forward_medium_speed_max == defaults.forward_medium_speed_max &&
          s.spinner_speed_max == defaults.spinner_speed_max);

    const std::string out = menu::rewritten_settings_text(s, text);
    std::size_t found_from = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::string_view piece =
            base::next_line_piece(text, pos, 127, base::LineEnds::line_feed_or_carriage_return);
        if (holds_a_key(piece)) {
            continue;
        }
        const std::size_t at = out.find(piece, found_from);
        check(at != std::string::npos);
        found_from = at + piece.size();
    }
    return 0;
}
