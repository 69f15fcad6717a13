// Feeds arbitrary text to the input-script reader and checks the steps it
// gives and the line it blames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/graphics/input_script.h"
#include "tests/common/fuzz_input.h"

// Passes the fuzzer's bytes to parse_script as one text and checks the result. A blamed line must
// exist in that text and come with a message, and the steps must hold what their kind needs, such
// as a non-empty path or a wait count in range.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::input::ScriptStep;
    const std::string_view text = fuzz_text(data, size);
    const auto script = platform::input::parse_script(text);
    if (script.error) {
        const std::size_t lines = split_at(text, '\n').size();
        check(script.error->line >= 1 && script.error->line <= lines);
        check(!script.error->message.empty());
        check(script.steps.size() < script.error->line);
    }
    // Runs after an error too: the steps before the bad line must be just as sound.
    for (const ScriptStep& step : script.steps) {
        switch (step.kind) {
            case ScriptStep::Kind::keys:
                check(!step.codes.empty());
                break;
            case ScriptStep::Kind::button:
                check(step.button == 0 || step.button == 1);
                break;
            case ScriptStep::Kind::wait:
                check(step.count >= 0 && step.count <= 100000000);
                break;
            case ScriptStep::Kind::shot:
            case ScriptStep::Kind::window_shot:
            case ScriptStep::Kind::whole_window_shot:
                check(!step.path.empty());
                break;
            case ScriptStep::Kind::device:
                check(!step.fields.empty());
                break;
            case ScriptStep::Kind::mouse_move:
                break;
        }
    }
    return 0;
}
