// What the control panel checks before it starts graphics.
#pragma once

#include <optional>

namespace panel {

constexpr int exit_no_catalogue = 1;
constexpr int exit_no_device = 255;
constexpr int exit_unknown_device = 254;

// With the catalogue loaded, in order: the driver with a device, a device the
// panel knows (codes 32 and 76). A refusal prints its lines on standard
// output and gives the exit status; nullopt when the panel can start.
std::optional<int> check_device();

}  // namespace panel
