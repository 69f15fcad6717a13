// SPDX-License-Identifier: GPL-2.0-or-later
//
// Copyright(C) 2026 the vsuite developers
//
// This program is free software; you can redistribute it and/or
// modify it under the terms of the GNU General Public License
// as published by the Free Software Foundation; either version 2
// of the License, or (at your option) any later version.
//
// This program is distributed in the hope that it will be useful,
// but WITHOUT ANY WARRANTY; without even the implied warranty of
// MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the
// GNU General Public License for more details.
//
// DESCRIPTION:
//  The external control driver of -control: each tic's command starts
//  from the driver's control block, as in the DOS versions.
//

#ifndef __D_CONTROL__
#define __D_CONTROL__

#include "d_ticcmd.h"

// Finds the control block named by -control; an error ends the game.
void D_InitExternalControl(void);

// Raises the driver's interrupt and takes the block's command as the base
// of cmd; posts the gamepad's presses that work the menus as key events.
// Leaves cmd alone without -control; ends the game once the tics of
// -controltics are taken.
void D_ExternalControlTiccmd(ticcmd_t *cmd);

#endif
