#include "dos/mousedrv/options.h"

#include "base/driver_protocol.h"
#include "base/text.h"

namespace mousedrv {
namespace {

using base::equals_ignoring_case;

constexpr const char* bad_device = "/D: a device STRIKER, GYROX, NONE or a code, not ";
static_assert(base::driver::lists_device_names(bad_device));
constexpr const char* bad_type = "/G: a joystick 4AXIS, FCS or CH, not ";
static_assert(std::size(joystick_type_names) == 3, "bad_type names the types");
constexpr const char* bad_sensitivity = "/S: a sensitivity 0 to 400, not ";
static_assert(base::driver::max_sensitivity == 400, "bad_sensitivity names the highest");

// A whole decimal number up to `highest`; -1 otherwise.
std::int32_t whole_number(std::string_view text, std::int32_t highest) {
    // Five digits are enough for 65535 and keep the sum far from overflow. Leading zeros count:
    // "00100" is 100, but "000100" is refused.
    if (text.empty() || text.size() > 5)
        return -1;
    std::int32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value <= highest ? value : -1;
}

bool device_from(std::string_view name, std::uint16_t& code) {
    for (const base::driver::NamedDevice& device : base::driver::named_devices) {
        if (equals_ignoring_case(name, device.name)) {
            code = device.code;
            return true;
        }
    }
    const std::int32_t number = whole_number(name, 0xFFFF);
    if (number < 0)
        return false;
    code = static_cast<std::uint16_t>(number);
    return true;
}

}  // namespace

ParsedOptions parse_options(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    Options& options = parsed.options;
    options.device_code = base::driver::code_striker;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool valued = arg.size() >= 3 && arg[0] == '/' && arg[2] == ':';
        const char letter = arg.size() >= 2 && arg[0] == '/' ? base::ascii_upper(arg[1]) : 0;
        const std::string_view value = valued ? arg.substr(3) : std::string_view();
        if (arg == "/?") {
            options.action = Options::Action::help;
        } else if (arg.size() == 2 && letter == 'G') {
            options.gameport = true;
        } else if (valued && letter == 'G') {
            options.gameport = true;
            options.joystick_type = joystick_type_named(value);
            if (!options.joystick_type)
                parsed.error = bad_type + std::string(value);
        } else if (arg.size() == 2 && letter == 'C') {
            options.action = Options::Action::calibrate;
        } else if (arg.size() == 2 && letter == 'U') {
            options.action = Options::Action::unload;
        } else if (valued && letter == 'D') {
            if (!device_from(value, options.device_code))
                parsed.error = bad_device + std::string(value);
        } else if (valued && letter == 'R' && !value.empty()) {
            options.readings_path = value;
        } else if (valued && letter == 'S') {
            const std::int32_t sensitivity = whole_number(value, base::driver::max_sensitivity);
            if (sensitivity < 0)
                parsed.error = bad_sensitivity + std::string(value);
            else
                options.sensitivity = static_cast<std::uint16_t>(sensitivity);
            options.sensitivity_given = sensitivity >= 0;
        } else {
            parsed.error = "unknown option " + std::string(arg);
        }
        if (!parsed.error.empty())
            return parsed;
    }
    if (options.gameport && !options.readings_path.empty())
        parsed.error = "/G and /R: the reading comes from one of them";
    else if (options.gameport && options.device_code != base::driver::code_striker)
        parsed.error = "/G gives the Vorlan Striker's reading: /D:STRIKER";
    return parsed;
}

}  // namespace mousedrv
