#include <cstdio>

#include "catalogue/catalogue.h"
#include "platform/dos/dos_files.h"

namespace {
constexpr const char* menu_version = "1.0";
}

int main() {
    if (!catalogue::start_catalogue(platform::dos::running_program_path())) {
        return 1;
    }
    std::fputs(catalogue::fill_text(catalogue::message_text(1002), menu_version).c_str(), stdout);
    std::printf("\n%s\n", catalogue::message_text(1003));
    catalogue::free_catalogue();
    return 0;
}
