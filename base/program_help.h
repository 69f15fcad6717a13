// --help and --version of the suite's programs and tools: either, given as
// the only argument, is answered on standard output with exit status 0,
// before the program looks at the machine or opens a window.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

inline std::optional<int> answer_help_or_version(const std::vector<std::string>& args,
                                                 std::string_view program, std::string_view help,
                                                 std::string_view version) {
    if (args.size() != 2)
        return std::nullopt;
    if (args[1] == "--help") {
        std::fwrite(help.data(), 1, help.size(), stdout);
        return 0;
    }
    if (args[1] == "--version") {
        std::printf("%.*s (vsuite) %.*s\n", static_cast<int>(program.size()), program.data(),
                    static_cast<int>(version.size()), version.data());
        return 0;
    }
    return std::nullopt;
}

}  // namespace base
