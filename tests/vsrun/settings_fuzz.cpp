// Feeds arbitrary text to the VORLAN.CFG reader and checks that the hat
// settings stay from 1 to 7, and that the text read as a stream gives what
// its lines of at most 79 characters, cut from the whole text, give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/text.h"
#include "tests/common/fuzz_input.h"
#include "vsrun/run_settings.h"

namespace {

vsrun::RunSettings settings_from_whole_text(std::string_view text) {
    vsrun::RunSettings settings = vsrun::default_run_settings();
    for (std::size_t pos = 0; pos < text.size();) {
        const std::string_view piece = base::next_line_piece(text, pos, 79);
        vsrun::apply_run_settings_line(settings, piece.substr(0, piece.find('\0')));
    }
    return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vsrun::RunKey;
    const std::string_view text = fuzz_text(data, size);
    const vsrun::RunSettings s = vsrun::run_settings_from_text(text);
    for (RunKey key : {RunKey::hat_north, RunKey::hat_east, RunKey::hat_south, RunKey::hat_west}) {
        if (s[key] < 1 || s[key] > 7) {
            std::abort();
        }
    }
    check(s.values == settings_from_whole_text(text).values);
    return 0;
}
