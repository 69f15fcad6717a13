// --help and --version of the host tools. Either, given as the only
// argument, is answered on standard output with exit status 0.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifndef VS_VERSION
#error "VS_VERSION must be defined by the build"
#endif

namespace tools {

inline std::optional<int> answer_help_or_version(const std::vector<std::string>& args,
                                                 std::string_view program, std::string_view help) {
    if (args.size() != 2) {
        return std::nullopt;
    }
    if (args[1] == "--help") {
        std::fwrite(help.data(), 1, help.size(), stdout);
        return 0;
    }
    if (args[1] == "--version") {
        std::printf("%.*s (vsuite) %s\n", static_cast<int>(program.size()), program.data(),
                    VS_VERSION);
        return 0;
    }
    return std::nullopt;
}

}  // namespace tools
