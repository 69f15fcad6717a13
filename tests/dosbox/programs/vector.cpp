// VECTOR <hex>: prints what the interrupt vector holds, as SSSS:OOOO.
#include <cstdio>

#include "base/text.h"
#include "dos/runtime/interrupts.h"

int main(int argc, char** argv) {
    int vector = 0;
    for (const char* c = argc > 1 ? argv[1] : ""; *c != 0; ++c) {
        // The range check comes before the shift, so a third digit after a non-zero pair ends with
        // status 2 and the vector stays within 0 to FF. "60" goes 6, then 0x60.
        const int digit = base::hex_digit(*c);
        if (digit < 0 || vector > 0xF)
            return 2;
        vector = vector * 16 + digit;
    }
    const dos::FarPointer contents = dos::get_vector(static_cast<std::uint8_t>(vector));
    std::printf("%04X:%04X\n", contents.segment, contents.offset);
    return 0;
}
