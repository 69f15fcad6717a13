// vsmenu's load and save of a 10 MB settings file measured in interleaved
// rounds: the whole-file way (the file read into memory, the rewrite made
// as a second text and compared with it, as the menu once did; kept here
// for the comparison) against the menu's streaming load_game_settings and
// save_game_settings. Each round saves a changed record and then the same
// record again (the unchanged file, which is compared and not written).
// Prints min/median/max of the heap held at most and of the time.
//   menu_settings_stream_bench [--rounds N] [--megabytes N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "menu/settings_file.h"
#include "platform/dos/dos_files.h"
#include "tests/common/heap_peak.h"
#include "tests/common/temp_dir.h"

namespace {

namespace dos = platform::dos;

std::string settings_text(std::size_t bytes) {
    std::string text;
    for (int line = 0; text.size() < bytes; ++line)
        text += "rem line " + std::to_string(line) + "\r\nPDZ = 12\nFMS = 3\n";
    return text;
}

// The menu's load and save as they were: the file held whole, the rewrite
// held whole beside it.
void whole_file_load_and_save(menu::GameSettings& settings, const std::string& path) {
    if (std::optional<dos::File> file = dos::File::open(path, dos::File::Mode::read))
        if (const std::optional<std::string> contents = file->read_all())
            menu::read_settings_text(settings, *contents);
    std::optional<dos::File> old = dos::File::open(path, dos::File::Mode::read_write);
    const std::optional<std::string> old_contents = old ? old->read_all() : std::nullopt;
    if (!old_contents)
        std::abort();
    const std::string contents = menu::rewritten_settings_text(settings, *old_contents);
    if (contents != *old_contents && !dos::replace_file(path, contents))
        std::abort();
}

void streaming_load_and_save(menu::GameSettings& settings, const std::string&) {
    menu::load_game_settings(settings);
    if (menu::save_game_settings(settings))
        std::abort();
}

struct Figures {
    std::vector<double> heap_megabytes, milliseconds;
};

// A changed save, then the same save again.
void measure(Figures& figures, const std::function<void(menu::GameSettings&)>& load_and_save) {
    menu::GameSettings settings = menu::default_game_settings[0];
    const HeapPeak peak;
    const auto start = std::chrono::steady_clock::now();
    load_and_save(settings);
    settings.forward_medium_speed =
        static_cast<std::int16_t>(settings.forward_medium_speed % 5 + 1);
    load_and_save(settings);
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    figures.milliseconds.push_back(spent.count());
    figures.heap_megabytes.push_back(static_cast<double>(peak.bytes_above_start()) / (1 << 20));
}

void print_figures(const char* name, const char* unit, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("%-30s min %9.3f  median %9.3f  max %9.3f %s\n", name, values.front(),
                values[values.size() / 2], values.back(), unit);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    std::size_t megabytes = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--megabytes") == 0)
            megabytes = static_cast<std::size_t>(std::max(1, std::atoi(argv[i + 1])));
    }
    const TempDir dir;
    std::filesystem::create_directory(dir.path() / "MOUSE");
    ::setenv("VSDOS_DRIVE_M", dir.path().c_str(), 1);
    ::setenv("CMOUSE", "M:\\MOUSE", 1);
    dos::reset_state();
    const std::string path = "M:\\MOUSE\\doom.ini";
    const std::string text = settings_text(megabytes << 20);

    Figures whole, streaming;
    for (int round = 0; round < rounds; ++round) {
        std::ofstream(dir.path() / "MOUSE" / "doom.ini", std::ios::binary) << text;
        measure(whole, [&](menu::GameSettings& s) { whole_file_load_and_save(s, path); });
        std::ofstream(dir.path() / "MOUSE" / "doom.ini", std::ios::binary) << text;
        measure(streaming, [&](menu::GameSettings& s) { streaming_load_and_save(s, path); });
    }
    std::printf("load and save of a %zu MB settings file, twice, %d rounds\n", megabytes, rounds);
    print_figures("heap, whole file", "MB", whole.heap_megabytes);
    print_figures("heap, streaming", "MB", streaming.heap_megabytes);
    print_figures("time, whole file", "ms", whole.milliseconds);
    print_figures("time, streaming", "ms", streaming.milliseconds);
    return 0;
}
