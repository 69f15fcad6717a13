// The C library's memory and string functions. This file does not include
// <cstring>: its C++ overloads of strchr and the like would clash with the
// C definitions here. The runtime is built with -fno-builtin and
// -fno-tree-loop-distribute-patterns so that these loops stay loops
// instead of becoming calls to themselves.
#include <cstddef>

using std::size_t;

extern "C" {

// Copies upwards from the first byte, so a destination that starts inside the source would read
// bytes already overwritten; memmove handles that case.
void* memcpy(void* to, const void* from, size_t n) {
    auto* d = static_cast<unsigned char*>(to);
    const auto* s = static_cast<const unsigned char*>(from);
    while (n-- > 0) *d++ = *s++;
    return to;
}

void* memmove(void* to, const void* from, size_t n) {
    auto* d = static_cast<unsigned char*>(to);
    const auto* s = static_cast<const unsigned char*>(from);
    // Upward copying works when the destination starts before the source or past its end.
    // Otherwise the copy runs from the last byte down: moving 4 bytes from offset 0 to offset 2
    // writes offsets 5 and 4 first, so bytes 2 and 3 are read before they are replaced.
    if (d < s || d >= s + n)
        while (n-- > 0) *d++ = *s++;
    else
        while (n-- > 0) d[n] = s[n];
    return to;
}

void* memset(void* to, int value, size_t n) {
    auto* d = static_cast<unsigned char*>(to);
    while (n-- > 0) *d++ = static_cast<unsigned char>(value);
    return to;
}

// Bytes compare as unsigned, so 0x80 ranks above 0x7F. A length of 0 compares equal.
int memcmp(const void* a, const void* b, size_t n) {
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    for (; n > 0; --n, ++x, ++y)
        if (*x != *y)
            return *x < *y ? -1 : 1;
    return 0;
}

void* memchr(const void* from, int value, size_t n) {
    const auto* s = static_cast<const unsigned char*>(from);
    for (; n > 0; --n, ++s)
        if (*s == static_cast<unsigned char>(value))
            return const_cast<unsigned char*>(s);
    return nullptr;
}

size_t strlen(const char* s) {
    size_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}

// The limit is tested before the byte is read, so text without a terminator is not read past it.
size_t strnlen(const char* s, size_t limit) {
    size_t n = 0;
    while (n < limit && s[n] != 0) ++n;
    return n;
}

int strncmp(const char* a, const char* b, size_t n) {
    for (; n > 0; --n, ++a, ++b) {
        const auto x = static_cast<unsigned char>(*a);
        const auto y = static_cast<unsigned char>(*b);
        if (x != y)
            return x < y ? -1 : 1;
        // Both strings end here, since x equals y; going on would read past their terminators.
        if (x == 0)
            return 0;
    }
    return 0;
}

int strcmp(const char* a, const char* b) {
    // The largest size_t serves as no limit, so the terminator or a difference ends the
    // comparison.
    return strncmp(a, b, static_cast<size_t>(-1));
}

char* strcpy(char* to, const char* from) {
    char* d = to;
    while ((*d++ = *from++) != 0) {
    }
    return to;
}

// Fills exactly n bytes: "ab" with n 4 gives two letters and two zeros. A source of n or more
// characters leaves no terminator.
char* strncpy(char* to, const char* from, size_t n) {
    size_t i = 0;
    for (; i < n && from[i] != 0; ++i) to[i] = from[i];
    for (; i < n; ++i) to[i] = 0;
    return to;
}

char* strcat(char* to, const char* from) {
    strcpy(to + strlen(to), from);
    return to;
}

char* strchr(const char* s, int c) {
    for (;; ++s) {
        // Tested before the end check, so searching for 0 finds the terminator itself; strrchr
        // keeps the same order.
        if (*s == static_cast<char>(c))
            return const_cast<char*>(s);
        if (*s == 0)
            return nullptr;
    }
}

char* strrchr(const char* s, int c) {
    const char* found = nullptr;
    for (;; ++s) {
        if (*s == static_cast<char>(c))
            found = s;
        if (*s == 0)
            return const_cast<char*>(found);
    }
}

// An empty needle matches at once and returns the haystack. Near the end, strncmp stops at the
// haystack's terminator, so no byte beyond it is read.
char* strstr(const char* haystack, const char* needle) {
    const size_t n = strlen(needle);
    for (;; ++haystack) {
        if (strncmp(haystack, needle, n) == 0)
            return const_cast<char*>(haystack);
        if (*haystack == 0)
            return nullptr;
    }
}

}  // extern "C"
