#include "tests/dosbox/resident_code/parts.h"

int ResidentPoll::poll(int value) {
    return resident_work(value) + 1;
}

int resident_work(int value) {
#ifdef VS_RESIDENT_CALLS_OUT
    return other_work(value) * 3;
#else
    return value * 3;
#endif
}
