// close_window NAME: asks every window named NAME on $DISPLAY to close, as
// a window manager's close button does (a WM_DELETE_WINDOW message). Exit
// status 0 when a window was asked, 1 when none has that name (yet), 2
// without a display.
#include <X11/Xlib.h>

#include <cstring>
#include <vector>

namespace {

bool named(Display* display, Window window, const char* name) {
    char* window_name = nullptr;
    if (XFetchName(display, window, &window_name) == 0 || window_name == nullptr)
        return false;
    const bool same = std::strcmp(window_name, name) == 0;
    XFree(window_name);
    return same;
}

void find_named(Display* display, Window window, const char* name, std::vector<Window>& found) {
    if (named(display, window, name))
        found.push_back(window);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return;
    for (unsigned int i = 0; i < count; ++i) find_named(display, children[i], name, found);
    if (children != nullptr)
        XFree(children);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 2;
    std::vector<Window> found;
    find_named(display, DefaultRootWindow(display), argv[1], found);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    for (const Window window : found) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(delete_window);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
    }
    XCloseDisplay(display);
    return found.empty() ? 1 : 0;
}
