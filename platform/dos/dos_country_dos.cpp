// What the catalogue choice asks of DOS: the country (INT 21h function 38h)
// and the active code page (function 6601h). Console text needs no
// conversion: the catalogue's bytes are the console's own.
#include <array>

#include "dos/runtime/call_data.h"
#include "dos/runtime/interrupts.h"
#include "platform/dos/console_charset.h"
#include "platform/dos/dos_files.h"

namespace platform::dos {

CountryInfo country_info() {
    CountryInfo info;
    std::array<std::uint8_t, 34> country_data{};
    const ::dos::CallData data(country_data.data(), 0);
    ::dos::Registers regs;
    regs.ax = 0x3800;
    regs.ds = data.address().segment;
    regs.dx = data.address().offset;
    if (regs = ::dos::call_dos(regs); !regs.carry())
        info.country = regs.bx;
    ::dos::Registers page;
    page.ax = 0x6601;
    if (page = ::dos::call_dos(page); !page.carry())
        info.code_page = page.bx;
    // The keyboard layout has no DOS call of its own; 0 is "unknown".
    return info;
}

std::string console_text(std::string_view text, std::uint16_t /*code_page*/) {
    return std::string(text);
}

}  // namespace platform::dos
