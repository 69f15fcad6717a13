// The environment: the block whose segment the PSP holds at 2Ch,
// "NAME=value" strings ended by an empty one.
#include "dos/runtime/far_memory.h"
#include "dos/runtime/program.h"
#include "platform/dos/dos_files.h"

namespace platform::dos {
namespace {

// The environment block's size limit (32 KiB).
constexpr std::uint16_t environment_limit = 0x8000;

}  // namespace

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
