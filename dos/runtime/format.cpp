/*
 * Expands a printf-style format string and sends it to a FormatSink piece by piece, without a
 * buffer for the whole text. format copies plain text and parses each directive in the order
 * flags, width, precision, length and conversion. Arguments must be taken in that order too: a `*`
 * width or precision comes before the value. Numbers go through integer, which builds the digits
 * and passes them to padded, and %c and %s go to padded directly. All output passes through one
 * Writer, whose count becomes the result.
 */
#include "dos/runtime/format.h"

#include <cstdint>
#include <cstring>

namespace vs {
namespace {

enum class Length : std::uint8_t { normal, half_half, half, wide, wide_wide };

struct Directive {
    bool left = false, zero = false, plus = false, blank = false, alternate = false;
    int width = 0;
    // Differs from 0: a value of 0 prints as "0" without a precision, but as nothing with "%.0d".
    int precision = -1;  // none
    Length length = Length::normal;
};

class Writer {
  public:
    explicit Writer(FormatSink& sink) : sink_(sink) {}
    void text(const char* t, std::size_t n) {
        if (n > 0)
            sink_.put(t, n);
        count_ += static_cast<int>(n);
    }
    // A count of zero or less writes nothing, so padded need not test whether the text is already
    // wider than the width.
    void repeat(char c, int n) {
        for (; n > 0; --n) text(&c, 1);
    }
    int count() const { return count_; }

  private:
    FormatSink& sink_;
    int count_ = 0;
};

// Takes flags in any order. It runs before the width is read, so in "%08x" the 0 is a flag and the
// 8 the width.
const char* parse_flags(const char* f, Directive& directive) {
    for (;; ++f) {
        switch (*f) {
            case '-':
                directive.left = true;
                break;
            case '0':
                directive.zero = true;
                break;
            case '+':
                directive.plus = true;
                break;
            case ' ':
                directive.blank = true;
                break;
            case '#':
                directive.alternate = true;
                break;
            default:
                return f;
        }
    }
}

// Without digits the value is 0, so "%.d" means precision 0.
const char* parse_number(const char* f, int& value) {
    value = 0;
    while (*f >= '0' && *f <= '9') value = value * 10 + (*f++ - '0');
    return f;
}

const char* parse_length(const char* f, Directive& directive) {
    switch (*f) {
        case 'h':
            directive.length = f[1] == 'h' ? Length::half_half : Length::half;
            return f + (f[1] == 'h' ? 2 : 1);
        case 'l':
            directive.length = f[1] == 'l' ? Length::wide_wide : Length::wide;
            return f + (f[1] == 'l' ? 2 : 1);
        case 'z':
        case 'j':
        case 't':
            // size_t and ptrdiff_t are as wide as long on an i386; intmax_t has 64 bits.
            directive.length = *f == 'j' ? Length::wide_wide : Length::wide;
            return f + 1;
        default:
            return f;
    }
}

// Pads `body` (after `prefix`: a sign or 0x) to the width.
void padded(Writer& out, const Directive& directive, const char* prefix, const char* body,
            std::size_t length, bool zeros_allowed) {
    const std::size_t prefix_length = std::strlen(prefix);
    const int fill = directive.width - static_cast<int>(prefix_length + length);
    // The `-` flag wins over `0`: zeros after the number would change its value.
    if (directive.left) {
        out.text(prefix, prefix_length);
        out.text(body, length);
        out.repeat(' ', fill);
    } else if (directive.zero && zeros_allowed) {
        // The prefix goes before the zeros: "%06d" of -42 has a fill of 3 and gives "-00042".
        out.text(prefix, prefix_length);
        out.repeat('0', fill);
        out.text(body, length);
    } else {
        out.repeat(' ', fill);
        out.text(prefix, prefix_length);
        out.text(body, length);
    }
}

// Digits of `value` in `base`, at least `precision` of them.
void integer(Writer& out, const Directive& directive, std::uint64_t value, bool negative,
             unsigned base, bool upper) {
    const char* digit_set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // 64 bits take at most 22 octal digits and precision zeros stop at 30 digits, so 32 bytes are
    // enough.
    char digits[32];
    int n = 0;
    // Digits come out lowest first. Values that fit in 32 bits avoid the slower 64-bit division,
    // which on an i386 is a library call.
    if ((value >> 32) != 0)
        for (; value != 0; value /= base) digits[n++] = digit_set[value % base];
    else
        for (auto v = static_cast<std::uint32_t>(value); v != 0; v /= base)
            digits[n++] = digit_set[v % base];
    // The loops above give no digit for 0; this default of 1 is what makes it print as "0".
    const int precision = directive.precision < 0 ? 1 : directive.precision;
    const bool zero_value = n == 0;
    // Octal `#` asks for a leading zero, added only if the precision will not supply one: "%#o" of
    // 8 gives "010", and 0 stays "0".
    if (base == 8 && directive.alternate && precision <= n)
        digits[n++] = '0';
    while (n < precision && n < 30) digits[n++] = '0';
    char body[32];
    for (int i = 0; i < n; ++i) body[i] = digits[n - 1 - i];
    const char* prefix = negative                                           ? "-"
                         : directive.plus                                   ? "+"
                         : directive.blank                                  ? " "
                         : base == 16 && directive.alternate && !zero_value ? (upper ? "0X" : "0x")
                                                                            : "";
    // A given precision turns zero padding off: "%05.3d" of 7 gives two blanks and "007".
    padded(out, directive, prefix, body, static_cast<std::size_t>(n), directive.precision < 0);
}

// `args` is a reference so that the caller's list advances. Short and char arguments arrive as int
// and are cut back here: "%hhd" of 300 gives 44.
std::int64_t signed_argument(const Directive& directive, va_list& args) {
    switch (directive.length) {
        case Length::wide_wide:
            return va_arg(args, long long);
        case Length::wide:
            return va_arg(args, long);
        case Length::half:
            return static_cast<short>(va_arg(args, int));
        case Length::half_half:
            return static_cast<signed char>(va_arg(args, int));
        case Length::normal:
            break;
    }
    return va_arg(args, int);
}

// The cuts also drop the sign bits of a promoted argument: "%hx" of -1 gives "ffff".
std::uint64_t unsigned_argument(const Directive& directive, va_list& args) {
    switch (directive.length) {
        case Length::wide_wide:
            return va_arg(args, unsigned long long);
        case Length::wide:
            return va_arg(args, unsigned long);
        case Length::half:
            return static_cast<unsigned short>(va_arg(args, unsigned));
        case Length::half_half:
            return static_cast<unsigned char>(va_arg(args, unsigned));
        case Length::normal:
            break;
    }
    return va_arg(args, unsigned);
}

}  // namespace

int format(FormatSink& sink, const char* f, va_list args) {
    Writer out(sink);
    while (*f != 0) {
        if (*f != '%') {
            const char* next = std::strchr(f, '%');
            const std::size_t n =
                next != nullptr ? static_cast<std::size_t>(next - f) : std::strlen(f);
            out.text(f, n);
            f += n;
            continue;
        }
        // Kept so that an unknown directive can be written out as it stands.
        const char* start = f++;
        Directive directive;
        f = parse_flags(f, directive);
        if (*f == '*') {
            directive.width = va_arg(args, int);
            // A negative `*` width means the `-` flag and the positive width.
            if (directive.width < 0) {
                directive.left = true;
                directive.width = -directive.width;
            }
            ++f;
        } else {
            f = parse_number(f, directive.width);
        }
        if (*f == '.') {
            ++f;
            if (*f == '*') {
                directive.precision = va_arg(args, int);
                if (directive.precision < 0)
                    directive.precision = -1;
                ++f;
            } else {
                f = parse_number(f, directive.precision);
            }
        }
        f = parse_length(f, directive);
        const char conversion = *f;
        // A format may end inside a directive, as "50%" does. Staying on the NUL ends the loop,
        // and the default case writes the "%".
        if (conversion != 0)
            ++f;
        switch (conversion) {
            case '%':
                out.text("%", 1);
                break;
            case 'c': {
                const char c = static_cast<char>(va_arg(args, int));
                padded(out, directive, "", &c, 1, false);
                break;
            }
            case 's': {
                const char* s = va_arg(args, const char*);
                if (s == nullptr)
                    s = "(null)";
                // With a precision, strnlen reads no further than the limit, so the string then
                // needs no NUL.
                const std::size_t limit = directive.precision < 0
                                              ? static_cast<std::size_t>(-1)
                                              : static_cast<std::size_t>(directive.precision);
                padded(out, directive, "", s, strnlen(s, limit), false);
                break;
            }
            case 'd':
            case 'i': {
                const std::int64_t v = signed_argument(directive, args);
                // Negating as unsigned also covers the lowest 64-bit value, whose magnitude does
                // not fit in the signed type.
                const std::uint64_t magnitude =
                    v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
                integer(out, directive, magnitude, v < 0, 10, false);
                break;
            }
            case 'u':
            case 'o':
            case 'x':
            case 'X': {
                Directive no_sign = directive;
                no_sign.plus = no_sign.blank = false;
                const unsigned base = conversion == 'u' ? 10 : conversion == 'o' ? 8 : 16;
                integer(out, no_sign, unsigned_argument(directive, args), false, base,
                        conversion == 'X');
                break;
            }
            default:
                // No value is taken from `args` here, though a `*` before it has already taken its
                // own.
                out.text(start, static_cast<std::size_t>(f - start));
                break;
        }
    }
    return out.count();
}

}  // namespace vs
