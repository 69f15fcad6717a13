// FILES32 SETTINGS: the DOS files of the 32-bit target. Loads the English
// catalogue block appended to FILES32.EXE and prints a message of it,
// rewrites the settings file SETTINGS as a stream (its "Speed=" lines set to
// 9, the rest as it was) through a new version put in its place, and lists
// the files of the current directory the search finds. FILES32 SETTINGS
// LEFTOVERS only clears up what a save cut short left beside SETTINGS.
#include <cstdio>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/file_failures.h"

namespace {

bool set_speed(platform::dos::File& source, const platform::dos::PutPart& put) {
    platform::dos::LineReader lines(source, 200);
    for (std::string piece; lines.next(piece);)
        put(std::string_view(piece).starts_with("Speed=") ? "Speed=9\r\n" : piece);
    return !lines.failed();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    if (!catalogue::load_catalogue(argv[0], "ENU")) {
        std::printf("no catalogue\n");
        return 1;
    }
    std::printf("message 1006: %s\n", catalogue::message_text(1006));
    catalogue::free_catalogue();

    if (argc > 2 && std::string_view(argv[2]) == "LEFTOVERS") {
        platform::dos::FileReplacement::remove_abandoned_versions(argv[1]);
        for (const platform::dos::FoundFile& file : platform::dos::find_files("*.*"))
            std::printf("found %s %lu\n", file.name.c_str(),
                        static_cast<unsigned long>(file.size_bytes));
        return 0;
    }
    std::optional<platform::dos::File> source =
        platform::dos::File::open(argv[1], platform::dos::File::Mode::read);
    if (!source) {
        std::printf("cannot open %s\n", argv[1]);
        return 1;
    }
    const std::optional<std::string> reason =
        platform::dos::rewrite_file_or_reason(argv[1], *source, set_speed);
    std::printf("rewrite: %s\n", reason ? reason->c_str() : "done");
    source.reset();
    for (const platform::dos::FoundFile& file : platform::dos::find_files("*.*"))
        std::printf("found %s %lu\n", file.name.c_str(),
                    static_cast<unsigned long>(file.size_bytes));
    return reason ? 1 : 0;
}
