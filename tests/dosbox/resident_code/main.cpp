/*
 * Sends argc through both poll overrides and returns their sum.
 */
#include "tests/dosbox/resident_code/parts.h"

int main(int argc, char**) {
    ResidentPoll resident;
    OtherPoll other;
    return call_poll(resident, argc) + call_poll(other, argc);
}
