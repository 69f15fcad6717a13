// Turns a fuzz input into text, lines and words, and stops the run on a
// broken promise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

inline std::string_view fuzz_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The pieces between separators, empty ones included; one piece for a text
// without separator, none for an empty text.
inline std::vector<std::string> split_at(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    while (!text.empty()) {
        const std::size_t end = text.find(separator);
        pieces.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return pieces;
}

// A fuzz target's own check: a false condition is a finding.
inline void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}
