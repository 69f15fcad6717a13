// Drives and current directories over INT 21h: functions 19h and 0Eh (the
// current drive), 47h and 3Bh (a drive's current directory), 4300h (whether
// a path names something); and the
// environment, the block whose segment the PSP holds at 2Ch, "NAME=value"
// strings ended by an empty one.
#include <array>
#include <cstring>

#include "dos/runtime/call_data.h"
#include "dos/runtime/far_memory.h"
#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"
#include "platform/dos/dos_drives.h"

namespace platform::dos {
namespace {

// DOS keeps a directory of at most 64 characters, without drive and first
// backslash.
constexpr std::size_t directory_buffer_bytes = 64;

// The environment block's size limit (32 KiB).
constexpr std::uint16_t environment_limit = 0x8000;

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
    const ::dos::CallData data(buffer.data(), 0);
    ::dos::Registers regs;
    regs.ax = 0x4700;
    regs.dx = static_cast<std::uint16_t>(drive);
    regs.ds = data.address().segment;
    regs.si = data.address().offset;
    if (::dos::call_dos(regs).carry())
        return std::nullopt;
    data.copy_back(buffer.data(), buffer.size());
    const int letter = drive == 0 ? current_drive() : drive;
    std::string path{static_cast<char>('A' + letter - 1), ':', '\\'};
    path.append(buffer.data(), strnlen(buffer.data(), buffer.size()));
    return path;
}

bool change_directory(std::string_view dos_path) {
    const std::string path(dos_path);
    const ::dos::CallData name(path.c_str(), path.size() + 1);
    ::dos::Registers regs;
    regs.ax = 0x3B00;
    regs.ds = name.address().segment;
    regs.dx = name.address().offset;
    return !::dos::call_dos(regs).carry();
}

// On DOS a path names itself: one that DOS finds (function 4300h, a file
// or a directory) resolves to itself.
std::optional<std::string> resolve(std::string_view dos_path) {
    std::string path(dos_path);
    const ::dos::CallData name(path.c_str(), path.size() + 1);
    ::dos::Registers regs;
    regs.ax = 0x4300;
    regs.ds = name.address().segment;
    regs.dx = name.address().offset;
    if (::dos::call_dos(regs).carry())
        return std::nullopt;
    return path;
}

std::optional<std::string> get_env(std::string_view name) {
    const std::uint16_t segment = ::dos::peek16({0x2C, ::dos::psp_segment()});
    if (segment == 0)
        return std::nullopt;
    std::uint16_t at = 0;
    while (at < environment_limit && ::dos::peek8({at, segment}) != 0) {
        std::string entry;
        for (std::uint8_t c; at < environment_limit && (c = ::dos::peek8({at, segment})) != 0; ++at)
            entry += static_cast<char>(c);
        ++at;
        const std::size_t equals = entry.find('=');
        if (equals != std::string::npos && std::string_view(entry).substr(0, equals) == name)
            return entry.substr(equals + 1);
    }
    return std::nullopt;
}

std::string running_program_path() {
    // After the strings' empty end: a word (the count of strings that follow,
    // 1) and the program's full path.
    const std::uint16_t segment = ::dos::peek16({0x2C, ::dos::psp_segment()});
    if (segment == 0)
        return {};
    std::uint16_t at = 0;
    while (at + 1 < environment_limit &&
           (::dos::peek8({at, segment}) != 0 ||
            ::dos::peek8({static_cast<std::uint16_t>(at + 1), segment}) != 0))
        ++at;
    std::string path;
    at = static_cast<std::uint16_t>(at + 4);
    for (std::uint8_t c; at < environment_limit && (c = ::dos::peek8({at, segment})) != 0; ++at)
        path += static_cast<char>(c);
    return path;
}

}  // namespace platform::dos
