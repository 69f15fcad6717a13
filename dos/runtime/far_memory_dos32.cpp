// Real-mode addresses on the 32-bit target: conventional memory lies below
// the XMS block the flat segments start at, reached by wrap-around; call
// data in the transfer buffer.
#include "dos/runtime/far_memory.h"

#include <cstring>

#include "dos/runtime/call_data.h"

#include "dos/runtime/protected_mode.h"
#include "dos/runtime/stub_call_dos32.h"

namespace dos {

std::byte* physical_memory(std::uint32_t linear) {
    const std::uint32_t base = vs::stub_object<std::uint32_t>(vs_stub_block_base);
    return reinterpret_cast<std::byte*>(static_cast<std::uintptr_t>(linear - base));
}

TransferBuffer transfer_buffer() {
    const std::uint16_t segment = vs::stub_object<std::uint16_t>(vs_stub_transfer_segment);
    return {physical_memory(std::uint32_t{segment} << 4), segment,
            reinterpret_cast<std::uintptr_t>(vs_transfer_bytes)};
}

LastingMemory lasting_memory() {
    const auto segment =
        static_cast<std::uint16_t>(vs::stub_object<std::uint32_t>(vs_stub_linear) >> 4);
    const FarPointer at{
        static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(vs_stub_lasting)), segment};
    return {physical_memory(at), at, 64};
}

std::size_t CallData::max_bytes() {
    return transfer_buffer().bytes;
}

CallData::CallData(const void* object, std::size_t bytes, std::size_t offset) {
    const TransferBuffer buffer = transfer_buffer();
    std::memcpy(buffer.data + offset, object, bytes);
    address_ = buffer.address(offset);
}

void CallData::copy_back(void* object, std::size_t bytes) const {
    std::memcpy(object, physical_memory(address_), bytes);
}

std::uint8_t peek8(FarPointer at) {
    return *reinterpret_cast<volatile std::uint8_t*>(physical_memory(at));
}

std::uint16_t peek16(FarPointer at) {
    const auto* p = reinterpret_cast<volatile std::uint8_t*>(physical_memory(at));
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void poke8(FarPointer at, std::uint8_t value) {
    *reinterpret_cast<volatile std::uint8_t*>(physical_memory(at)) = value;
}

void poke16(FarPointer at, std::uint16_t value) {
    auto* p = reinterpret_cast<volatile std::uint8_t*>(physical_memory(at));
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

void copy_from_far(void* to, FarPointer from, std::size_t bytes) {
    const auto* in = reinterpret_cast<const volatile std::uint8_t*>(physical_memory(from));
    auto* out = static_cast<std::uint8_t*>(to);
    for (std::size_t i = 0; i < bytes; ++i) out[i] = in[i];
}

void copy_to_far(FarPointer to, const void* from, std::size_t bytes) {
    auto* out = reinterpret_cast<volatile std::uint8_t*>(physical_memory(to));
    const auto* in = static_cast<const std::uint8_t*>(from);
    for (std::size_t i = 0; i < bytes; ++i) out[i] = in[i];
}

}  // namespace dos
