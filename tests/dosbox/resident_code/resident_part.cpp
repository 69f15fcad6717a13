#include "tests/dosbox/resident_code/parts.h"

int ResidentPoll::poll(int value) {
    return resident_work(value) + 1;
}

#ifdef VS_RESIDENT_TABLE_OUT
// Called through: the table holds code that is not resident.
int (*work_table[])(int) = {other_work, other_work};
#endif

int resident_work(int value) {
#if defined VS_RESIDENT_CALLS_OUT
    return other_work(value) * 3;
#elif defined VS_RESIDENT_TABLE_OUT
    return work_table[value & 1](value) * 3;
#else
    return value * 3;
#endif
}
