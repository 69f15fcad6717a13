#include <cstdio>

#include "catalogue/catalogue.h"
#include "device/driver.h"
#include "panel/startup_checks.h"
#include "platform/dos/dos_files.h"

namespace {
constexpr const char* panel_version = "1.0";
}

int main() {
    if (const std::optional<int> refusal =
            panel::check_startup(platform::dos::running_program_path())) {
        return *refusal;
    }
    std::printf("%s, ", catalogue::message_text(1005));
    std::fputs(catalogue::fill_text(catalogue::message_text(1006), panel_version).c_str(), stdout);
    std::printf("\n%s\n", catalogue::message_text(1007));
    device::release_device();
    catalogue::free_catalogue();
    return 0;
}
