/*
 * Prints a warning on standard error, with the program's name in front and the caller's
 * printf-style text after it.
 */
#include "platform/graphics/warning.h"

#include <cstdarg>
#include <cstdio>

#include "platform/machine/machine.h"

namespace bgi::detail {

void warn(const char* format, ...) {
    std::fprintf(stderr, "%s: ", platform::machine::program_name());
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}

}  // namespace bgi::detail
