/*
 * Reads the driver's settings from one section of the ini stream, line by line. Each line is
 * matched against the known keys, and its value is parsed strictly and stored only when valid. A
 * bad value leaves the setting as it was and adds a warning, so the caller's `settings` must
 * already hold the defaults. Of repeated keys, the last valid one wins.
 */
#include "platform/machine/driver_settings.h"

#include <array>
#include <cstdio>
#include <optional>

#include "base/text.h"
#include "platform/machine/driver_reading.h"

namespace platform::mousedrv {
namespace {

using base::trim_blanks;
using base::driver::max_sensitivity;

// "00000100" -> 4; nullopt for anything but eight '0'/'1' with one low '1'.
std::optional<std::uint16_t> parse_mask(std::string_view text) {
    if (text.size() != 8)
        return std::nullopt;
    std::uint16_t value = 0;
    for (char c : text) {
        if (c != '0' && c != '1')
            return std::nullopt;
        value = static_cast<std::uint16_t>((value << 1) | (c == '1' ? 1 : 0));
    }
    // Eight digits can still hold no bit, several bits or a high one: "00000000", "00000011" and
    // "00010000" are all refused here.
    if (!is_single_bit(value))
        return std::nullopt;
    return value;
}

std::optional<std::uint16_t> parse_sensitivity(std::string_view text) {
    // Three digits at most keep the value within 999, so the sum can't overflow; "050" is read as
    // 50.
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > max_sensitivity)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// 4 -> "00000100".
std::array<char, 9> mask_text(std::uint16_t bits) {
    // The ninth char stays zero and ends the string for the "%s" in the warning.
    std::array<char, 9> text{};
    for (int bit = 7; bit >= 0; --bit) text[7 - bit] = (bits & (1u << bit)) != 0 ? '1' : '0';
    return text;
}

void apply_setting_line(std::string_view line, DriverSettings& settings) {
    // The order is that of DriverSettings::button_bits, which reported_buttons indexes by physical
    // button. Keys must start in column 0 and match in case; a line with no known key is ignored
    // silently.
    static constexpr std::string_view button_keys[4] = {"6DButtonMapTrigger", "6DButtonMapTop",
                                                        "6DButtonMapThumb", "6DButtonMapSmallTop"};
    static constexpr std::string_view sensitivity_key = "6DSensitivityYaw";
    auto value_after = [&](std::string_view key) -> std::optional<std::string_view> {
        // Callers have already matched the key at the line's start, so this substr stays in range.
        std::string_view rest = line.substr(key.size());
        auto equals = rest.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        return trim_blanks(rest.substr(equals + 1));
    };
    auto warn = [&](const char* expected, const char* used) {
        const std::string_view shown = trim_blanks(line);
        char warning[224];
        // The view has no NUL of its own, hence the explicit length. A full 127-byte piece with
        // the mask text makes 214 characters, which fits.
        std::snprintf(warning, sizeof warning, "mousedrv.ini: \"%.*s\" is not %s; using %s",
                      static_cast<int>(shown.size()), shown.data(), expected, used);
        settings.warnings.emplace_back(warning);
    };
    for (int i = 0; i < 4; ++i) {
        if (line.starts_with(button_keys[i])) {
            auto text = value_after(button_keys[i]);
            // A line without '=' takes the same path as a bad mask, and the warning shows the mask
            // still in force.
            auto mask = text ? parse_mask(*text) : std::nullopt;
            if (mask)
                settings.button_bits[i] = *mask;
            else
                warn("a mask 00000001, 00000010, 00000100 or 00001000",
                     mask_text(settings.button_bits[i]).data());
            return;
        }
    }
    if (line.starts_with(sensitivity_key)) {
        auto text = value_after(sensitivity_key);
        auto value = text ? parse_sensitivity(*text) : std::nullopt;
        if (value)
            settings.sensitivity = *value;
        else {
            char used[8];
            std::snprintf(used, sizeof used, "%u", static_cast<unsigned>(settings.sensitivity));
            static_assert(max_sensitivity == 400, "the warning names the highest");
            warn("a sensitivity 0 to 400", used);
        }
    }
}

}  // namespace

void take_driver_settings(dos::ByteSource& source, DriverSettings& settings) {
    take_driver_ini_section(
        source, driver_settings_header,
        [&](std::string_view line) { apply_setting_line(line, settings); });
}

}  // namespace platform::mousedrv
