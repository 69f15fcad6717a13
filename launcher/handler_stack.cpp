#include "launcher/handler_stack.h"

namespace launcher {
namespace {

std::byte* g_stack = nullptr;
bool g_in_use = false;

}  // namespace

bool allocate_handler_stack() {
    if (g_stack == nullptr)
        g_stack = new (std::nothrow) std::byte[handler_stack_size_bytes]{};
    return g_stack != nullptr;
}

void free_handler_stack() {
    delete[] g_stack;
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
