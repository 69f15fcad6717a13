// What the compiler and libstdc++'s headers call on their own: the ends of
// impossible states (a pure virtual call, an exception that cannot be thrown
// with exceptions off, abort) and errno.
#include <bits/functexcept.h>

#include <cstdlib>
#include <cstring>

#include "dos/runtime/program.h"
#include "dos/runtime/runtime_internal.h"

namespace vs {

void fatal_error(const char* message) {
    flush_standard();
    write_standard(2, "Abnormal program termination: ", 30);
    write_standard(2, message, std::strlen(message));
    write_standard(2, "\n", 1);
    dos::exit_program(3);
}

}  // namespace vs

extern "C" {

[[noreturn]] void abort() noexcept {
    vs::fatal_error("abort");
}

[[noreturn]] void __cxa_pure_virtual() {
    vs::fatal_error("pure virtual function called");
}
[[noreturn]] void __cxa_deleted_virtual() {
    vs::fatal_error("deleted virtual function called");
}

[[noreturn]] void __assert_fail(const char* assertion, const char*, unsigned int,
                                const char*) noexcept {
    vs::fatal_error(assertion);
}

int* __errno_location() noexcept {
    static int error_number = 0;
    return &error_number;
}

}  // extern "C"

// libstdc++ reports a broken precondition through these; without exceptions
// the program ends with what it would have thrown.
namespace std {

void __throw_bad_exception() {
    vs::fatal_error("bad exception");
}
void __throw_bad_alloc() {
    vs::fatal_error("Out of memory");
}
void __throw_bad_array_new_length() {
    vs::fatal_error("bad array new length");
}
void __throw_bad_cast() {
    vs::fatal_error("bad cast");
}
void __throw_bad_typeid() {
    vs::fatal_error("bad typeid");
}
void __throw_logic_error(const char* what) {
    vs::fatal_error(what);
}
void __throw_domain_error(const char* what) {
    vs::fatal_error(what);
}
void __throw_invalid_argument(const char* what) {
    vs::fatal_error(what);
}
void __throw_length_error(const char* what) {
    vs::fatal_error(what);
}
void __throw_out_of_range(const char* what) {
    vs::fatal_error(what);
}
void __throw_out_of_range_fmt(const char* what, ...) {
    vs::fatal_error(what);
}
void __throw_runtime_error(const char* what) {
    vs::fatal_error(what);
}
void __throw_range_error(const char* what) {
    vs::fatal_error(what);
}
void __throw_overflow_error(const char* what) {
    vs::fatal_error(what);
}
void __throw_underflow_error(const char* what) {
    vs::fatal_error(what);
}
void __throw_bad_function_call() {
    vs::fatal_error("bad function call");
}

}  // namespace std
