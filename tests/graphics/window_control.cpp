// window_control ACTION NAME ...: works every window named NAME on $DISPLAY
// as a window manager or a person would.
//   close NAME          asks it to close (a WM_DELETE_WINDOW message)
//   size NAME           prints its size, "WIDTHxHEIGHT"
//   resize NAME W H     moves it to the screen's top left and makes it W by H
//   click NAME X Y      moves the pointer to (X, Y) in it and clicks there
//   alt-enter NAME      types Alt+Enter into it
//   fullscreen NAME     until ended, carries out the fullscreen requests of
//                       the windows named NAME as a window manager does:
//                       the whole screen while _NET_WM_STATE_FULLSCREEN is
//                       asked for, the size before it otherwise; prints
//                       "ready" once it listens
// Exit status 0 when a window was found, 1 when none has that name (yet), 2
// for a bad command line or no display.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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

void ask_to_close(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
}

void print_size(Display* display, Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    std::printf("%dx%d\n", attributes.width, attributes.height);
}

// The pointer really moves there (the window gets its motion from the
// server); the button is sent to the window at that spot.
void click(Display* display, Window window, int x, int y) {
    XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
    XSync(display, False);
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, at_x = 0, at_y = 0;
    unsigned int mask = 0;
    XQueryPointer(display, window, &root, &child, &root_x, &root_y, &at_x, &at_y, &mask);
    for (const bool press : {true, false}) {
        XEvent event{};
        event.xbutton.type = press ? ButtonPress : ButtonRelease;
        event.xbutton.display = display;
        event.xbutton.window = window;
        event.xbutton.root = root;
        event.xbutton.time = CurrentTime;
        event.xbutton.x = at_x, event.xbutton.y = at_y;
        event.xbutton.x_root = root_x, event.xbutton.y_root = root_y;
        event.xbutton.state = press ? 0 : Button1Mask;
        event.xbutton.button = Button1;
        event.xbutton.same_screen = True;
        XSendEvent(display, window, True, press ? ButtonPressMask : ButtonReleaseMask, &event);
        XSync(display, False);
    }
}

void send_key(Display* display, Window window, KeySym symbol, unsigned int state, bool press) {
    XEvent event{};
    event.xkey.type = press ? KeyPress : KeyRelease;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.time = CurrentTime;
    event.xkey.state = state;
    event.xkey.keycode = XKeysymToKeycode(display, symbol);
    event.xkey.same_screen = True;
    XSendEvent(display, window, True, press ? KeyPressMask : KeyReleaseMask, &event);
}

void alt_enter(Display* display, Window window) {
    send_key(display, window, XK_Alt_L, 0, true);
    send_key(display, window, XK_Return, Mod1Mask, true);
    send_key(display, window, XK_Return, Mod1Mask, false);
    send_key(display, window, XK_Alt_L, Mod1Mask, false);
    XSync(display, False);
}

// Whether the window's _NET_WM_STATE holds _NET_WM_STATE_FULLSCREEN.
bool asks_fullscreen(Display* display, Window window, Atom state, Atom fullscreen) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, state, 0, 32, False, XA_ATOM, &type, &format, &count,
                           &after, &data) != Success ||
        data == nullptr)
        return false;
    bool found = false;
    for (unsigned long i = 0; i < count; ++i)
        found = found || reinterpret_cast<Atom*>(data)[i] == fullscreen;
    XFree(data);
    return found;
}

struct Geometry {
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
};

// A window's state as the manager keeps it: its geometry before fullscreen.
struct Managed {
    Window window = 0;
    bool fullscreen = false;
    Geometry before;
};

void set_fullscreen(Display* display, Managed& managed, bool on, Atom state, Atom fullscreen) {
    if (on == managed.fullscreen)
        return;
    if (on) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, managed.window, &attributes);
        managed.before = {attributes.x, attributes.y, static_cast<unsigned>(attributes.width),
                          static_cast<unsigned>(attributes.height)};
        const int screen = DefaultScreen(display);
        XMoveResizeWindow(display, managed.window, 0, 0,
                          static_cast<unsigned>(DisplayWidth(display, screen)),
                          static_cast<unsigned>(DisplayHeight(display, screen)));
        XChangeProperty(display, managed.window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&fullscreen), 1);
    } else {
        XMoveResizeWindow(display, managed.window, managed.before.x, managed.before.y,
                          managed.before.width, managed.before.height);
        XDeleteProperty(display, managed.window, state);
    }
    managed.fullscreen = on;
    XFlush(display);
}

// Mapped windows of that name are looked at for a fullscreen state set
// before they were shown; later changes come as _NET_WM_STATE messages to
// the root window.
[[noreturn]] void manage_fullscreen(Display* display, const char* name) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    std::vector<Managed> managed;
    const auto find = [&](Window window) -> Managed* {
        if (!named(display, window, name))
            return nullptr;
        for (Managed& m : managed)
            if (m.window == window)
                return &m;
        managed.push_back({window, false, {}});
        return &managed.back();
    };
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event{};
        XNextEvent(display, &event);
        if (event.type == MapNotify) {
            if (Managed* m = find(event.xmap.window))
                set_fullscreen(display, *m, asks_fullscreen(display, m->window, state, fullscreen),
                               state, fullscreen);
        } else if (event.type == ClientMessage && event.xclient.message_type == state) {
            Managed* m = find(event.xclient.window);
            const long action = event.xclient.data.l[0];  // 0 remove, 1 add, 2 toggle
            if (m != nullptr && (static_cast<Atom>(event.xclient.data.l[1]) == fullscreen ||
                                 static_cast<Atom>(event.xclient.data.l[2]) == fullscreen))
                set_fullscreen(display, *m, action == 2 ? !m->fullscreen : action == 1, state,
                               fullscreen);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const std::string action = argv[1];
    const bool two_numbers = action == "resize" || action == "click";
    if (argc != (two_numbers ? 5 : 3))
        return 2;
    const int a = two_numbers ? std::atoi(argv[3]) : 0, b = two_numbers ? std::atoi(argv[4]) : 0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 2;
    if (action == "fullscreen")
        manage_fullscreen(display, argv[2]);
    std::vector<Window> found;
    find_named(display, DefaultRootWindow(display), argv[2], found);
    int status = found.empty() ? 1 : 0;
    for (const Window window : found) {
        if (action == "close") {
            ask_to_close(display, window);
        } else if (action == "size") {
            print_size(display, window);
        } else if (action == "resize") {
            XMoveResizeWindow(display, window, 0, 0, static_cast<unsigned>(a),
                              static_cast<unsigned>(b));
        } else if (action == "click") {
            click(display, window, a, b);
        } else if (action == "alt-enter") {
            alt_enter(display, window);
        } else {
            status = 2;
        }
    }
    XCloseDisplay(display);
    return status;
}
