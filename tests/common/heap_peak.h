// The most heap a stretch of code holds at once: this header replaces the
// global operator new and delete of the executable that includes it (one
// source file of it only), counting the bytes held. HeapPeak measures from
// its construction.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace vstest::heap {

inline std::atomic<std::size_t> held_bytes{0};
inline std::atomic<std::size_t> peak_bytes{0};

// Each block carries its size in front, kept at the largest alignment.
constexpr std::size_t header_bytes = alignof(std::max_align_t);

inline void* take(std::size_t size) {
    void* block = std::malloc(size + header_bytes);
    if (block == nullptr)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const std::size_t now = held_bytes += size;
    std::size_t peak = peak_bytes.load();
    while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(block) + header_bytes;
}

inline void give(void* memory) noexcept {
    if (memory == nullptr)
        return;
    void* block = static_cast<char*>(memory) - header_bytes;
    held_bytes -= *static_cast<std::size_t*>(block);
    std::free(block);
}

}  // namespace vstest::heap

void* operator new(std::size_t size) {
    return vstest::heap::take(size);
}
void* operator new[](std::size_t size) {
    return vstest::heap::take(size);
}
void operator delete(void* memory) noexcept {
    vstest::heap::give(memory);
}
void operator delete[](void* memory) noexcept {
    vstest::heap::give(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    vstest::heap::give(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    vstest::heap::give(memory);
}

// The heap held above what was held when the object was made, at most.
class HeapPeak {
  public:
    HeapPeak() : start_(vstest::heap::held_bytes.load()) { vstest::heap::peak_bytes = start_; }
    std::size_t bytes_above_start() const { return vstest::heap::peak_bytes.load() - start_; }

  private:
    std::size_t start_ = 0;
};
