#include "panel/startup_checks.h"

#include <cstdio>
#include <string>

#include "catalogue/catalogue.h"
#include "device/driver.h"

namespace panel {
namespace {

constexpr std::uint16_t unable_to_run = 5010;
constexpr std::uint16_t connect_device = 5011;
constexpr std::uint16_t load_driver = 5012;
constexpr std::uint16_t unknown_device = 5013;

void print_line(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

// A catalogue text used as a format with one number: each "%d" takes
// `value`, "%%" gives "%", any other directive is printed as it stands.
std::string fill_number(std::string_view format, int value) {
    std::string text;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd') {
            text += std::to_string(value);
            ++i;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            text += '%';
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

int refuse(int status) {
    std::fflush(stdout);
    return status;
}

}  // namespace

std::optional<int> check_device() {
    if (!device::device_present()) {
        print_line(catalogue::message_text(unable_to_run));
        print_line(catalogue::message_text(connect_device));
        print_line(catalogue::message_text(load_driver));
        device::advise_on_missing_driver(false);
        return refuse(exit_no_device);
    }
    if (device::device_code(device::KnownCodes::panel) == 0) {
        // The message asks for the device that is there: the code the driver
        // reports, not the 0 of the query for known codes.
        print_line(catalogue::message_text(unable_to_run));
        print_line(
            fill_number(catalogue::message_text(unknown_device), device::reported_device_code()));
        device::advise_on_missing_driver(true);
        return refuse(exit_unknown_device);
    }
    return std::nullopt;
}

}  // namespace panel
