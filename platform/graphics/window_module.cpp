// The window display from the window module, loaded when a window is asked
// for: SDL and the window system's libraries come in with it.
#include <string>

#include "platform/graphics/display.h"
#include "platform/module_loader.h"

namespace bgi::detail {

std::unique_ptr<Display> load_window_display(std::string& failure) {
    std::string why;
    const platform::Module module = platform::Module::open(VS_WINDOW_MODULE, why);
    void* entry = module.is_open() ? module.symbol("vsuite_open_window", why) : nullptr;
    if (entry == nullptr) {
        failure = "the window module cannot be loaded: " + why;
        return nullptr;
    }
    const auto open_window = reinterpret_cast<decltype(&vsuite_open_window)>(entry);
    // The module stays mapped after its handle goes, so the window's code
    // outlives `module`.
    return std::unique_ptr<Display>(open_window(failure));
}

}  // namespace bgi::detail
