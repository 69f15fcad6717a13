/*
 * Picks a target character set from the locale and from whether standard output is a terminal,
 * then passes the text through iconv. When no conversion is wanted, iconv lacks the pair of
 * character sets or a byte has no counterpart, console_text gives back the bytes it was given.
 * Nothing is kept between calls, so a changed locale variable counts from the next call.
 */
#include "platform/dos/console_charset.h"

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace platform::dos {
namespace {

std::string ctype_locale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset: LC_ALL="" with LANG=de_DE.UTF-8 gives the value of
        // LANG.
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "";
}

// "de_DE.UTF-8@euro" gives "UTF-8"; "" when the name carries none.
std::string charset_of(const std::string& locale) {
    const std::size_t dot = locale.find('.');
    if (dot == std::string::npos)
        return "";
    // Without an '@' the count is computed from npos and runs far past the text; substr cuts it at
    // the end.
    return locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
}

bool is_utf8(std::string charset) {
    std::erase(charset, '-');
    std::transform(charset.begin(), charset.end(), charset.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    });
    return charset == "UTF8";
}

// The C and POSIX locales keep the bytes; C.UTF-8 is a UTF-8 locale.
bool is_posix(const std::string& locale) {
    return locale.empty() || locale == "C" || locale == "POSIX" ||
           (locale.starts_with("C.") && !is_utf8(charset_of(locale)));
}

// The conversion, or "" to keep the bytes.
std::string target_charset() {
    const std::string locale = ctype_locale();
    if (is_posix(locale))
        return "";
    const std::string charset = charset_of(locale);
    if (is_utf8(charset))
        return "UTF-8";
    // A locale that names no character set, such as de_DE, is taken as UTF-8, but only on a
    // terminal.
    if (isatty(STDOUT_FILENO) == 1)
        return charset.empty() ? "UTF-8" : charset;
    return "";
}

bool all_ascii(std::string_view text) {
    return std::all_of(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

class Conversion {
  public:
    Conversion(const std::string& to, const std::string& from)
        : handle_(iconv_open(to.c_str(), from.c_str())) {}
    // A copy would close the same iconv handle a second time.
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;
    ~Conversion() {
        if (usable())
            iconv_close(handle_);
    }
    bool usable() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Nothing when a byte cannot be converted.
    bool convert(std::string_view text, std::string& out) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        std::string input(text);
        // Four bytes for each input byte hold any UTF-8 character: 10 bytes of text get 48. Should
        // a target need more, iconv fails and the caller keeps the original text.
        out.assign(text.size() * 4 + 8, '\0');
        char* in = input.data();
        std::size_t in_left = input.size();
        char* to = out.data();
        std::size_t out_left = out.size();
        if (iconv(handle_, &in, &in_left, &to, &out_left) == static_cast<std::size_t>(-1))
            return false;
        out.resize(out.size() - out_left);
        return true;
    }

  private:
    iconv_t handle_;
};

}  // namespace

std::string console_text(std::string_view text, std::uint16_t code_page) {
    if (all_ascii(text))
        return std::string(text);
    const std::string target = target_charset();
    if (target.empty())
        return std::string(text);
    Conversion conversion(target, "CP" + std::to_string(code_page == 0 ? 437 : code_page));
    std::string converted;
    if (!conversion.usable() || !conversion.convert(text, converted))
        return std::string(text);
    return converted;
}

}  // namespace platform::dos
