// The menu's rewrite of a settings file, for the game chosen by the first
// byte, as the menu runs it: loading the file at start-up and rewriting it
// when it is left. Rewriting the rewritten file again, with the same record
// or with one loaded from it (the next start of the menu), changes nothing,
// and the record loaded back holds the same settings.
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

// A text value as the file shows it: without its line end.
std::string_view shown(const menu::TextField& field) {
    return base::without_line_end(menu::field_text(field));
}

bool same_settings(const menu::GameSettings& a, const menu::GameSettings& b) {
    return a.forward_medium_speed == b.forward_medium_speed &&
           a.forward_fast_speed == b.forward_fast_speed &&
           a.side_medium_speed == b.side_medium_speed && a.side_fast_speed == b.side_fast_speed &&
           a.spinner_speed == b.spinner_speed && a.hat_north == b.hat_north &&
           a.hat_east == b.hat_east && a.hat_south == b.hat_south && a.hat_west == b.hat_west &&
           shown(a.directory) == shown(b.directory) && shown(a.alternate) == shown(b.alternate);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<SettingsInput> input = settings_input(data, size);
    if (!input) {
        return 0;
    }
    const menu::GameSettings& defaults = input->defaults;
    const std::string_view text = input->text;
    menu::GameSettings first = defaults;
    menu::read_settings_text(first, text);
    const std::string once = menu::rewritten_settings_text(first, text);

    check(menu::rewritten_settings_text(first, once) == once);

    menu::GameSettings next = defaults;
    menu::read_settings_text(next, once);
    check(same_settings(next, first));
    check(menu::rewritten_settings_text(next, once) == once);
    return 0;
}
