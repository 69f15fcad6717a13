// The launcher's console lines after the banner, each a catalogue text with
// its fixed suffix.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "launcher/settings.h"

namespace launcher {

void print_selected_game(GameType type);
void print_valid_selections();
void print_device_missing(bool driver_present);
void print_loading_settings(GameType type);
void print_settings_missing(GameType type, bool cmouse_set);
void print_vector(int vector);
void print_no_vector();
void print_arguments(const std::vector<std::string>& arguments);
void print_cannot_launch(GameType type, device::DeviceKind kind);

}  // namespace launcher
