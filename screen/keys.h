// The console keyboard as key values: a plain code as it comes, an extended
// key (first code 0 or 224, then its scan code) folded into one value.
#pragma once

#include <optional>

namespace screen {

// Where the codes come from; tests script them.
class KeySource {
  public:
    virtual ~KeySource() = default;
    virtual bool key_waiting() = 0;
    virtual int read_code() = 0;  // waits when none is waiting
};

// The console of the graphics layer (window or input script).
class ConsoleKeys final : public KeySource {
  public:
    bool key_waiting() override;
    int read_code() override;
};

using Key = int;
namespace key {
constexpr Key extended = 0x100;  // plus the scan code
constexpr Key backspace = 8;
constexpr Key tab = 9;
constexpr Key enter = 13;
constexpr Key esc = 27;
constexpr Key space = 32;
constexpr Key shift_tab = extended + 15;
constexpr Key up = extended + 72;
constexpr Key left = extended + 75;
constexpr Key right = extended + 77;
constexpr Key down = extended + 80;
constexpr Key del = extended + 83;
}  // namespace key

// How a loop reads the keyboard: whole keys, an extended key's two codes
// folded into one value (the menu); or one code at a time as typed (the
// panel), so that the second code of an extended key equals a letter's and
// its first code 0 is a key of its own that matches nothing.
enum class KeyReading { whole_keys, codes_as_typed };

// Reads one key, both codes of an extended one.
Key read_key(KeySource& keys);
// One key (or one code) if one is waiting, without waiting otherwise.
std::optional<Key> poll_key(KeySource& keys, KeyReading reading = KeyReading::whole_keys);

}  // namespace screen
