#include <string_view>

#include "catalogue/catalogue.h"
#include "launcher/console.h"
#include "platform/dos/dos_files.h"

namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!catalogue::start_catalogue(dosfs::running_program_path())) {
        return 1;
    }
    launcher::print_banner();
    if (argc > 1 && (equal_ignoring_case(argv[1], "-h") || equal_ignoring_case(argv[1], "/?"))) {
        launcher::print_usage();
        return 0;
    }
    return 0;
}
