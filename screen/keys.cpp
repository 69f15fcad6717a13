// Keys from the console, the extended-key prefix folded in.
#include "screen/keys.h"

#include "platform/graphics/input.h"

namespace screen {

bool ConsoleKeys::key_waiting() {
    return platform::input::kbhit();
}

int ConsoleKeys::read_code() {
    return platform::input::getch();
}

// The Up key arrives as 0 and then 72, giving 256 + 72 = 328, which is key::up.
Key read_key(KeySource& keys) {
    const int code = keys.read_code();
    if (code == 0 || code == 224)
        return key::extended + (keys.read_code() & 0xFF);
    return code & 0xFF;
}

std::optional<Key> poll_key(KeySource& keys, KeyReading reading) {
    if (!keys.key_waiting())
        return std::nullopt;
    if (reading == KeyReading::codes_as_typed)
        return keys.read_code();
    // Once a prefix has been read, this waits for the second code even if it has not arrived yet.
    return read_key(keys);
}

}  // namespace screen
