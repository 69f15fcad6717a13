// `mousedrv`: loads, inspects and unloads the resident driver stand-in and
// its controller source, as a function over its argument list.
#pragma once

#include <string>
#include <vector>

namespace tools {

// The usage text printed after a bad command line.
const char* mousedrv_usage_text();
// Gives the exit status; output goes to stdout, messages to stderr. The
// controller commands (`joysticks`, `watch`) run the controller program in
// place of this process; `load --source joystick...` starts it as the
// resident source.
int mousedrv_command(const std::vector<std::string>& args);

// The program that reads controllers through SDL, a module of the suite
// (platform/module_loader.h), so that mousedrv itself never loads SDL.
inline constexpr const char* mousedrv_controller_program = "mousedrv-controller";
// Its hidden command line for the resident source: SOURCE READY-FD.
inline constexpr const char* mousedrv_source_command = "joystick-source";
// What it runs: `joysticks`, `watch ...` and the source's command line.
int mousedrv_controller_command(const std::vector<std::string>& args);

}  // namespace tools
