// The directory search over INT 21h: functions 1Ah, 4Eh and 4Fh.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/dos/dos_search.h"
#include "platform/dos16/dos_calls.h"

namespace platform::dos {
namespace {

// The disk transfer area of functions 4Eh and 4Fh: the file's size at
// 1Ah (little-endian) and its name, ended by a NUL, at 1Eh.
constexpr std::size_t found_area_bytes = 43;
constexpr std::size_t found_size_at = 0x1A;
constexpr std::size_t found_name_at = 0x1E;
constexpr std::size_t found_name_bytes = 13;

}  // namespace

std::vector<FoundFile> find_files(std::string_view dos_pattern) {
    std::array<std::uint8_t, found_area_bytes> area{};
    ::dos::Registers set_area = ::dos::program_registers();
    set_area.ax = 0x1A00;
    set_area.dx = dos_platform::offset_of(area.data());
    ::dos::call_dos(set_area);

    std::vector<FoundFile> found;
    const std::string pattern(dos_pattern);
    ::dos::Registers regs = ::dos::program_registers();
    regs.ax = 0x4E00;
    regs.cx = 0;  // ordinary files: no directories, hidden or system files
    regs.dx = dos_platform::offset_of(pattern.c_str());
    for (regs = ::dos::call_dos(regs); !regs.carry(); regs = ::dos::call_dos(regs)) {
        std::uint32_t size = 0;
        for (std::size_t i = 4; i-- > 0;) size = (size << 8) | area[found_size_at + i];
        const auto* name = reinterpret_cast<const char*>(area.data() + found_name_at);
        found.push_back({std::string(name, strnlen(name, found_name_bytes)), size});
        regs = ::dos::program_registers();
        regs.ax = 0x4F00;
    }
    std::sort(found.begin(), found.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    return found;
}

}  // namespace platform::dos
