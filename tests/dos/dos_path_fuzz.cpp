// Feeds arbitrary text to the DOS path parser that the resolver uses and
// checks what it gives: a drive only where the text names one, components
// without separators, and the same result from the path written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dos/dos_path.h"
#include "tests/common/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::dos::parse_dos_path;
    const std::string_view text = fuzz_text(data, size);
    const bool names_drive = text.size() >= 2 && text[1] == ':';
    const auto parsed = parse_dos_path(text);
    if (!parsed) {
        const char letter = names_drive ? static_cast<char>(text[0] | 0x20) : 'a';
        check(text.empty() || letter < 'a' || letter > 'z');
        return 0;
    }
    check(names_drive ? parsed->drive >= 1 && parsed->drive <= platform::dos::drive_count
                      : parsed->drive == 0);
    // Written back with one separator between components; the root as a
    // run of two, so that a first component such as ":x" cannot make the
    // text look like a drive.
    std::string again = names_drive ? std::string(text.substr(0, 2)) : "";
    if (parsed->absolute)
        again += "\\/";
    for (std::size_t i = 0; i < parsed->components.size(); ++i) {
        const std::string& component = parsed->components[i];
        check(!component.empty() && component.find_first_of("\\/") == std::string::npos);
        if (i > 0)
            again += i % 2 == 0 ? '\\' : '/';
        again += component;
    }
    if (parsed->trailing_separator && !parsed->components.empty())
        again += '/';
    check(parse_dos_path(again) == parsed);
    if (parsed->drive != 0) {
        const auto from_root =
            parse_dos_path(platform::dos::dos_path_text(parsed->drive, parsed->components));
        check(from_root && from_root->drive == parsed->drive && from_root->absolute &&
              from_root->components == parsed->components &&
              from_root->trailing_separator == parsed->components.empty());
    }
    return 0;
}
