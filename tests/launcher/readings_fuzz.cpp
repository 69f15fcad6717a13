// Feeds arbitrary text to the game stand-in's reader of its readings file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/common/fuzz_input.h"
#include "tools/gameprobe/probe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const gameprobe::ReadingsResult result = gameprobe::parse_readings(fuzz_text(data, size));
    // A reading holds 16-bit words, each as a signed value.
    for (const gameprobe::Reading& reading : result.readings) {
        for (const auto which : base::driver::reading_word_order) {
            const std::int32_t word = reading[which];
            if (word < -32768 || word > 32767) {
                std::abort();
            }
        }
    }
    if (!result.error.empty() && result.error.rfind("line ", 0) != 0) {
        std::abort();
    }
    return 0;
}
