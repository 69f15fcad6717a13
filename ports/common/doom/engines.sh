# shellcheck shell=sh
# SPDX-License-Identifier: GPL-2.0-or-later
#
# The DOOM engines whose ports install the game folders DOOM and DOOM2:
# each port's install.sh sources this, so that whichever runs last writes
# starters that can start either, Chocolate Doom unless the player's
# VS_DOOM_ENGINE names another.

# shellcheck disable=SC2034 # port.sh reads them
port_engines="chocolate-doom crispy-doom"
# shellcheck disable=SC2034
port_engine_variable=VS_DOOM_ENGINE
