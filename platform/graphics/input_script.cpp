// The steps of input scripts and the names of their keys.
#include "platform/graphics/input_script.h"

#include <string_view>

#include "base/text.h"
#include "platform/machine/reading_setting.h"

namespace platform::input {
namespace {

struct KeyName {
    const char* name;
    // One byte for a plain key, two for an extended one: a 0 prefix and then the scan code.
    // key_codes tells the two kinds apart by this count.
    std::vector<std::uint8_t> codes;
};

const std::vector<KeyName>& key_names() {
    static const std::vector<KeyName> names = {
        {"enter", {13}},   {"esc", {27}},         {"tab", {9}},        {"backspace", {8}},
        {"space", {32}},   {"shifttab", {0, 15}}, {"up", {0, 72}},     {"down", {0, 80}},
        {"left", {0, 75}}, {"right", {0, 77}},    {"home", {0, 71}},   {"end", {0, 79}},
        {"pgup", {0, 73}}, {"pgdn", {0, 81}},     {"insert", {0, 82}}, {"delete", {0, 83}},
        {"f1", {0, 59}},   {"f2", {0, 60}},       {"f3", {0, 61}},     {"f4", {0, 62}},
        {"f5", {0, 63}},   {"f6", {0, 64}},       {"f7", {0, 65}},     {"f8", {0, 66}},
        {"f9", {0, 67}},   {"f10", {0, 68}},
    };
    return names;
}

// A decimal number, optionally signed, as the whole word.
bool parse_long(const std::string& word, long low, long high, long& value) {
    std::size_t at = 0;
    const bool negative = !word.empty() && word[0] == '-';
    if (!word.empty() && (word[0] == '-' || word[0] == '+'))
        ++at;
    // Turns away the empty word and a lone sign, which would otherwise come out as 0.
    if (at == word.size())
        return false;
    // Once the magnitude reaches this, further digits are still checked but no longer added, so a
    // very long word cannot grow it without end.
    constexpr long beyond_every_limit = 1000000000;
    long magnitude = 0;
    for (; at < word.size(); ++at) {
        if (word[at] < '0' || word[at] > '9')
            return false;
        if (magnitude < beyond_every_limit)
            magnitude = magnitude * 10 + (word[at] - '0');
    }
    // Set before the range test, so a false result can leave an out-of-range number here; callers
    // must go by the result.
    value = negative ? -magnitude : magnitude;
    return value >= low && value <= high;
}

// The words of a line, as blanks separate them.
std::vector<std::string> split_words(const std::string& line) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = line.find_first_not_of(blanks, at)) != std::string::npos) {
        const std::size_t end = line.find_first_of(blanks, at);
        // For the last word `end` is npos: substr then takes the rest of the line, and the next
        // search from npos finds nothing and ends the loop.
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// A key name, "Grey" and the name of an extended key (224 prefix), a code,
// or one character other than a digit.
bool key_codes(const std::string& word, std::vector<std::uint8_t>& codes) {
    long code = 0;
    // Numbers are tried first, so "5" is code 5 and not the character '5', which has to be written
    // as 53. A number out of range, such as 300, falls through and matches no name.
    if (parse_long(word, 0, 255, code)) {
        codes.push_back(static_cast<std::uint8_t>(code));
        return true;
    }
    // Taken before the word is lowered, so case counts here: "a" gives 97 and "A" gives 65. Names
    // of more than one character match in any case.
    if (word.size() == 1) {
        codes.push_back(static_cast<std::uint8_t>(word[0]));
        return true;
    }
    std::string name = base::lower(word);
    const bool grey = name.rfind("grey", 0) == 0;
    if (grey)
        name.erase(0, 4);
    for (const KeyName& key : key_names()) {
        if (name != key.name)
            continue;
        // Only a two-byte key has a prefix to replace, so "greyup" is accepted and "greyenter" is
        // not.
        if (grey && key.codes.size() != 2)
            return false;
        codes.insert(codes.end(), key.codes.begin(), key.codes.end());
        // Counted from the end because `codes` may already hold earlier keys of the same line:
        // "greyup" appends 0, 72 and then becomes 224, 72.
        if (grey)
            codes[codes.size() - 2] = 224;
        return true;
    }
    return false;
}

// One step from a line that starts with its verb; the error text when the
// line is bad.
std::optional<std::string> parse_step(const std::string& line, ScriptStep& step) {
    std::vector<std::string> args = split_words(line);
    // A line holding only a form feed gets past parse_script's blank test but has no words; its
    // empty verb ends in the unknown step error.
    const std::string verb = args.empty() ? std::string() : base::lower(args.front());
    if (!args.empty())
        args.erase(args.begin());
    // Empty when the count is right, so the `if (auto error = ...)` of each caller is entered only
    // on a mismatch.
    const auto wrong_count = [&](std::size_t count) -> std::optional<std::string> {
        if (args.size() == count)
            return std::nullopt;
        return "'" + verb + "' takes " + std::to_string(count) + " argument(s)";
    };
    // "key" and "type" leave `kind` alone: a new step is already of kind keys.
    if (verb == "key") {
        if (args.empty())
            return "'key' needs a key name or code";
        for (const std::string& word : args)
            if (!key_codes(word, step.codes))
                return "unknown key '" + word + "'";
    } else if (verb == "type") {
        // The text follows the verb (in any case) and one separator.
        for (std::size_t i = verb.size() + 1; i < line.size(); ++i)
            step.codes.push_back(static_cast<std::uint8_t>(line[i]));
        // Only the first separator is skipped, so further blanks belong to the text: "type" and
        // two blanks before "a" sends a blank and an "a". The verb alone, or with just its
        // separator, sends nothing and is an error.
        if (step.codes.empty())
            return "'type' needs a text";
    } else if (verb == "mouse") {
        if (auto error = wrong_count(2))
            return error;
        long x = 0, y = 0;
        if (!parse_long(args[0], -32768, 32767, x) || !parse_long(args[1], -32768, 32767, y))
            return "'mouse' takes two numbers";
        step.kind = ScriptStep::Kind::mouse_move;
        step.x = static_cast<int>(x), step.y = static_cast<int>(y);
    } else if (verb == "press" || verb == "release" || verb == "rpress" || verb == "rrelease") {
        if (auto error = wrong_count(0))
            return error;
        step.kind = ScriptStep::Kind::button;
        // "release" also begins with 'r' and must be ruled out by name: "rpress" and "rrelease"
        // give 1, "press" and "release" give 0.
        step.button = verb[0] == 'r' && verb != "release" ? 1 : 0;
        step.pressed = verb == "press" || verb == "rpress";
    } else if (verb == "wait") {
        if (auto error = wrong_count(1))
            return error;
        if (!parse_long(args[0], 0, 100000000, step.count))
            return "'wait' takes a count";
        step.kind = ScriptStep::Kind::wait;
    } else if (verb == "shot" || verb == "windowshot" || verb == "wholewindowshot") {
        if (auto error = wrong_count(1))
            return error;
        step.kind = verb == "shot"         ? ScriptStep::Kind::shot
                    : verb == "windowshot" ? ScriptStep::Kind::window_shot
                                           : ScriptStep::Kind::whole_window_shot;
        // One word only: a path with a blank in it already failed the count above.
        step.path = args[0];
    } else if (verb == "device") {
        if (args.empty())
            return "'device' needs field=value pairs";
        step.kind = ScriptStep::Kind::device;
        for (const std::string& pair : args) {
            // The same settings as `mousedrv set`.
            const mousedrv::ReadingSetting setting = mousedrv::parse_reading_setting(pair);
            // The failing outcomes return from parse_step, so the line after the switch is reached
            // with a good setting. A field named twice is kept twice, in the order written.
            switch (setting.outcome) {
                case mousedrv::ReadingSetting::Outcome::ok:
                    break;
                case mousedrv::ReadingSetting::Outcome::not_a_setting:
                    return "'" + pair + "' is not field=value";
                case mousedrv::ReadingSetting::Outcome::unknown_field:
                    return "'" + setting.field +
                           "' is not a device field (x y z pitch roll yaw buttons)";
                case mousedrv::ReadingSetting::Outcome::bad_number:
                    return "bad number in '" + pair + "' (16 bits)";
            }
            step.fields.emplace_back(setting.field, setting.value);
        }
    } else {
        return "unknown step '" + verb + "'";
    }
    return std::nullopt;
}

}  // namespace

// Cuts one line at a time off the front of `text` until none is left; an empty text gives no steps
// and no error.
ParsedScript parse_script(std::string_view text) {
    ParsedScript script;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        // The last line may have no newline. npos + 1 would wrap to 0 and remove nothing, and the
        // loop would never end, so that case removes all that is left.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before any line is skipped, so that an error names the line as an editor shows
        // it.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        ScriptStep step;
        // Leading blanks are cut because parse_step finds the text of "type" by the verb's length,
        // counted from the start of the line. The step is new for each line, as parse_step appends
        // to its codes and relies on its defaults; a half-filled one is dropped with the error.
        if (auto error = parse_step(line.substr(first), step)) {
            script.error = ScriptError{number, std::move(*error)};
            return script;
        }
        script.steps.push_back(std::move(step));
    }
    return script;
}

}  // namespace platform::input
