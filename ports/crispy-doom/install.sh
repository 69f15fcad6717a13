#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
#
# Fetches Crispy Doom's source through Debian's source packages, applies
# our control-block patch, builds the DOOM engine against libvscontrol and
# installs it beside the suite, with game folders for Freedoom that start
# it when VS_DOOM_ENGINE=crispy-doom (or when it is the only DOOM engine).
#
#   install.sh [--prefix DIR] [--work DIR] [--mirror URI]
#
# --prefix  where the suite is installed (default ~/.local); libvscontrol's
#           pkg-config file must be there (cmake --install build --prefix DIR)
# --work    where the source is fetched and built
#           (default ${XDG_CACHE_HOME:-~/.cache}/vsuite/crispy-doom)
# --mirror  the Debian archive to fetch from (default: the system's own)
#
# The system's apt sources and package lists are never touched: apt gets a
# sources file, lists and cache of this script's own under the work folder.
set -eu

port_package=crispy-doom
port_made_for="Crispy Doom 5.12"
port_modules="sdl2 SDL2_mixer SDL2_net"
port_program=vs-crispy-doom
port_title="Crispy Doom"
port_data=Freedoom
port_sample=doom.ini
# shellcheck source-path=SCRIPTDIR source=../common/doom/engines.sh
. "$(dirname "$0")/../common/doom/engines.sh"
# shellcheck source-path=SCRIPTDIR source=../common/port.sh
. "$(dirname "$0")/../common/port.sh"

port_start "$@"
# Chocolate Doom's patch: Crispy keeps the hooked code as it was, and the
# one hunk with fuzz (the file list in src/doom's build) applies as well.
port_fetch "$port_repo/ports/chocolate-doom/vscontrol.patch" src/doom "$port_common/doom/d_control.c" \
    "$port_common/doom/d_control.h"
port_build crispy-doom
port_install_program src/crispy-doom
# The same folders and settings as Chocolate Doom's port; a settings file
# already there is kept.
port_game DOOM DOOM.EXE freedoom1.wad doom
port_game DOOM2 DOOM2.EXE freedoom2.wad doom2
port_report
