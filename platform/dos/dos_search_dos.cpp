// The directory search over INT 21h: functions 1Ah, 4Eh and 4Fh.
#include <algorithm>
#include <array>
#include <cstring>

#include "dos/runtime/call_data.h"
#include "dos/runtime/interrupts.h"
#include "platform/dos/dos_search.h"

namespace platform::dos {
namespace {

// The disk transfer area of functions 4Eh and 4Fh: the file's size at
// 1Ah (little-endian) and its name, ended by a NUL, at 1Eh.
constexpr std::size_t found_area_bytes = 43;
constexpr std::size_t found_size_at = 0x1A;
constexpr std::size_t found_name_at = 0x1E;
constexpr std::size_t found_name_bytes = 13;
// Where the pattern goes beside the area.
constexpr std::size_t pattern_at = 64;

}  // namespace

std::vector<FoundFile> find_files(std::string_view dos_pattern) {
    std::array<std::uint8_t, found_area_bytes> area{};
    const ::dos::CallData area_data(area.data(), 0);
    ::dos::Registers set_area;
    set_area.ax = 0x1A00;
    set_area.ds = area_data.address().segment;
    set_area.dx = area_data.address().offset;
    ::dos::call_dos(set_area);

    std::vector<FoundFile> found;
    const std::string pattern(dos_pattern);
    const ::dos::CallData pattern_data(pattern.c_str(), pattern.size() + 1, pattern_at);
    ::dos::Registers regs;
    regs.ax = 0x4E00;
    regs.cx = 0;  // ordinary files: no directories, hidden or system files
    regs.ds = pattern_data.address().segment;
    regs.dx = pattern_data.address().offset;
    for (regs = ::dos::call_dos(regs); !regs.carry(); regs = ::dos::call_dos(regs)) {
        area_data.copy_back(area.data(), area.size());
        std::uint32_t size = 0;
        for (std::size_t i = 4; i-- > 0;) size = (size << 8) | area[found_size_at + i];
        const auto* name = reinterpret_cast<const char*>(area.data() + found_name_at);
        found.push_back({std::string(name, strnlen(name, found_name_bytes)), size});
        regs = {};
        regs.ax = 0x4F00;
    }
    std::sort(found.begin(), found.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    return found;
}

}  // namespace platform::dos
