// Feeds arbitrary text to the VORLAN.CFG reader and checks that the hat
// settings stay from 1 to 7.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/common/fuzz_input.h"
#include "vsrun/run_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vsrun::RunKey;
    const vsrun::RunSettings s = vsrun::run_settings_from_text(fuzz_text(data, size));
    for (RunKey key : {RunKey::hat_north, RunKey::hat_east, RunKey::hat_south, RunKey::hat_west}) {
        if (s[key] < 1 || s[key] > 7) {
            std::abort();
        }
    }
    return 0;
}
