#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
#
# Fetches Chocolate Doom's source through Debian's source packages, applies
# our control-block patch, builds the DOOM engine against libvscontrol and
# installs it beside the suite, with ready game folders for Freedoom.
#
#   install.sh [--prefix DIR] [--work DIR] [--mirror URI]
#
# --prefix  where the suite is installed (default ~/.local); libvscontrol's
#           pkg-config file must be there (cmake --install build --prefix DIR)
# --work    where the source is fetched and built
#           (default ${XDG_CACHE_HOME:-~/.cache}/vsuite/chocolate-doom)
# --mirror  the Debian archive to fetch from (default: the system's own)
#
# The system's apt sources and package lists are never touched: apt gets a
# sources file, lists and cache of this script's own under the work folder.
set -eu

port_package=chocolate-doom
port_made_for="Chocolate Doom 3.0"
port_modules="sdl2 SDL2_mixer SDL2_net"
port_program=vs-chocolate-doom
port_title="Chocolate Doom"
port_data=Freedoom
port_sample=doom.ini
# shellcheck source-path=SCRIPTDIR source=../common/doom/engines.sh
. "$(dirname "$0")/../common/doom/engines.sh"
# shellcheck source-path=SCRIPTDIR source=../common/port.sh
. "$(dirname "$0")/../common/port.sh"

port_start "$@"
# The patch hooks the external control driver into the DOOM engine; the
# driver itself is the glue that DOOM-engine ports share.
port_fetch "$port_dir/vscontrol.patch" src/doom "$port_common/doom/d_control.c" "$port_common/doom/d_control.h"
port_build chocolate-doom
port_install_program src/chocolate-doom
# The folders vslaunch starts the games from, with settings naming them.
port_game DOOM DOOM.EXE freedoom1.wad doom
port_game DOOM2 DOOM2.EXE freedoom2.wad doom2
port_report
