// HELLO32: the 32-bit target's smallest program: a line on standard output,
// its arguments, and the status its first argument names.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    std::printf("hello from protected mode\n");
    for (int i = 1; i < argc; ++i) std::printf("[%s]\n", argv[i]);
    int status = 0;
    for (const char* p = argc > 1 ? argv[1] : ""; *p >= '0' && *p <= '9'; ++p)
        status = status * 10 + (*p - '0');
    return status;
}
