// Drives, current directories and the directory search over INT 21h:
// functions 19h and 0Eh (the current drive), 47h and 3Bh (a drive's current
// directory), 1Ah, 4Eh and 4Fh (finding files).
#include <algorithm>
#include <array>

#include "dos/platform/dos_calls.h"
#include "platform/dos/dos_files.h"

namespace platform::dos {
namespace {

// DOS keeps a directory of at most 64 characters, without drive and first
// backslash.
constexpr std::size_t directory_buffer_bytes = 64;

// The disk transfer area of functions 4Eh and 4Fh: the file's size at
// 1Ah (little-endian) and its name, ended by a NUL, at 1Eh.
constexpr std::size_t found_area_bytes = 43;
constexpr std::size_t found_size_at = 0x1A;
constexpr std::size_t found_name_at = 0x1E;
constexpr std::size_t found_name_bytes = 13;

std::string text_in(const char* bytes, std::size_t limit) {
    std::size_t length = 0;
    while (length < limit && bytes[length] != 0) ++length;
    return std::string(bytes, length);
}

}  // namespace

int current_drive() {
    ::dos::Registers regs;
    regs.ax = 0x1900;
    return (::dos::call_dos(regs).ax & 0xFF) + 1;
}

bool set_current_drive(int drive) {
    if (drive < 1 || drive > 26)
        return false;
    ::dos::Registers regs;
    regs.ax = 0x0E00;
    regs.dx = static_cast<std::uint16_t>(drive - 1);
    ::dos::call_dos(regs);
    return current_drive() == drive;
}

std::optional<std::string> current_directory(int drive) {
    std::array<char, directory_buffer_bytes> buffer{};
    ::dos::Registers regs = ::dos::program_registers();
    regs.ax = 0x4700;
    regs.dx = static_cast<std::uint16_t>(drive);
    regs.si = dos_platform::offset_of(buffer.data());
    if (::dos::call_dos(regs).carry())
        return std::nullopt;
    const int letter = drive == 0 ? current_drive() : drive;
    std::string path{static_cast<char>('A' + letter - 1), ':', '\\'};
    path += text_in(buffer.data(), buffer.size());
    return path;
}

bool change_directory(std::string_view dos_path) {
    const std::string path(dos_path);
    ::dos::Registers regs = ::dos::program_registers();
    regs.ax = 0x3B00;
    regs.dx = dos_platform::offset_of(path.c_str());
    return !::dos::call_dos(regs).carry();
}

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
        found.push_back({text_in(name, found_name_bytes), size});
        regs = ::dos::program_registers();
        regs.ax = 0x4F00;
    }
    std::sort(found.begin(), found.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    return found;
}

}  // namespace platform::dos
