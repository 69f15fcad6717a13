// Feeds arbitrary text to the settings reader, piece by piece as the line
// reader hands it out, and checks that the record stays within its ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "launcher/game_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace launcher;
    LaunchSettings s;
    s.game_type = GameType::doom;
    fill_launch_defaults(s);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        // fgets with an 80-byte buffer: up to 79 characters, the line feed
        // included when it fits.
        std::size_t length = 0;
        while (length < text.size() && length < 79) {
            if (text[length++] == '\n') {
                break;
            }
        }
        apply_setting_line(s, text.substr(0, length));
        text.remove_prefix(length);
    }
    const auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    if (std::memchr(s.directory.data(), '\0', s.directory.size()) == nullptr ||
        !in(static_cast<int>(s.game_type), 1, 11) || !in(s.hat_n, 1, 7) || !in(s.hat_e, 1, 7) ||
        !in(s.hat_s, 1, 7) || !in(s.hat_w, 1, 7) || !(s.ss == 0 || in(s.ss, 1, 8))) {
        std::abort();
    }
    return 0;
}
