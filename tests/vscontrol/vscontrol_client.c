/* A minimal game written in C against libvscontrol: it finds its DOOM
 * control block from "-control ADDRESS" as a DOOM engine does, polls the
 * launcher's vector a number of tics ("-tics N", 3 by default) and prints
 * each tic's command as the game stand-in does. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/vscontrol/vscontrol.h"

static const char* argument_after(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (strcmp(argv[i], name) == 0)
            return argv[i + 1];
    return NULL;
}

int main(int argc, char** argv) {
    const char* tics_text = argument_after(argc, argv, "-tics");
    const int tics = tics_text != NULL ? atoi(tics_text) : 3;
    vscontrol_block* block = NULL;
    int result = vscontrol_open(VSCONTROL_DOOM, argument_after(argc, argv, "-control"), &block);
    if (result != VSCONTROL_OK) {
        printf("open: %d %s (%s)\n", result, vscontrol_describe(result), vscontrol_last_error());
        return 1;
    }
    printf("open: vector 0x%02x, %u bytes\n", (unsigned)vscontrol_vector(block),
           (unsigned)vscontrol_size(block));
    for (int tic = 1; tic <= tics; ++tic) {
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
    return result == VSCONTROL_OK ? 0 : 1;
}
