/*
 * Builds the ini section header for one controller among possibly identical ones, from its GUID
 * and its rank.
 */
#include "platform/joystick/profile_name.h"

#include "base/text.h"

namespace platform::joystick {

std::string profile_section_name(std::string_view guid, int instance) {
    std::string name = "[HostJoystick:" + base::lower(guid);
    if (instance > 1)
        name += "/" + std::to_string(instance);
    return name + "]";
}

int profile_instance(const std::vector<std::string>& guids, std::size_t position) {
    int instance = 1;
    if (position >= guids.size())
        return instance;
    // Counts earlier equals only: for GUIDs a1, b2, A1, position 2 gives 2.
    for (std::size_t i = 0; i < position; ++i)
        if (base::equals_ignoring_case(guids[i], guids[position]))
            ++instance;
    return instance;
}

}  // namespace platform::joystick
