// --help and --version of the host tools, with the suite's version.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_help.h"

#ifndef VS_VERSION
#error "VS_VERSION must be defined by the build"
#endif

namespace tools {

inline std::optional<int> answer_help_or_version(const std::vector<std::string>& args,
                                                 std::string_view program, std::string_view help) {
    return base::answer_help_or_version(args, program, help, VS_VERSION);
}

}  // namespace tools
