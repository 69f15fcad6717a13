// What the control panel checks before it starts graphics.
#pragma once

#include <optional>
#include <string_view>

namespace panel {

constexpr int exit_no_catalogue = 1;
constexpr int exit_no_device = 255;
constexpr int exit_unknown_device = 254;

// In order: the catalogue of the program at `program_path`, the driver with a
// device, a device the panel knows (codes 32 and 76). A refusal prints its
// lines on standard output, releases the catalogue and gives the exit status;
// nullopt when the panel can start, with the catalogue loaded.
std::optional<int> check_startup(std::string_view program_path);

}  // namespace panel
