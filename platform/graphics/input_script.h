// Input scripts (VSDOS_INPUT) as data: the text of a script turned into its
// steps, or the first bad line. One step a line; blank lines and lines whose
// first non-blank character is '#' are skipped; a CR before the line end is
// dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::input {

struct ScriptStep {
    enum class Kind {
        keys,
        mouse_move,
        button,
        wait,
        shot,
        window_shot,
        whole_window_shot,
        device
    };
    Kind kind = Kind::keys;
    std::vector<std::uint8_t>
        codes;         // keys: DOS codes, extended keys as 0 or 224 and the scan code
    int x = 0, y = 0;  // mouse_move: screen pixels, not yet clipped
    int button = 0;    // button: 0 left, 1 right
    bool pressed = false;
    long count = 0;    // wait: polls
    std::string path;  // shot, window_shot, whole_window_shot
    std::vector<std::pair<std::string, std::int32_t>> fields;  // device
    bool operator==(const ScriptStep&) const = default;
};

struct ScriptError {
    std::size_t line = 0;  // from 1
    std::string message;
};

struct ParsedScript {
    std::vector<ScriptStep> steps;
    std::optional<ScriptError> error;  // set: `steps` holds those before the bad line
};

ParsedScript parse_script(std::string_view text);

}  // namespace platform::input
