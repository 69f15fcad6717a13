// The country, code page and keyboard word that DOS would report.
#pragma once

#include <cstdint>

namespace platform::dos {

// What DOS reports for the catalogue choice.
struct CountryInfo {
    std::uint16_t country = 0;
    std::uint16_t code_page = 0;
    std::uint16_t keyboard = 0;
};
// From the host locale (LC_ALL, LC_MESSAGES, LANG), each value overridable by
// VSDOS_COUNTRY, VSDOS_CODEPAGE and VSDOS_KEYBOARD; 0 where unknown.
CountryInfo country_info();

}  // namespace platform::dos
