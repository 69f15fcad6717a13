/* A minimal game written in C against libvscontrol: it finds its DOOM
 * control block from "-control ADDRESS" as a DOOM engine does, polls the
 * launcher's vector a number of tics ("-tics N", 3 by default) and prints
 * each tic's command as the game stand-in does. A failed poll ends the
 * polling, and the game then ends as it always does: "done", its own exit
 * step, status 0. "-cut-short-at N" cuts the machine's memory file short
 * before tic N, as another program might while the game runs. */
#define _POSIX_C_SOURCE 200809L

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "platform/vscontrol/vscontrol.h"

static const char* argument_after(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (strcmp(argv[i], name) == 0)
            return argv[i + 1];
    return NULL;
}

static void game_exit_step(void) {
    printf("the game's exit step\n");
}

static int cut_memory_short(void) {
    const char* dir = getenv("VSDOS_MACHINE");
    char path[4096];
    if (dir == NULL || snprintf(path, sizeof path, "%s/memory", dir) >= (int)sizeof path)
        return -1;
    return truncate(path, 0);
}

int main(int argc, char** argv) {
    atexit(game_exit_step);
    const char* tics_text = argument_after(argc, argv, "-tics");
    const int tics = tics_text != NULL ? atoi(tics_text) : 3;
    const char* cut_text = argument_after(argc, argv, "-cut-short-at");
    const int cut_at = cut_text != NULL ? atoi(cut_text) : 0;
    vscontrol_block* block = NULL;
    int result = vscontrol_open(VSCONTROL_DOOM, argument_after(argc, argv, "-control"), &block);
    if (result != VSCONTROL_OK) {
        printf("open: %d %s (%s)\n", result, vscontrol_describe(result), vscontrol_last_error());
        return 1;
    }
    printf("open: vector 0x%02x, %u bytes\n", (unsigned)vscontrol_vector(block),
           (unsigned)vscontrol_size(block));
    for (int tic = 1; tic <= tics; ++tic) {
        if (tic == cut_at && cut_memory_short() != 0) {
            printf("cannot cut the memory short\n");
            return 1;
        }
        vscontrol_doom_command command;
        result = vscontrol_doom_poll(block, &command);
        if (result != VSCONTROL_OK) {
            printf("tic %d: %d %s (%s)\n", tic, result, vscontrol_describe(result),
                   vscontrol_last_error());
            break;
        }
        printf("tic %d forward %d side %d turn %d buttons 0x%02x\n", tic, command.forwardmove,
               command.sidemove, command.angleturn, command.buttons);
    }
    vscontrol_close(block);
    printf("done\n");
    return 0;
}
