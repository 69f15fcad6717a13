#include "platform/machine/reading_setting.h"

#include "platform/machine/commands.h"

namespace platform::mousedrv {

ReadingSetting parse_reading_setting(std::string_view text) {
    ReadingSetting setting;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        setting.outcome = ReadingSetting::Outcome::not_a_setting;
        return setting;
    }
    setting.field = std::string(text.substr(0, equals));
    bool known = false;
    for (std::string_view field : reading_fields) known = known || setting.field == field;
    if (!known) {
        setting.outcome = ReadingSetting::Outcome::unknown_field;
        return setting;
    }
    const auto value = platform::machine::parse_number(text.substr(equals + 1));
    if (!value || *value < -32768 || *value > 0xFFFF) {
        setting.outcome = ReadingSetting::Outcome::bad_number;
        return setting;
    }
    setting.value = static_cast<std::int32_t>(*value);
    return setting;
}

}  // namespace platform::mousedrv
