/*
 * Keeps the one handler stack in two file-level variables: allocate() refuses while g_stack is
 * set, and the owning handle's release() deletes the block and clears both, so a later allocate()
 * can succeed. Handlers never see the handle; they reach the block through the detail functions.
 */
#include "launcher/handler_stack.h"

namespace launcher {
namespace {

// The stack the handlers find: the one the live handle holds.
std::byte* g_stack = nullptr;
bool g_in_use = false;

}  // namespace

std::optional<HandlerStack> HandlerStack::allocate() {
    if (g_stack != nullptr)
        return std::nullopt;
    g_stack = new (std::nothrow) std::byte[handler_stack_size_bytes]{};
    if (g_stack == nullptr)
        return std::nullopt;
    return HandlerStack(g_stack);
}

// The source is left with nullptr, so its destructor returns early instead of freeing the block
// now owned here.
HandlerStack::HandlerStack(HandlerStack&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)) {}

HandlerStack& HandlerStack::operator=(HandlerStack&& other) noexcept {
    if (this != &other) {
        release();
        bytes_ = std::exchange(other.bytes_, nullptr);
    }
    return *this;
}

HandlerStack::~HandlerStack() {
    release();
}

void HandlerStack::release() {
    if (bytes_ == nullptr)
        return;
    delete[] bytes_;
    bytes_ = nullptr;
    g_stack = nullptr;
    g_in_use = false;
}

bool handler_stack_allocated() {
    return g_stack != nullptr;
}

bool handler_stack_in_use() {
    return g_in_use;
}

namespace detail {

std::byte* handler_stack_bytes() {
    return g_stack;
}

void set_handler_stack_in_use(bool in_use) {
    g_in_use = in_use;
}

}  // namespace detail
}  // namespace launcher
