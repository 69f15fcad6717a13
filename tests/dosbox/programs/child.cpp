// A .COM child for EXECTEST.EXE: prints its arguments and its memory
// model and ends with the status its first argument names.
#include <cstdio>

#include "dos/runtime/program.h"

int main(int argc, char** argv) {
    const bool tiny =
        dos::code_segment() == dos::data_segment() && dos::data_segment() == dos::psp_segment();
    std::printf("child: %d arguments, %s model\n", argc - 1, tiny ? "tiny" : "other");
    for (int i = 1; i < argc; ++i) std::printf("child: [%s]\n", argv[i]);
    int status = 0;
    for (const char* p = argc > 1 ? argv[1] : ""; *p >= '0' && *p <= '9'; ++p)
        status = status * 10 + (*p - '0');
    return status;
}
