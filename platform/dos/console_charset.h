// Catalogue texts are bytes of a DOS code page; a terminal of today wants
// the character set of its locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::dos {

// `text`, bytes of `code_page` (437 when 0), as standard output should get
// it: converted to the character set of the locale (LC_ALL, LC_CTYPE, LANG)
// when that is UTF-8 (C.UTF-8 too) or standard output is a terminal.
// Unchanged under the C and POSIX locales (and with none set), for text
// that is all ASCII, and where the host has no such conversion, so that
// scripts comparing bytes get the catalogue's own.
std::string console_text(std::string_view text, std::uint16_t code_page);

}  // namespace platform::dos
