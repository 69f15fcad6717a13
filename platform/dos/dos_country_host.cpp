#include "platform/dos/dos_country.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "base/text.h"

namespace platform::dos {
namespace {

using base::equals_ignoring_case;

std::optional<std::uint16_t> env_number(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    unsigned long number = std::strtoul(value, &end, 0);
    if (end == value || *end != '\0' || errno != 0 || number > 0xFFFF)
        return std::uint16_t{0};
    return static_cast<std::uint16_t>(number);
}

struct TerritoryInfo {
    const char* territory;
    std::uint16_t country;
    std::uint16_t code_page;
    const char* keyboard;  // the keyboard driver's two-letter layout code
};

// DOS country codes, the usual DOS code page and keyboard layout per
// territory. The US layout needs no keyboard driver, so its word is 0.
constexpr TerritoryInfo territories[] = {
    {"US", 1, 437, ""},     {"CA", 2, 863, "CF"},   {"GB", 44, 850, "UK"}, {"IE", 353, 850, "UK"},
    {"AU", 61, 437, ""},    {"NZ", 64, 437, ""},    {"JP", 81, 932, "JP"}, {"DE", 49, 850, "GR"},
    {"AT", 43, 850, "GR"},  {"CH", 41, 850, "SG"},  {"FR", 33, 850, "FR"}, {"BE", 32, 850, "BE"},
    {"NL", 31, 850, "NL"},  {"LU", 352, 850, "FR"}, {"IT", 39, 850, "IT"}, {"ES", 34, 850, "SP"},
    {"PT", 351, 860, "PO"}, {"BR", 55, 850, "BR"},  {"MX", 52, 850, "LA"}, {"AR", 54, 850, "LA"},
    {"DK", 45, 865, "DK"},  {"NO", 47, 865, "NO"},  {"SE", 46, 850, "SV"}, {"FI", 358, 850, "SU"},
    {"IS", 354, 861, "IS"}, {"PL", 48, 852, "PL"},  {"CZ", 42, 852, "CZ"}, {"SK", 42, 852, "SL"},
    {"HU", 36, 852, "HU"},  {"RU", 7, 866, "RU"},   {"GR", 30, 737, "GK"}, {"TR", 90, 857, "TR"},
    {"IL", 972, 862, "HE"}, {"KR", 82, 949, "KO"},  {"CN", 86, 936, "CH"}, {"TW", 886, 950, "TW"},
};

std::string locale_name() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "";
}

// The C and POSIX locales (also what an unset locale means) are the US
// conventions, so a machine without a locale gets the US country rather
// than none, and an English catalogue beats one that merely shares a code page.
bool is_posix_locale(const std::string& locale) {
    return locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
}

CountryInfo country_from_locale() {
    std::string locale = locale_name();
    if (is_posix_locale(locale))
        return {1, 437, 0};
    std::size_t underscore = locale.find('_');
    if (underscore == std::string::npos || locale.size() < underscore + 3)
        return {};
    std::string territory = locale.substr(underscore + 1, 2);
    for (const auto& entry : territories) {
        if (equals_ignoring_case(territory, entry.territory)) {
            CountryInfo info;
            info.country = entry.country;
            info.code_page = entry.code_page;
            if (entry.keyboard[0] != '\0') {
                info.keyboard = static_cast<std::uint16_t>(
                    static_cast<unsigned char>(entry.keyboard[0]) |
                    (static_cast<unsigned char>(entry.keyboard[1]) << 8));
            }
            return info;
        }
    }
    return {};
}

}  // namespace

CountryInfo country_info() {
    CountryInfo info = country_from_locale();
    if (auto value = env_number("VSDOS_COUNTRY"))
        info.country = *value;
    if (auto value = env_number("VSDOS_CODEPAGE"))
        info.code_page = *value;
    if (auto value = env_number("VSDOS_KEYBOARD"))
        info.keyboard = *value;
    return info;
}

}  // namespace platform::dos
