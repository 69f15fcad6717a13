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
//  The external control driver of -control. The launcher gives the
//  linear address of its control block: the interrupt vector as a
//  32-bit number, then the tic command the driver fills each time the
//  game raises that vector. The block is reached through libvscontrol.
//
//  Shared, unchanged, by the suite's ports of DOOM engines of Chocolate
//  Doom's line: it needs only their m_argv.h, i_system.h, the DOOM
//  ticcmd_t and G_CheckDemoStatus. Each port's patch adds it to src/doom's
//  build and calls it from D_DoomMain and G_BuildTiccmd.
//

#include <stdio.h>
#include <stdlib.h>

#include <vscontrol.h>

#include "doomtype.h"
#include "g_game.h"
#include "i_system.h"
#include "m_argv.h"

#include "d_control.h"

static vscontrol_block *control_block = NULL;

// -controltics: the tics to take from the block before the game ends
// (0: no limit), and the tics taken so far.
static int tic_limit = 0;
static int tics_taken = 0;

static void CloseExternalControl(void)
{
    vscontrol_close(control_block);
    control_block = NULL;
}

void D_InitExternalControl(void)
{
    int p;
    int result;

    //!
    // @arg <address>
    // @category obscure
    //
    // Take each tic's command from an external control driver's block
    // at the given linear address (given by the launcher that starts
    // the game).
    //

    p = M_CheckParmWithArgs("-control", 1);

    if (p == 0)
    {
        return;
    }

    result = vscontrol_open(VSCONTROL_DOOM, myargv[p + 1], &control_block);

    if (result != VSCONTROL_OK)
    {
        I_Error("-control %s: %s (%s)", myargv[p + 1],
                vscontrol_describe(result), vscontrol_last_error());
    }

    printf("D_InitExternalControl: control block at %s, interrupt 0x%02x.\n",
           myargv[p + 1], vscontrol_vector(control_block));

    //!
    // @arg <n>
    // @category obscure
    //
    // With -control, end the game after n tics taken from the control
    // block, as a full demo buffer does: a demo being recorded is
    // written. For tests of engines whose demo buffer has no end.
    //

    p = M_CheckParmWithArgs("-controltics", 1);

    if (p != 0)
    {
        tic_limit = atoi(myargv[p + 1]);

        if (tic_limit <= 0)
        {
            I_Error("-controltics %s: not a number of tics", myargv[p + 1]);
        }
    }

    I_AtExit(CloseExternalControl, true);
}

void D_ExternalControlTiccmd(ticcmd_t *cmd)
{
    vscontrol_doom_command command;
    int result;

    if (control_block == NULL)
    {
        return;
    }

    if (tic_limit != 0 && tics_taken == tic_limit)
    {
        // Ends the game with "Demo ... recorded" while recording.
        G_CheckDemoStatus();
        I_Quit();
    }

    ++tics_taken;

    result = vscontrol_doom_poll(control_block, &command);

    if (result != VSCONTROL_OK)
    {
        // The driver has gone (its launcher ended): play on with the
        // game's own inputs rather than stop mid-level.

        fprintf(stderr, "External control stopped: %s (%s)\n",
                vscontrol_describe(result), vscontrol_last_error());
        CloseExternalControl();
        return;
    }

    // Field by field: the block keeps the DOS layout, ticcmd_t does not.

    cmd->forwardmove = command.forwardmove;
    cmd->sidemove = command.sidemove;
    cmd->angleturn = command.angleturn;
    cmd->chatchar = command.chatchar;
    cmd->buttons = command.buttons;
}
