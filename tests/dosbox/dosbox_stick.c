/* A scripted joystick for DOSBox, loaded with LD_PRELOAD: the SDL 1.2
 * joystick functions DOSBox imports, and nothing else of SDL, answer from a
 * script instead of a host device, so that a test drives DOSBox's emulated
 * gameport on the path a real gamepad takes.
 *
 * DOSBOX_STICK_SCRIPT names the script: one line a state,
 *   <ms> <axis0> <axis1> <axis2> <axis3> <buttons> [<hat>]
 * the time since DOSBox first asked for joysticks, four SDL axis values
 * (-32768 to 32767), the buttons as a mask (bit n: button n, C notation:
 * 0x5) and the hat as SDL's hat bits (1 up, 2 right, 4 down, 8 left). A
 * state holds from its time until the next line's; lines starting with '#'
 * are comments. Without the variable, or with a file that cannot be read,
 * there is no joystick. When DOSBOX_STICK_START names a file, the time
 * starts once that file exists (a DOS program's batch file creates it), the
 * first state holding until then. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { axis_count = 4, button_count = 8, hat_count = 1, max_states = 256 };

struct StickState {
    long at_ms;
    int16_t axes[axis_count];
    unsigned buttons;
    unsigned hat;
};

static struct StickState states[max_states];
static int state_count = -1; /* -1: the script is not read yet */
static struct timespec started;
static int stick_handle;       /* the address handed out as the open joystick */
static const char* start_path; /* the time starts once it exists; NULL: at once */

static long clamp_axis(long value) {
    return value < -32768 ? -32768 : value > 32767 ? 32767 : value;
}

static void read_script(void) {
    state_count = 0;
    clock_gettime(CLOCK_MONOTONIC, &started);
    start_path = getenv("DOSBOX_STICK_START");
    const char* path = getenv("DOSBOX_STICK_SCRIPT");
    FILE* file = path != NULL ? fopen(path, "r") : NULL;
    if (file == NULL)
        return;
    char line[256];
    while (state_count < max_states && fgets(line, sizeof line, file) != NULL) {
        long at = 0, a[axis_count] = {0};
        int buttons = 0, hat = 0;
        if (line[0] == '#')
            continue;
        const int got = sscanf(line, "%ld %ld %ld %ld %ld %i %i", &at, &a[0], &a[1], &a[2], &a[3],
                               &buttons, &hat);
        if (got < 6)
            continue;
        struct StickState* state = &states[state_count++];
        state->at_ms = at;
        for (int i = 0; i < axis_count; ++i) state->axes[i] = (int16_t)clamp_axis(a[i]);
        state->buttons = (unsigned)buttons;
        state->hat = got == 7 ? (unsigned)hat : 0;
    }
    fclose(file);
}

static int stick_count(void) {
    if (state_count < 0)
        read_script();
    return state_count > 0 ? 1 : 0;
}

/* The state the script gives now. */
static const struct StickState* current(void) {
    static const struct StickState rest;
    if (stick_count() == 0)
        return &rest;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (start_path != NULL) {
        if (access(start_path, F_OK) != 0)
            return &states[0];
        started = now;
        start_path = NULL;
    }
    const long elapsed_ms =
        (long)(now.tv_sec - started.tv_sec) * 1000 + (now.tv_nsec - started.tv_nsec) / 1000000;
    int i = 0;
    while (i + 1 < state_count && states[i + 1].at_ms <= elapsed_ms) ++i;
    return &states[i];
}

int SDL_NumJoysticks(void) {
    return stick_count();
}

const char* SDL_JoystickName(int index) {
    return index == 0 && stick_count() > 0 ? "Scripted test stick" : NULL;
}

void* SDL_JoystickOpen(int index) {
    return index == 0 && stick_count() > 0 ? &stick_handle : NULL;
}

void SDL_JoystickClose(void* stick) {
    (void)stick;
}

int SDL_JoystickNumAxes(void* stick) {
    return stick != NULL ? axis_count : -1;
}

int SDL_JoystickNumButtons(void* stick) {
    return stick != NULL ? button_count : -1;
}

int SDL_JoystickNumHats(void* stick) {
    return stick != NULL ? hat_count : -1;
}

int SDL_JoystickNumBalls(void* stick) {
    return stick != NULL ? 0 : -1;
}

void SDL_JoystickUpdate(void) {}

/* No joystick events: DOSBox polls the stick. SDL_QUERY (-1) asks. */
int SDL_JoystickEventState(int state) {
    return state < 0 ? 0 : state;
}

int16_t SDL_JoystickGetAxis(void* stick, int axis) {
    if (stick == NULL || axis < 0 || axis >= axis_count)
        return 0;
    return current()->axes[axis];
}

uint8_t SDL_JoystickGetButton(void* stick, int button) {
    if (stick == NULL || button < 0 || button >= button_count)
        return 0;
    return (uint8_t)((current()->buttons >> button) & 1u);
}

uint8_t SDL_JoystickGetHat(void* stick, int hat) {
    if (stick == NULL || hat < 0 || hat >= hat_count)
        return 0;
    return (uint8_t)current()->hat;
}
