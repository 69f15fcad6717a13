// Inside the graphics layer: the lines it writes on standard error, each
// starting with the program's name ("vsmenu: ...").
#pragma once

namespace bgi::detail {

// printf-style; the caller gives the text after the name, line end included.
[[gnu::format(printf, 1, 2)]] void warn(const char* format, ...);

}  // namespace bgi::detail
