// The clock of the debug records: milliseconds since it was made.
#pragma once

#include <chrono>

#include "vsrun/run_handler.h"

namespace vsrun {

class SteadyClock final : public Clock {
  public:
    std::int32_t elapsed_ms() override {
        const auto elapsed = std::chrono::steady_clock::now() - start_;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
        return static_cast<std::int32_t>(ms);  // wraps after 24 days, as a 32-bit stamp does
    }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace vsrun
