// Feeds arbitrary text to the game settings file reader, after the defaults
// of a game type taken from the first byte, and checks that the record stays
// within its ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "launcher/game_settings.h"
#include "launcher/settings.h"
#include "tests/common/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace launcher;
    if (size == 0) {
        return 0;
    }
    LaunchSettings s;
    s.game_type = static_cast<GameType>(1 + data[0] % (game_type_count - 1));
    fill_launch_defaults(s);
    // Only the Doom games have hat defaults; a Game line keeps the others' 0.
    const bool hats_set = s.game_type == GameType::doom || s.game_type == GameType::doom2;
    apply_settings_text(s, fuzz_text(data + 1, size - 1));
    const auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    const auto hat_ok = [&](int v) { return in(v, 1, 7) || (!hats_set && v == 0); };
    if (std::memchr(s.directory.data(), '\0', s.directory.size()) == nullptr ||
        !in(static_cast<int>(s.game_type), 1, 11) || !hat_ok(s.hat_north) || !hat_ok(s.hat_east) ||
        !hat_ok(s.hat_south) || !hat_ok(s.hat_west) ||
        !(s.spinner_speed == 0 || in(s.spinner_speed, 1, 8))) {
        std::abort();
    }
    return 0;
}
