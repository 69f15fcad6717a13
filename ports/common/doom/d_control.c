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
//  With a gamepad behind the driver's device, its own buttons (Start,
//  Back, A, B, the D-pad, the shoulders) work the menus as keys do, so
//  that the game is played from the pad alone: they are posted as key
//  events, and only where the keyboard's keys would do the same, so that
//  the block's command stays the tic's whole input during play.
//
//  Shared, unchanged, by the suite's ports of DOOM engines of Chocolate
//  Doom's line: it needs only their m_argv.h, i_system.h, d_event.h,
//  m_controls.h, doomstat.h, the DOOM ticcmd_t, G_CheckDemoStatus and the
//  menu's messageToPrint and messageNeedsInput. Each port's patch adds it
//  to src/doom's build and calls it from D_DoomMain and G_BuildTiccmd.
//

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vscontrol.h>

#include "doomtype.h"
#include "d_event.h"
#include "d_main.h"
#include "doomstat.h"
#include "g_game.h"
#include "i_system.h"
#include "m_argv.h"
#include "m_controls.h"

#include "d_control.h"

// The menu's message (m_menu.c): a question waits for its answer while
// both are set.
extern int messageToPrint;
extern boolean messageNeedsInput;

static vscontrol_block *control_block = NULL;

// The pad's inputs that the game hears as keys. A press posts the key its
// moment calls for (none: nothing), and its release that same key up.
typedef enum
{
    PAD_START,
    PAD_BACK,
    PAD_A,
    PAD_B,
    PAD_UP,
    PAD_DOWN,
    PAD_LEFT,
    PAD_RIGHT,
    PAD_LEFT_SHOULDER,
    PAD_RIGHT_SHOULDER,
    NUM_PAD_INPUTS
} padinput_t;

static boolean pad_held[NUM_PAD_INPUTS];
static int pad_key_down[NUM_PAD_INPUTS];  // 0: no key posted down

// Whether the game is in a level outside the demos, as last said.
static boolean playing = false;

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

static boolean PadInputHeld(const vscontrol_pad *pad, padinput_t input)
{
    switch (input)
    {
        case PAD_START:
            return (pad->buttons & VSCONTROL_PAD_START) != 0;
        case PAD_BACK:
            return (pad->buttons & VSCONTROL_PAD_BACK) != 0;
        case PAD_A:
            return (pad->buttons & VSCONTROL_PAD_A) != 0;
        case PAD_B:
            return (pad->buttons & VSCONTROL_PAD_B) != 0;
        case PAD_UP:
            return (pad->buttons & VSCONTROL_PAD_DPAD_UP) != 0
                || (pad->stick & VSCONTROL_PAD_STICK_UP) != 0;
        case PAD_DOWN:
            return (pad->buttons & VSCONTROL_PAD_DPAD_DOWN) != 0
                || (pad->stick & VSCONTROL_PAD_STICK_DOWN) != 0;
        case PAD_LEFT:
            return (pad->buttons & VSCONTROL_PAD_DPAD_LEFT) != 0
                || (pad->stick & VSCONTROL_PAD_STICK_LEFT) != 0;
        case PAD_RIGHT:
            return (pad->buttons & VSCONTROL_PAD_DPAD_RIGHT) != 0
                || (pad->stick & VSCONTROL_PAD_STICK_RIGHT) != 0;
        case PAD_LEFT_SHOULDER:
            return (pad->buttons & VSCONTROL_PAD_LEFT_SHOULDER) != 0;
        case PAD_RIGHT_SHOULDER:
            return (pad->buttons & VSCONTROL_PAD_RIGHT_SHOULDER) != 0;
        default:
            return false;
    }
}

// The title screen or a demo between them, where any key opens the menu.
static boolean TitleIsUp(void)
{
    return (gamestate == GS_DEMOSCREEN || demoplayback)
        && gameaction == ga_nothing;
}

static boolean AutomapIsUp(void)
{
    return gamestate == GS_LEVEL && automapactive && !menuactive
        && !demoplayback;
}

// The key a press of the input gives now: Start is Esc everywhere, Back
// the automap's key in a level; the rest work a menu, the title screen
// or the automap and give nothing in play. A question of the menu's
// (quit? nightmare?) takes A as yes and B as no.
static int PadPressKey(padinput_t input)
{
    boolean menus = menuactive || TitleIsUp();
    boolean asking = menuactive && messageToPrint && messageNeedsInput;

    switch (input)
    {
        case PAD_START:
            return key_menu_activate;
        case PAD_BACK:
            return gamestate == GS_LEVEL && !menuactive && !demoplayback
                 ? key_map_toggle : 0;
        case PAD_A:
            return !menus ? 0 : asking ? key_menu_confirm : key_menu_forward;
        case PAD_B:
            return !menus ? 0 : asking ? key_menu_abort : key_menu_back;
        case PAD_UP:
            return menus ? key_menu_up : 0;
        case PAD_DOWN:
            return menus ? key_menu_down : 0;
        case PAD_LEFT:
            return menus ? key_menu_left : 0;
        case PAD_RIGHT:
            return menus ? key_menu_right : 0;
        case PAD_LEFT_SHOULDER:
            return menus ? key_menu_left
                 : AutomapIsUp() ? key_map_zoomout : 0;
        case PAD_RIGHT_SHOULDER:
            return menus ? key_menu_right
                 : AutomapIsUp() ? key_map_zoomin : 0;
        default:
            return 0;
    }
}

static void PostKey(evtype_t type, int key)
{
    event_t event;

    memset(&event, 0, sizeof(event));
    event.type = type;
    event.data1 = key;
    D_PostEvent(&event);
}

// The pad's presses and releases since the last tic, as key events the
// next tic's responders take.
static void PostPadKeys(void)
{
    vscontrol_pad pad;
    int i;

    // A failure leaves pad all zero: every input released.
    vscontrol_pad_read(control_block, &pad);

    for (i = 0; i < NUM_PAD_INPUTS; ++i)
    {
        boolean held = PadInputHeld(&pad, (padinput_t) i);

        if (held && !pad_held[i])
        {
            int key = PadPressKey((padinput_t) i);

            if (key != 0)
            {
                PostKey(ev_keydown, key);
                pad_key_down[i] = key;
            }
        }
        else if (!held && pad_key_down[i] != 0)
        {
            PostKey(ev_keyup, pad_key_down[i]);
            pad_key_down[i] = 0;
        }

        pad_held[i] = held;
    }
}

// Says when the game enters a level to be played (not a demo's, nor the
// level state the game starts in before its title).
static void ReportLevelStart(void)
{
    boolean now_playing = gamestate == GS_LEVEL && usergame && !demoplayback;

    if (now_playing && !playing)
    {
        printf("D_ExternalControl: playing episode %d, map %d, skill %d.\n",
               gameepisode, gamemap, (int) gameskill + 1);
        fflush(stdout);
    }

    playing = now_playing;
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

    PostPadKeys();
    ReportLevelStart();
}
