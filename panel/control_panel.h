// The control panel from start to end: the start-up checks, graphics, the
// driver's settings and event handler, the main screen, and the ending that
// keeps (OK) or gives back (Cancel, Esc) what the user changed.
#pragma once

#include <cstdint>
#include <string_view>

#include "panel/panel_records.h"

namespace panel {

constexpr std::uint16_t driver_registration_failed = 5022;
constexpr std::uint16_t font_registration_failed = 5023;

// The exit status after OK when the settings file could not be written; the
// file and the reason are named on standard error after the closing lines.
constexpr int settings_not_written_status = 2;

// The driver's current mapping and sensitivity as working values and as the
// start copies. A mask becomes its button number by counting how often it
// can be halved while above 1 (1, 2, 4, 8: 0, 1, 2, 3).
PanelSettings read_driver_settings();
std::uint16_t button_number_of_mask(std::uint16_t mask);

// Puts the start copies back into the working values and sends them to the
// driver: each button's mask 1 << number, then the sensitivity.
void send_start_settings(PanelSettings& settings);

// Runs the whole program; gives its exit status.
int run_control_panel(std::string_view program_path);

}  // namespace panel
