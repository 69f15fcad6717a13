/* vscontrol: how a game port speaks the suite's control blocks.
 *
 * A launcher (vslaunch, vsrun) starts the game with the linear address of a
 * control block on its command line ("-control 123456" for DOOM) and points
 * a software-interrupt vector at its handler. Each time the game wants input
 * it raises that vector; the handler reads the controller and rewrites the
 * block, and the game takes its command from the block. This library gives a
 * game on the host machine the same three things DOS gave it: the machine's
 * memory where the block lies, the vector number stored in the block, and
 * the interrupt call.
 *
 * Typical use in a DOOM engine:
 *
 *     vscontrol_block* block = NULL;
 *     int result = vscontrol_open(VSCONTROL_DOOM, address_text, &block);
 *     if (result != VSCONTROL_OK) error(vscontrol_describe(result));
 *     ...each tic:
 *     vscontrol_doom_command command;
 *     if (vscontrol_doom_poll(block, &command) == VSCONTROL_OK) ...
 *     vscontrol_pad pad;
 *     if (vscontrol_pad_read(block, &pad) == VSCONTROL_OK && pad.present) ...menus
 *     ...at the end:
 *     vscontrol_close(block);
 *
 * Failures are results, never an exit: the library leaves how the game ends
 * (its atexit functions, its status) alone. If the machine's memory file is
 * cut short while the game runs (another program truncated it), the block
 * reads as zero from then on and every call that needs the machine gives
 * VSCONTROL_NO_MACHINE, with the reason in vscontrol_last_error. The
 * library catches that fault (SIGBUS) in the machine's memory only; any
 * other SIGBUS goes to the handler that was there before vscontrol_open.
 *
 * All functions are for one thread at a time. The interface is C and stays
 * compatible within a major version (VSCONTROL_VERSION_MAJOR).
 */
#ifndef VSCONTROL_H
#define VSCONTROL_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define VSCONTROL_API __attribute__((visibility("default")))
#else
#define VSCONTROL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define VSCONTROL_VERSION_MAJOR 1
#define VSCONTROL_VERSION_MINOR 1

/* Results: 0 for success, negative for a failure. */
enum vscontrol_result {
    VSCONTROL_OK = 0,
    VSCONTROL_NO_MACHINE = -1,   /* the machine cannot be opened (VSDOS_MACHINE), or its
                                    memory file was cut short while in use */
    VSCONTROL_BAD_ADDRESS = -2,  /* not a decimal address, or the block leaves the memory */
    VSCONTROL_NO_VECTOR = -3,    /* the block names no vector, or the vector is null */
    VSCONTROL_HANDLER_GONE = -4, /* the vector's handler has ended or is not a handler */
    VSCONTROL_CALL_FAILED = -5,  /* the handler could not take the call (raised from itself,
                                    or no answer within 30 s) */
    VSCONTROL_BAD_ARGUMENT = -6  /* a null pointer, an unknown family, a vector out of 1..255 */
};

/* The block layouts, by game family. The library knows each family's block
 * size and where in the block the vector number lies (vscontrol_size,
 * vscontrol_vector). */
enum vscontrol_family {
    VSCONTROL_DOOM = 1,    /* DOOM, DOOM II: a 32-bit vector, then the tic command */
    VSCONTROL_HERETIC = 2, /* Heretic, Hexen: a 16-bit vector */
    VSCONTROL_DARK = 3,    /* Dark Forces: a 32-bit vector after a marker */
    VSCONTROL_BUILD = 4,   /* Build-engine games: a 16-bit vector after a marker */
    VSCONTROL_QUAKE = 5,   /* Quake: a 32-bit vector */
    VSCONTROL_DESCENT = 6  /* Descent II: the vector from the command line */
};

typedef struct vscontrol_block vscontrol_block;

/* Attaches to the machine and finds the block of `family` at the linear
 * address `address_text` (the decimal number the launcher gave). Checks
 * that the block names a vector and that the vector is set (Descent II:
 * call vscontrol_set_vector first; its vector is checked when raised).
 * On success *out holds the block; on failure *out is NULL. */
VSCONTROL_API int vscontrol_open(int family, const char* address_text, vscontrol_block** out);

/* Gives the block back; NULL is allowed. */
VSCONTROL_API void vscontrol_close(vscontrol_block* block);

/* The block's bytes in the machine's memory, read and written in place. */
VSCONTROL_API uint8_t* vscontrol_bytes(vscontrol_block* block);
VSCONTROL_API size_t vscontrol_size(const vscontrol_block* block);

/* The vector the next call raises: the one stored in the block, or the one
 * set with vscontrol_set_vector. 0 when there is none. */
VSCONTROL_API int vscontrol_vector(const vscontrol_block* block);
/* For games that get the vector on their command line (Descent II). */
VSCONTROL_API int vscontrol_set_vector(vscontrol_block* block, int vector);

/* Raises the vector once: the launcher's handler rewrites the block. */
VSCONTROL_API int vscontrol_raise(vscontrol_block* block);

/* A DOOM tic command as the block holds it after the vector number. */
typedef struct vscontrol_doom_command {
    int8_t forwardmove;
    int8_t sidemove;
    int16_t angleturn; /* 0x8000 is a half turn */
    uint8_t chatchar;
    uint8_t buttons; /* 0x01 attack, 0x02 use, 0x04 change weapon, 0x38 its slot */
} vscontrol_doom_command;

/* Raises the vector of a DOOM block and decodes the command from it. On a
 * failure *command is all zero. */
VSCONTROL_API int vscontrol_doom_poll(vscontrol_block* block, vscontrol_doom_command* command);

/* Since 1.1: the gamepad behind the driver's device, its own buttons as
 * they are, which the block's command does not carry (Start, Back, the
 * shoulders, the D-pad), for a game's menus. */
typedef struct vscontrol_pad {
    int present;      /* 1 when the device follows a gamepad; 0 and nothing held otherwise */
    uint16_t buttons; /* VSCONTROL_PAD_A ... VSCONTROL_PAD_DPAD_RIGHT, a bit a button held */
    uint16_t stick;   /* VSCONTROL_PAD_STICK_UP ...: the left stick past half its travel */
} vscontrol_pad;

#define VSCONTROL_PAD_A 0x0001
#define VSCONTROL_PAD_B 0x0002
#define VSCONTROL_PAD_X 0x0004
#define VSCONTROL_PAD_Y 0x0008
#define VSCONTROL_PAD_BACK 0x0010
#define VSCONTROL_PAD_GUIDE 0x0020
#define VSCONTROL_PAD_START 0x0040
#define VSCONTROL_PAD_LEFT_STICK 0x0080
#define VSCONTROL_PAD_RIGHT_STICK 0x0100
#define VSCONTROL_PAD_LEFT_SHOULDER 0x0200
#define VSCONTROL_PAD_RIGHT_SHOULDER 0x0400
#define VSCONTROL_PAD_DPAD_UP 0x0800
#define VSCONTROL_PAD_DPAD_DOWN 0x1000
#define VSCONTROL_PAD_DPAD_LEFT 0x2000
#define VSCONTROL_PAD_DPAD_RIGHT 0x4000

#define VSCONTROL_PAD_STICK_UP 0x0001
#define VSCONTROL_PAD_STICK_DOWN 0x0002
#define VSCONTROL_PAD_STICK_LEFT 0x0004
#define VSCONTROL_PAD_STICK_RIGHT 0x0008

/* Since 1.1: asks the driver on interrupt 0x33 of the block's machine for
 * the gamepad (its function 0x53D0); once a tic, beside the block's poll.
 * A driver without a gamepad, or one that does not know the function,
 * gives VSCONTROL_OK with present 0. On a failure *pad is all zero. */
VSCONTROL_API int vscontrol_pad_read(vscontrol_block* block, vscontrol_pad* pad);

/* A fixed English text for a result. */
VSCONTROL_API const char* vscontrol_describe(int result);
/* What the last failure of this library said in detail (the machine's own
 * reason, the address given), or "" after a success. */
VSCONTROL_API const char* vscontrol_last_error(void);

#ifdef __cplusplus
}
#endif

#endif
