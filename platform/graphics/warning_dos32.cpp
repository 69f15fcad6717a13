/*
 * Writes each warning to standard error behind the program's lower-case name, which the first call
 * works out from the running program's path and later calls reuse.
 */
#include <cstdarg>
#include <cstdio>
#include <string>

#include "base/text.h"
#include "platform/dos/dos_drives.h"
#include "platform/graphics/warning.h"

namespace bgi::detail {
namespace {

// "vsmenu" for C:\VSUITE\VSMENU.EXE: the program's name as the host's
// programs say it.
std::string program_name() {
    const std::string path = platform::dos::running_program_path();
    const std::size_t slash = path.find_last_of("\\/:");
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    name = name.substr(0, name.find('.'));
    return base::lower(name);
}

}  // namespace

void warn(const char* format, ...) {
    static const std::string name = program_name();
    // Sends pending standard output out first, so that it comes before the warning.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: ", name.c_str());
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}

}  // namespace bgi::detail
