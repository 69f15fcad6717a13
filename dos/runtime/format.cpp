#include "dos/runtime/format.h"

#include <cstdint>
#include <cstring>

namespace vs {
namespace {

enum class Length : std::uint8_t { normal, half_half, half, wide, wide_wide };

struct Spec {
    bool left = false, zero = false, plus = false, blank = false, alternate = false;
    int width = 0;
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
    void repeat(char c, int n) {
        for (; n > 0; --n) text(&c, 1);
    }
    int count() const { return count_; }

  private:
    FormatSink& sink_;
    int count_ = 0;
};

const char* parse_flags(const char* f, Spec& spec) {
    for (;; ++f) {
        switch (*f) {
            case '-':
                spec.left = true;
                break;
            case '0':
                spec.zero = true;
                break;
            case '+':
                spec.plus = true;
                break;
            case ' ':
                spec.blank = true;
                break;
            case '#':
                spec.alternate = true;
                break;
            default:
                return f;
        }
    }
}

const char* parse_number(const char* f, int& value) {
    value = 0;
    while (*f >= '0' && *f <= '9') value = value * 10 + (*f++ - '0');
    return f;
}

const char* parse_length(const char* f, Spec& spec) {
    switch (*f) {
        case 'h':
            spec.length = f[1] == 'h' ? Length::half_half : Length::half;
            return f + (f[1] == 'h' ? 2 : 1);
        case 'l':
            spec.length = f[1] == 'l' ? Length::wide_wide : Length::wide;
            return f + (f[1] == 'l' ? 2 : 1);
        case 'z':
        case 'j':
        case 't':
            spec.length = *f == 'j' ? Length::wide_wide : Length::wide;
            return f + 1;
        default:
            return f;
    }
}

// Pads `body` (after `prefix`: a sign or 0x) to the width.
void padded(Writer& out, const Spec& spec, const char* prefix, const char* body, std::size_t length,
            bool zeros_allowed) {
    const std::size_t prefix_length = std::strlen(prefix);
    const int fill = spec.width - static_cast<int>(prefix_length + length);
    if (spec.left) {
        out.text(prefix, prefix_length);
        out.text(body, length);
        out.repeat(' ', fill);
    } else if (spec.zero && zeros_allowed) {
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
void integer(Writer& out, const Spec& spec, std::uint64_t value, bool negative, unsigned base,
             bool upper) {
    const char* digit_set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char digits[32];
    int n = 0;
    if ((value >> 32) != 0) {
        for (; value != 0; value /= base) digits[n++] = digit_set[value % base];
    } else {
        for (auto v = static_cast<std::uint32_t>(value); v != 0; v /= base)
            digits[n++] = digit_set[v % base];
    }
    const int precision = spec.precision < 0 ? 1 : spec.precision;
    const bool zero_value = n == 0;
    if (base == 8 && spec.alternate && precision <= n)
        digits[n++] = '0';
    while (n < precision && n < 30) digits[n++] = '0';
    char body[32];
    for (int i = 0; i < n; ++i) body[i] = digits[n - 1 - i];
    const char* prefix = negative                                      ? "-"
                         : spec.plus                                   ? "+"
                         : spec.blank                                  ? " "
                         : base == 16 && spec.alternate && !zero_value ? (upper ? "0X" : "0x")
                                                                       : "";
    padded(out, spec, prefix, body, static_cast<std::size_t>(n), spec.precision < 0);
}

std::int64_t signed_argument(const Spec& spec, va_list& args) {
    switch (spec.length) {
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

std::uint64_t unsigned_argument(const Spec& spec, va_list& args) {
    switch (spec.length) {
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
        const char* start = f++;
        Spec spec;
        f = parse_flags(f, spec);
        if (*f == '*') {
            spec.width = va_arg(args, int);
            if (spec.width < 0) {
                spec.left = true;
                spec.width = -spec.width;
            }
            ++f;
        } else {
            f = parse_number(f, spec.width);
        }
        if (*f == '.') {
            ++f;
            if (*f == '*') {
                spec.precision = va_arg(args, int);
                if (spec.precision < 0)
                    spec.precision = -1;
                ++f;
            } else {
                f = parse_number(f, spec.precision);
            }
        }
        f = parse_length(f, spec);
        const char conversion = *f;
        if (conversion != 0)
            ++f;
        switch (conversion) {
            case '%':
                out.text("%", 1);
                break;
            case 'c': {
                const char c = static_cast<char>(va_arg(args, int));
                padded(out, spec, "", &c, 1, false);
                break;
            }
            case 's': {
                const char* s = va_arg(args, const char*);
                if (s == nullptr)
                    s = "(null)";
                const std::size_t limit = spec.precision < 0
                                              ? static_cast<std::size_t>(-1)
                                              : static_cast<std::size_t>(spec.precision);
                padded(out, spec, "", s, strnlen(s, limit), false);
                break;
            }
            case 'd':
            case 'i': {
                const std::int64_t v = signed_argument(spec, args);
                const std::uint64_t magnitude =
                    v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
                integer(out, spec, magnitude, v < 0, 10, false);
                break;
            }
            case 'u':
            case 'o':
            case 'x':
            case 'X': {
                Spec no_sign = spec;
                no_sign.plus = no_sign.blank = false;
                const unsigned base = conversion == 'u' ? 10 : conversion == 'o' ? 8 : 16;
                integer(out, no_sign, unsigned_argument(spec, args), false, base,
                        conversion == 'X');
                break;
            }
            default:
                out.text(start, static_cast<std::size_t>(f - start));
                break;
        }
    }
    return out.count();
}

}  // namespace vs
