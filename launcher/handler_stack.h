// The launcher's private handler stack. The Build-engine and "d2" handlers
// run their work on it rather than on the game's stack.
//
// On this host a handler is an ordinary function called from the machine's
// interrupt dispatch, so there is no stack pointer to switch. What is kept:
// the stack is a 3072-byte block taken from the heap by the main flow before
// the handler is installed and freed after the game; while such a handler
// works, the stack is marked in use and the handler's working record lives
// on it, just below the starting stack pointer at byte 3064. Without an
// allocated stack those handlers do nothing. The stack is held by a
// HandlerStack handle; the handlers find the one that is held.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <utility>

namespace launcher {

constexpr std::size_t handler_stack_size_bytes = 3072;
constexpr std::size_t handler_stack_pointer_offset = 3064;

// The stack while the handle lives: taken from the heap by allocate(),
// given back when the handle goes. There is one stack at a time.
class HandlerStack {
  public:
    // nullopt when no memory is left or a stack is held already.
    static std::optional<HandlerStack> allocate();
    HandlerStack(HandlerStack&& other) noexcept;
    HandlerStack& operator=(HandlerStack&& other) noexcept;
    HandlerStack(const HandlerStack&) = delete;
    HandlerStack& operator=(const HandlerStack&) = delete;
    ~HandlerStack();
    // Gives the stack back now; harmless when it has gone already.
    void release();

  private:
    explicit HandlerStack(std::byte* bytes) : bytes_(bytes) {}
    std::byte* bytes_ = nullptr;
};

bool handler_stack_allocated();
// True only while a handler's work runs on the stack.
bool handler_stack_in_use();

namespace detail {
// The stack's bytes, nullptr when none is allocated.
std::byte* handler_stack_bytes();
void set_handler_stack_in_use(bool in_use);
}  // namespace detail

// Runs `work(frame)` with a value-initialised `Frame` placed on the handler
// stack below its starting stack pointer. Returns false, running nothing,
// when no stack is allocated or it is already in use.
template <class Frame, class Work>
bool run_on_handler_stack(Work&& work) {
    static_assert(sizeof(Frame) + alignof(Frame) <= handler_stack_pointer_offset);
    std::byte* const stack = detail::handler_stack_bytes();
    if (stack == nullptr || handler_stack_in_use())
        return false;

    std::size_t frame_offset = handler_stack_pointer_offset - sizeof(Frame);
    frame_offset -= frame_offset % alignof(Frame);
    Frame* const frame = ::new (stack + frame_offset) Frame{};
    detail::set_handler_stack_in_use(true);
    std::forward<Work>(work)(*frame);
    detail::set_handler_stack_in_use(false);
    std::destroy_at(frame);
    return true;
}

}  // namespace launcher
