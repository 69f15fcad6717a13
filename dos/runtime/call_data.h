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

#ifndef VS_DOS32
// The 16-bit target passes the object in place, at no cost: all inline.
inline std::size_t CallData::max_bytes() {
    return 0xFFFF;
}

inline CallData::CallData(const void* object, std::size_t, std::size_t) {
    std::uint16_t data_segment;
    asm("movw %%ds, %0" : "=r"(data_segment));
    address_ = {static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(object)), data_segment};
}

inline void CallData::copy_back(void*, std::size_t) const {}
#endif

}  // namespace dos
