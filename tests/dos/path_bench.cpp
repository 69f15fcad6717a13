// The drive root's real form measured in interleaved rounds: the standard
// library's weakly_canonical (realpath's way, every component tried as a
// link, each of which fails with EINVAL) against real_path (one lstat per
// component, a link read only where there is one), then a whole resolve()
// of a file four directories down. Each round times every method in turn,
// so that noise falls on all of them alike; the program prints
// min/median/max of each, in nanoseconds per call.
//   dos_path_bench [--rounds N] [--calls N]
#include <unistd.h>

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

#include "platform/dos/dos_files.h"
#include "platform/dos/host_path.h"

namespace {

namespace fs = std::filesystem;

// What the drive root's resolution did before real_path.
std::string standard_root(const std::string& root) {
    std::error_code error;
    std::string text = fs::weakly_canonical(fs::absolute(root, error), error).lexically_normal();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

double nanoseconds_per_call(int calls, const std::function<void()>& call) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) call();
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / calls;
}

void print_figures(const char* name, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("%-34s min %9.0f  median %9.0f  max %9.0f ns\n", name, values.front(),
                values[values.size() / 2], values.back());
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 15;
    int calls = 2000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--calls") == 0)
            calls = std::max(1, std::atoi(argv[i + 1]));
    }
    std::string pattern = (fs::temp_directory_path() / "dos-path-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return 1;
    const fs::path top = pattern;
    const fs::path root = top / "machine" / "drives" / "c";
    fs::create_directories(root / "GAMES" / "DOOM" / "CFG" / "SAVE");
    std::ofstream(root / "GAMES" / "DOOM" / "CFG" / "SAVE" / "doom.ini") << "x";
    ::setenv("VSDOS_DRIVE_D", root.c_str(), 1);
    platform::dos::reset_state();
    if (standard_root(root) !=
        platform::dos::detail::real_path(root, platform::dos::detail::MissingTail::kept))
        return 1;

    std::vector<double> standard, real, resolve;
    for (int round = 0; round < rounds; ++round) {
        standard.push_back(nanoseconds_per_call(calls, [&] { (void)standard_root(root); }));
        real.push_back(nanoseconds_per_call(calls, [&] {
            (void)platform::dos::detail::real_path(root, platform::dos::detail::MissingTail::kept);
        }));
        resolve.push_back(nanoseconds_per_call(
            calls, [] { (void)platform::dos::resolve("D:\\GAMES\\DOOM\\CFG\\SAVE\\doom.ini"); }));
    }
    std::printf("drive root %s, %d rounds of %d calls\n", root.c_str(), rounds, calls);
    print_figures("weakly_canonical (before)", standard);
    print_figures("real_path (now)", real);
    print_figures("resolve, file 4 directories down", resolve);
    std::vector<double> ratios;
    for (std::size_t i = 0; i < standard.size(); ++i) ratios.push_back(real[i] / standard[i]);
    std::sort(ratios.begin(), ratios.end());
    std::printf("%-34s min %9.2f  median %9.2f  max %9.2f\n", "real_path / weakly_canonical",
                ratios.front(), ratios[ratios.size() / 2], ratios.back());
    fs::remove_all(top);
    return 0;
}
