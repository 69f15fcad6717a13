// The resident part of the split .COM programs: one that stays within its
// part, one that calls the transient part (VS_CALLS_TRANSIENT) and one over
// its limit (VS_RESIDENT_TOO_LARGE).
int transient_value();

#if defined(VS_CALLS_TRANSIENT)
int resident_value() {
    return transient_value();
}
#elif defined(VS_RESIDENT_TOO_LARGE)
volatile char resident_table[13000];
int resident_value() {
    return resident_table[12];
}
#else
int resident_value() {
    return 1;
}
#endif
