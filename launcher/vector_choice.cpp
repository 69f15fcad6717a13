#include "launcher/vector_choice.h"

#include "base/text.h"
#include "device/driver.h"

namespace launcher {

int vector_option(std::span<const std::string> args) {
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (!base::equals_ignoring_case(args[i], "-vector"))
            continue;
        const int number = i + 1 < args.size() ? base::parse_decimal16(args[i + 1]) : 0;
        // The vector table has 256 entries and 0 means "none"; the driver's
        // own interrupt is no vector to hook.
        return (number >= 1 && number <= 255 && number != base::driver::vector) ? number : 0;
    }
    return 0;
}

int find_free_vector(std::span<const std::string> args,
                     const std::function<bool(int vector)>& is_free) {
    if (const int given = vector_option(args); given != 0)
        return given;
    for (int vector = first_scanned_vector; vector <= last_scanned_vector; ++vector)
        if (is_free(vector))
            return vector;
    return 0;
}

}  // namespace launcher
