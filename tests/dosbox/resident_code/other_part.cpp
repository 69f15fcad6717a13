/*
 * Supplies code outside the resident part, including the shared virtual call.
 */
#include "tests/dosbox/resident_code/parts.h"

int OtherPoll::poll(int value) {
    return other_work(value) - 1;
}

int other_work(int value) {
    return value * 5;
}

int call_poll(Poll& poll, int value) {
    return poll.poll(value);
}
