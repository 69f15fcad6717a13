// A 32-bit graphical DOS program in DOSBox against the host build's program
// run headless on the same input script: the script's "{NAME}" marks become
// `shot` steps, one file per platform, and the two screenshots are compared
// pixel for pixel.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/dosbox/dosbox_runner.h"
#include "tests/graphics/png_read.h"

namespace vstest {

// The marks of a script in order.
inline std::vector<std::string> shot_names(const std::string& script) {
    std::vector<std::string> names;
    for (std::size_t open = script.find('{'); open != std::string::npos;
         open = script.find('{', open + 1))
        names.push_back(script.substr(open + 1, script.find('}', open) - open - 1));
    return names;
}

// The script with its k-th mark a shot into `path_of(k)`.
template <typename PathOf>
std::string with_shots(const std::string& script, PathOf path_of) {
    std::string out;
    std::size_t at = 0;
    for (int k = 0;; ++k) {
        const std::size_t open = script.find('{', at);
        if (open == std::string::npos)
            return out + script.substr(at);
        const std::size_t close = script.find('}', open);
        out += script.substr(at, open - at) + "shot " + path_of(k) + "\n";
        at = close + 1;
    }
}

// The script for the host run of case `index`, its shots named in `shots`
// as `dir`/host<index>_<k>.png.
inline std::string with_host_shots(const std::string& script, const fs::path& dir,
                                   std::size_t index, std::vector<fs::path>& shots) {
    return with_shots(script, [&](int k) {
        shots.push_back(dir / ("host" + std::to_string(index) + "_" + std::to_string(k) + ".png"));
        return shots.back().string();
    });
}

// The DOS side's k-th screenshot of case `index`: P<index>_<k>.PNG on C:.
inline std::string dos_shot(std::size_t index, int k) {
    return "P" + std::to_string(index) + "_" + std::to_string(k) + ".PNG";
}

// A text with DOS line ends.
inline std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// The reason a test of the 32-bit `program` in DOSBox cannot run, empty
// when it can.
inline std::string dos32_program_missing(const std::string& program) {
    const std::string missing = dosbox_missing();
    if (!missing.empty())
        return missing;
    if (!fs::exists(dos_program_dir() / program))
        return program + " is not built: the DOS build makes it for the 32-bit target";
    return {};
}

#define VS_SKIP_WITHOUT_DOS32_PROGRAM(program)                              \
    do {                                                                    \
        const std::string missing = vstest::dos32_program_missing(program); \
        if (!missing.empty())                                               \
            GTEST_SKIP() << missing;                                        \
    } while (false)

// The first different pixel of two 640x480 screenshots, or an empty text.
inline std::string first_difference(const fs::path& host, const fs::path& dos) {
    int width = 0, height = 0;
    const std::vector<std::uint32_t> host_pixels = read_png(host.string(), width, height);
    const std::vector<std::uint32_t> dos_pixels = read_png(dos.string());
    if (host_pixels.size() != 640u * 480u || dos_pixels.size() != host_pixels.size())
        return "a screenshot is missing: " + host.string() + ", " + dos.string();
    const auto differ = std::mismatch(host_pixels.begin(), host_pixels.end(), dos_pixels.begin());
    if (differ.first == host_pixels.end())
        return {};
    const std::size_t at = static_cast<std::size_t>(differ.first - host_pixels.begin());
    std::ostringstream text;
    text << "first different pixel at (" << at % 640 << ", " << at / 640 << "): host " << std::hex
         << *differ.first << ", DOS " << *differ.second;
    return text.str();
}

// Each of the host's screenshots of a case the same as the DOS program's
// `dos_dir`/dos_shot(index, k), one per mark of `script`.
inline void expect_same_shots(const std::string& script, const std::vector<fs::path>& host_shots,
                              const fs::path& dos_dir, std::size_t index) {
    const std::vector<std::string> names = shot_names(script);
    ASSERT_EQ(host_shots.size(), names.size());
    for (std::size_t k = 0; k < names.size(); ++k)
        EXPECT_EQ(first_difference(host_shots[k], dos_dir / dos_shot(index, static_cast<int>(k))),
                  "")
            << names[k];
}

}  // namespace vstest
