// Start and end of a program, for both targets: static constructors, the
// arguments, main(), the exit functions and static destructors.
#include "dos/runtime/program.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "dos/runtime/far_memory.h"
#include "dos/runtime/interrupts.h"
#include "dos/runtime/runtime_internal.h"

extern "C" {
// From the linker script and start.S.
extern const char vs_null_guard[];
using StaticFunction = void (*)();
extern StaticFunction vs_init_array_start[], vs_init_array_end[];
extern StaticFunction vs_fini_array_start[], vs_fini_array_end[];

// The program's main(), reached by its symbol: C++ does not let a program
// call ::main by name.
int vs_program_main(int argc, char** argv) __asm__("main");
void* __dso_handle = &__dso_handle;
}

namespace {

// Functions registered by atexit() and __cxa_atexit(), run last first.
struct ExitFunction {
    void (*function)(void*) = nullptr;
    void* argument = nullptr;
};
std::array<ExitFunction, 64> exit_functions;
std::size_t exit_function_count = 0;
// The destructor functions not run yet; each runs once, also when a
// destructor ends the program again.
StaticFunction* fini_left = vs_fini_array_end;

void call_plain(void* function) {
    reinterpret_cast<void (*)()>(function)();
}

void run_exit_functions() {
    while (exit_function_count > 0) {
        const ExitFunction f = exit_functions[--exit_function_count];
        f.function(f.argument);
    }
    while (fini_left != vs_fini_array_start) (*--fini_left)();
}

// The EXE's first 16 bytes of data hold a pattern; a write through a null
// pointer changes it, and the end of the program reports it.
constexpr std::size_t null_guard_bytes = 16;
std::array<char, null_guard_bytes> null_guard_copy;

// Arguments: argv[0] is the program's path from its environment (DOS 3 and
// later), the others the words of the command tail, split at blanks.
constexpr std::size_t max_arguments = 40;
std::array<char, 128> program_path;
std::array<char, 128> tail_words;
std::array<char*, max_arguments + 1> argument_vector;

void read_program_path() {
    const std::uint16_t env = dos::peek16({0x2C, dos::psp_segment()});
    // The variables end with an empty one; a word count and the path follow.
    std::uint16_t end = 0;
    if (dos::peek8({0, env}) != 0) {
        while (end < 0x7FF0 && dos::peek16({end, env}) != 0) ++end;
        ++end;
    }
    const auto path_at = static_cast<std::uint16_t>(end + 3);
    std::size_t n = 0;
    for (; n + 1 < program_path.size(); ++n) {
        const std::uint8_t c = dos::peek8({static_cast<std::uint16_t>(path_at + n), env});
        if (c == 0)
            break;
        program_path[n] = static_cast<char>(c);
    }
    program_path[n] = 0;
}

int split_tail() {
    const std::uint8_t length = std::min<std::uint8_t>(dos::peek8({0x80, dos::psp_segment()}), 127);
    dos::copy_from_far(tail_words.data(), {0x81, dos::psp_segment()}, length);
    tail_words[length] = 0;
    int argc = 0;
    argument_vector[argc++] = program_path.data();
    char* p = tail_words.data();
    while (argc < static_cast<int>(max_arguments)) {
        while (*p == ' ' || *p == '\t' || *p == '\r') *p++ = 0;
        if (*p == 0)
            break;
        argument_vector[argc++] = p;
        while (*p != 0 && *p != ' ' && *p != '\t' && *p != '\r') ++p;
    }
    argument_vector[argc] = nullptr;
    return argc;
}

void report_null_writes() {
    if (!vs::has_null_guard())
        return;
    if (std::memcmp(null_guard_copy.data(), vs_null_guard, null_guard_bytes) != 0)
        vs::write_standard(2, "Null pointer assignment\n", 24);
}

}  // namespace

namespace vs {

void finish_program() {
    run_exit_functions();
    flush_standard();
    report_null_writes();
}

}  // namespace vs

extern "C" [[noreturn]] void vs_start_program(std::uint32_t psp) {
    vs::set_psp_segment(static_cast<std::uint16_t>(psp));
    std::memcpy(null_guard_copy.data(), vs_null_guard, null_guard_bytes);
    for (StaticFunction* f = vs_init_array_start; f != vs_init_array_end; ++f) (*f)();
    read_program_path();
    const int argc = split_tail();
    dos::exit_program(vs_program_main(argc, argument_vector.data()));
}

const char* vs::program_file_path() {
    return program_path.data();
}

extern "C" int __cxa_atexit(void (*function)(void*), void* argument, void*) {
    if (exit_function_count == exit_functions.size())
        return -1;
    exit_functions[exit_function_count++] = {function, argument};
    return 0;
}

extern "C" int atexit(void (*function)()) {
    return __cxa_atexit(call_plain, reinterpret_cast<void*>(function), nullptr);
}

extern "C" [[noreturn]] void exit(int status) {
    dos::exit_program(status);
}

namespace dos {

void exit_program(int status) {
    vs::finish_program();
    vs::end_process(static_cast<std::uint8_t>(status & 0xFF));
}

bool free_program_memory(std::uint16_t psp) {
    Registers env;
    env.ax = 0x4900;
    env.es = peek16({0x2C, psp});
    const bool env_freed = env.es == 0 || !call_dos(env).carry();
    Registers block;
    block.ax = 0x4900;
    block.es = psp;
    return !call_dos(block).carry() && env_freed;
}

}  // namespace dos
