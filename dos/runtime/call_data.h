// Data a DOS or BIOS call reads or writes at a real-mode address, the same
// for both targets: on the 16-bit target the object itself in the data
// segment; on the 32-bit target a copy at `offset` in the transfer buffer
// (protected_mode.h), filled from the object and copied back on request.
// Calls that take two buffers give them different offsets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dos/runtime/registers.h"

namespace dos {

class CallData {
  public:
    // The most bytes one CallData holds (from offset 0).
    static std::size_t max_bytes();

    // `bytes` of `object` (at most max_bytes() - offset) for a call.
    CallData(const void* object, std::size_t bytes, std::size_t offset = 0);

    FarPointer address() const { return address_; }
    // Copies what the call left there back into `object`, `bytes` of it.
    void copy_back(void* object, std::size_t bytes) const;

  private:
    FarPointer address_;
};

}  // namespace dos
