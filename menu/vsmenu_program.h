// The whole menu program: start-up, the main menu, leaving or launching.
#pragma once

namespace menu {

// Gives the exit status to end with.
int run_vsmenu(int argc, char** argv);

}  // namespace menu
