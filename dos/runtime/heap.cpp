// The heap: the data segment's free space (after the stack in an .EXE,
// between the BSS and the stack in a .COM), as a list of blocks in address
// order. Each block starts with a 32-bit header holding its size (header
// included, a multiple of 8) and a used bit; payloads are 8-byte aligned.
// Allocation takes the first free block that fits, joining free neighbours
// on the way, and splits off the rest. The heap's end can be lowered to its
// high-water mark while DOS has the memory above, and raised again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "dos/runtime/runtime_internal.h"

extern "C" std::byte vs_heap_start[], vs_heap_end[];

namespace {

constexpr std::uint32_t used_bit = 1;
constexpr std::size_t header_bytes = 4;
constexpr std::size_t granule = 8;

std::uint32_t header(const std::byte* block) {
    std::uint32_t h;
    __builtin_memcpy(&h, block, sizeof h);
    return h;
}
void set_header(std::byte* block, std::uint32_t size, bool used) {
    const std::uint32_t h = size | (used ? used_bit : 0);
    __builtin_memcpy(block, &h, sizeof h);
}
std::uint32_t size_of(const std::byte* block) {
    return header(block) & ~used_bit;
}
bool is_used(const std::byte* block) {
    return (header(block) & used_bit) != 0;
}

// The first block's header sits 4 bytes before an 8-byte boundary.
std::byte* first_block() {
    const auto start = reinterpret_cast<std::uintptr_t>(vs_heap_start);
    return vs_heap_start + ((start + header_bytes + granule - 1) & ~(granule - 1)) - header_bytes -
           start;
}
// Where the heap ends now: the linker's end unless set_heap_end lowered it.
std::byte* limit = vs_heap_end;

std::byte* heap_end() {
    const auto end = reinterpret_cast<std::uintptr_t>(limit);
    return limit - ((end + header_bytes) & (granule - 1));
}

std::byte* first = nullptr;

void ensure_heap() {
    if (first != nullptr)
        return;
    first = first_block();
    set_header(first, static_cast<std::uint32_t>(heap_end() - first), false);
}

// Joins the free blocks that follow a free block into it.
void join_following(std::byte* block) {
    std::uint32_t size = size_of(block);
    while (block + size < heap_end() && !is_used(block + size)) size += size_of(block + size);
    set_header(block, size, false);
}

std::size_t block_bytes_for(std::size_t payload) {
    return (payload + header_bytes + granule - 1) & ~(granule - 1);
}

std::byte* block_of(void* payload) {
    return static_cast<std::byte*>(payload) - header_bytes;
}

// The end of the highest block the heap has given out, 0 before the first.
std::uintptr_t high_water = 0;

void take(std::byte* block, std::size_t need) {
    const std::uint32_t size = size_of(block);
    if (size - need >= granule) {
        set_header(block + need, static_cast<std::uint32_t>(size - need), false);
        set_header(block, static_cast<std::uint32_t>(need), true);
    } else {
        set_header(block, size, true);
    }
    const auto end = reinterpret_cast<std::uintptr_t>(block + size_of(block));
    if (end > high_water)
        high_water = end;
}

// The heap's last block, with the free blocks before the end joined; null
// when the heap has no block.
std::byte* last_block() {
    std::byte* last = nullptr;
    for (std::byte* block = first; block < heap_end(); block += size_of(block)) {
        if (!is_used(block))
            join_following(block);
        last = block;
    }
    return last;
}

}  // namespace

namespace vs {

std::uintptr_t heap_high_water() {
    ensure_heap();
    const auto start = reinterpret_cast<std::uintptr_t>(first);
    return high_water > start ? high_water : start;
}

void set_heap_end(std::uintptr_t end) {
    ensure_heap();
    std::byte* const last = last_block();
    std::byte* const old_end = heap_end();
    limit = vs_heap_start + (end - reinterpret_cast<std::uintptr_t>(vs_heap_start));
    std::byte* const new_end = heap_end();
    // The free block at the top ends at the new end; above a block in use a
    // free one starts at the old end. Nothing is written beyond the new end.
    if (last != nullptr && !is_used(last)) {
        if (new_end > last)
            set_header(last, static_cast<std::uint32_t>(new_end - last), false);
    } else if (new_end > old_end) {
        set_header(old_end, static_cast<std::uint32_t>(new_end - old_end), false);
    }
}

void restore_heap_end() {
    set_heap_end(reinterpret_cast<std::uintptr_t>(vs_heap_end));
}

}  // namespace vs

extern "C" {

void* malloc(std::size_t bytes) {
    ensure_heap();
    if (bytes == 0)
        bytes = 1;
    if (bytes > static_cast<std::size_t>(heap_end() - first))
        return nullptr;
    const std::size_t need = block_bytes_for(bytes);
    for (std::byte* block = first; block < heap_end(); block += size_of(block)) {
        if (is_used(block))
            continue;
        join_following(block);
        if (size_of(block) >= need) {
            take(block, need);
            return block + header_bytes;
        }
    }
    return nullptr;
}

void free(void* payload) {
    if (payload == nullptr)
        return;
    std::byte* block = block_of(payload);
    set_header(block, size_of(block), false);
    join_following(block);
}

void* calloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > static_cast<std::size_t>(-1) / size)
        return nullptr;
    void* p = malloc(count * size);
    if (p != nullptr)
        std::memset(p, 0, count * size);
    return p;
}

void* realloc(void* payload, std::size_t bytes) {
    if (payload == nullptr)
        return malloc(bytes);
    if (bytes == 0) {
        free(payload);
        return nullptr;
    }
    std::byte* block = block_of(payload);
    const std::size_t need = block_bytes_for(bytes);
    if (bytes <= static_cast<std::size_t>(heap_end() - first)) {
        // Grow or shrink in place when the free blocks after it allow.
        const std::uint32_t old_size = size_of(block);
        set_header(block, old_size, false);
        join_following(block);
        if (size_of(block) >= need) {
            take(block, need);
            return payload;
        }
        take(block, old_size);
    }
    void* moved = malloc(bytes);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, payload, size_of(block) - header_bytes);
    free(payload);
    return moved;
}

}  // extern "C"

const std::nothrow_t std::nothrow{};

// operator new never returns null: running out of memory ends the program.
void* operator new(std::size_t bytes) {
    void* p = malloc(bytes);
    if (p == nullptr)
        vs::fatal_error("Out of memory");
    return p;
}
void* operator new[](std::size_t bytes) {
    return operator new(bytes);
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    return malloc(bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    return malloc(bytes);
}
void operator delete(void* p) noexcept {
    free(p);
}
void operator delete[](void* p) noexcept {
    free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    free(p);
}
