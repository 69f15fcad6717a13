// The printf cases FORMAT.EXE prints in DOSBox and the host test prints
// with the host's printf: the two outputs must be the same.
#pragma once

#include <cstddef>
#include <cstdint>

namespace format_cases {

// The C type of a case's arguments.
enum class Kind : std::uint8_t {
    none,
    integer,
    unsigned_integer,
    long_integer,
    unsigned_long,
    long_long,
    unsigned_long_long,
    size,
    character,
    text,
    star_integer,  // a width or precision, then an int
    star_text,     // a width or precision, then a string
    three_integers,
};

// The one number field carries the values of all the integer kinds, and apply() narrows it to the
// type the format reads. Fields a case leaves out keep their defaults, so a text case still has to
// write a 0 for number to reach text.
struct Case {
    const char* format;
    Kind kind;
    // Holds the value before conversion: -1 under unsigned_long_long reaches print as
    // 18446744073709551615.
    long long number = 0;
    const char* text = nullptr;
    // Passed where the format has its asterisk; three_integers uses it as the second number
    // instead.
    int star = 0;
};

// The smallest int is written -2147483647 - 1 because 2147483648 does not fit a 32-bit int, and
// the minus sign is applied only after the literal has its type.
inline constexpr Case cases[] = {
    {"%d", Kind::integer, 0},
    {"%d", Kind::integer, -1},
    {"%d", Kind::integer, 2147483647},
    {"%d", Kind::integer, -2147483647 - 1},
    {"%i", Kind::integer, 12345},
    {"[%5d]", Kind::integer, 42},
    {"[%-5d]", Kind::integer, 42},
    {"[%05d]", Kind::integer, -42},
    {"[%-05d]", Kind::integer, 42},
    {"%+d % d", Kind::integer, 7},
    {"[%.3d]", Kind::integer, 5},
    {"[%8.3d]", Kind::integer, -5},
    {"[%08.3d]", Kind::integer, 5},
    {"[%.0d]", Kind::integer, 0},
    {"%u", Kind::unsigned_integer, 4294967295},
    {"%x %X", Kind::unsigned_integer, 0xBEEF},
    {"[%08x]", Kind::unsigned_integer, 0x1234},
    {"%#x", Kind::unsigned_integer, 255},
    {"%#X", Kind::unsigned_integer, 0},
    {"%o %#o", Kind::unsigned_integer, 8},
    {"%lu", Kind::unsigned_long, 4000000000},
    {"%ld", Kind::long_integer, -2147483647 - 1},
    {"[%12ld]", Kind::long_integer, 100000},
    {"%lx", Kind::unsigned_long, 0xDEADBEEF},
    {"%lld", Kind::long_long, -9223372036854775807 - 1},
    {"%lld", Kind::long_long, 1234567890123456789},
    {"%llu", Kind::unsigned_long_long, -1},
    {"%llx", Kind::unsigned_long_long, 0x123456789ABCDEF0},
    {"%hd", Kind::integer, 70000},
    {"%hhu", Kind::integer, 300},
    {"%zu", Kind::size, 65535},
    {"%c", Kind::character, 'A'},
    {"[%3c][%-3c]", Kind::character, 'B'},
    {"%s", Kind::text, 0, "text"},
    {"[%s]", Kind::text, 0, ""},
    {"[%10s]", Kind::text, 0, "right"},
    {"[%-10s]", Kind::text, 0, "left"},
    {"[%.3s]", Kind::text, 0, "abcdef"},
    {"[%.*s]", Kind::star_text, 0, "xyz", 2},
    {"[%.*s]", Kind::star_text, 0, "xyz", 0},
    {"[%*s]", Kind::star_text, 0, "ab", 5},
    {"[%*d]", Kind::star_integer, 99, nullptr, 6},
    {"[%*d]", Kind::star_integer, 1, nullptr, -4},
    {"[%-*d]", Kind::star_integer, 1, nullptr, 4},
    {"100%%", Kind::none},
    {"%2i@%6i= %6i&", Kind::three_integers, 7, nullptr, -4096},
    {"a line\nand another", Kind::none},
};

// Calls print(format, arguments...) with the arguments of the case's kind.
template <typename Print>
int apply(const Case& c, Print&& print) {
    const int n = static_cast<int>(c.number);
    switch (c.kind) {
        case Kind::none:
            return print(c.format, 0);  // an argument keeps -Wformat-security quiet
        case Kind::integer:
            // The value goes in twice for formats with two conversions, such as "%+d % d", which
            // gives "+7  7". Formats with one conversion ignore the surplus argument, as printf
            // allows.
            return print(c.format, n, n);
        case Kind::unsigned_integer: {
            const auto u = static_cast<unsigned>(c.number);
            return print(c.format, u, u);
        }
        case Kind::long_integer:
            // The long and unsigned long cases stay within 32 bits, so the text is the same
            // whether long has four or eight bytes.
            return print(c.format, static_cast<long>(c.number));
        case Kind::unsigned_long:
            return print(c.format, static_cast<unsigned long>(c.number));
        case Kind::long_long:
            return print(c.format, c.number);
        case Kind::unsigned_long_long:
            return print(c.format, static_cast<unsigned long long>(c.number));
        case Kind::size:
            // 65535 fits even a 16-bit size_t.
            return print(c.format, static_cast<std::size_t>(c.number));
        case Kind::character:
            return print(c.format, n, n);
        case Kind::text:
            return print(c.format, c.text);
        case Kind::star_integer:
            // A negative star asks for left alignment: -4 with the number 1 prints "[1   ]", the
            // same as "%-*d" with 4.
            return print(c.format, c.star, n);
        case Kind::star_text:
            // The star is a precision or a width as the format says: 2 with "[%.*s]" cuts "xyz" to
            // "[xy]", 5 with "[%*s]" pads "ab" to "[   ab]".
            return print(c.format, c.star, c.text);
        case Kind::three_integers:
            // With number 7 and star -4096 the three values are 7, -4096 and -7.
            return print(c.format, n, c.star, -n);
    }
    // Reached only by a kind outside the enumerators, since each case above returns.
    return -1;
}

}  // namespace format_cases
