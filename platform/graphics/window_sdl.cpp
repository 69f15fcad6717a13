// The window backend: SDL2 shows the framebuffer scaled by a whole factor and
// turns the window's keys and mouse into DOS codes and screen positions.
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "platform/graphics/display.h"
#include "platform/graphics/warning.h"
#include "platform/graphics/window_fit.h"
#include "platform/machine/machine.h"

namespace bgi::detail {
namespace {

constexpr Uint32 frame_interval_ms = 16;
// Asking the window system for events costs more than a screen loop's pass;
// a few milliseconds between asks are not noticeable. A loop that waits
// (wait_and_pump) is woken by the events themselves.
constexpr Uint32 pump_interval_ms = 4;

constexpr int largest_scale = 16;

// The scale that fits the desktop whole, or `margin_percent` of it.
int fitting_scale(const SDL_DisplayMode& desktop, int margin_percent) {
    const int width = desktop.w * (100 - margin_percent) / 100;
    const int height = desktop.h * (100 - margin_percent) / 100;
    return std::clamp(std::min(width / screen_width, height / screen_height), 1, largest_scale);
}

// VSDOS_SCALE, lowered to what the screen holds; by default the largest
// scale that leaves room for the desktop's panels and the window frame.
int chosen_scale() {
    SDL_DisplayMode desktop{};
    const bool known = SDL_GetDesktopDisplayMode(0, &desktop) == 0;
    const int fit = known ? fitting_scale(desktop, 10) : 1;
    const char* text = std::getenv("VSDOS_SCALE");
    if (text == nullptr)
        return fit;
    char* end = nullptr;
    const long scale = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || scale < 1 || scale > largest_scale) {
        warn("VSDOS_SCALE=%s is not a whole number 1 to %d; using %d\n", text, largest_scale, fit);
        return fit;
    }
    if (known && (scale * screen_width > desktop.w || scale * screen_height > desktop.h)) {
        const int lowered = fitting_scale(desktop, 0);
        warn("VSDOS_SCALE=%s is larger than the screen (%dx%d); using %d\n", text, desktop.w,
             desktop.h, lowered);
        return lowered;
    }
    return static_cast<int>(scale);
}

// VSDOS_FULLSCREEN=1: the whole screen from the start.
bool fullscreen_asked() {
    const char* text = std::getenv("VSDOS_FULLSCREEN");
    if (text == nullptr || *text == '\0' || std::strcmp(text, "0") == 0)
        return false;
    if (std::strcmp(text, "1") == 0)
        return true;
    warn("VSDOS_FULLSCREEN=%s is neither 0 nor 1; using a window\n", text);
    return false;
}

bool is_fullscreen_toggle(const SDL_KeyboardEvent& key) {
    return (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER) &&
           (key.keysym.mod & KMOD_ALT) != 0;
}

// Keys that SDL reports without text: Enter, Esc, Tab, Backspace, the grey
// keys (224 and the scan code), the keypad without Num Lock (0 and the scan
// code), function keys and Ctrl with a letter.
std::vector<std::uint8_t> dos_codes(const SDL_Keysym& key) {
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    const bool numlock = (key.mod & KMOD_NUM) != 0;
    switch (key.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return {13};
        case SDLK_ESCAPE:
            return {27};
        case SDLK_BACKSPACE:
            return {8};
        case SDLK_TAB:
            return shift ? std::vector<std::uint8_t>{0, 15} : std::vector<std::uint8_t>{9};
        case SDLK_UP:
            return {224, 72};
        case SDLK_DOWN:
            return {224, 80};
        case SDLK_LEFT:
            return {224, 75};
        case SDLK_RIGHT:
            return {224, 77};
        case SDLK_HOME:
            return {224, 71};
        case SDLK_END:
            return {224, 79};
        case SDLK_PAGEUP:
            return {224, 73};
        case SDLK_PAGEDOWN:
            return {224, 81};
        case SDLK_INSERT:
            return {224, 82};
        case SDLK_DELETE:
            return {224, 83};
        default:
            break;
    }
    if (!numlock) {
        switch (key.sym) {
            case SDLK_KP_8:
                return {0, 72};
            case SDLK_KP_2:
                return {0, 80};
            case SDLK_KP_4:
                return {0, 75};
            case SDLK_KP_6:
                return {0, 77};
            case SDLK_KP_7:
                return {0, 71};
            case SDLK_KP_1:
                return {0, 79};
            case SDLK_KP_9:
                return {0, 73};
            case SDLK_KP_3:
                return {0, 81};
            case SDLK_KP_0:
                return {0, 82};
            case SDLK_KP_PERIOD:
                return {0, 83};
            default:
                break;
        }
    }
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10)
        return {0, static_cast<std::uint8_t>(59 + (key.sym - SDLK_F1))};
    if ((key.mod & KMOD_CTRL) != 0 && key.sym >= SDLK_a && key.sym <= SDLK_z)
        return {static_cast<std::uint8_t>(1 + (key.sym - SDLK_a))};
    return {};
}

// SDL's video drivers that show nothing on any screen. SDL falls back to
// its offscreen driver when no window system answers, so a window there
// would be one nobody can see or type into.
constexpr const char* drivers_showing_nothing[] = {"offscreen", "dummy", "evdev"};

bool shows_nothing(const char* driver) {
    for (const char* name : drivers_showing_nothing)
        if (driver != nullptr && std::strcmp(driver, name) == 0)
            return true;
    return false;
}

std::string sdl_failure() {
    const char* error = SDL_GetError();
    return error != nullptr && *error != '\0' ? error : "SDL gives no reason";
}

// Wakes a window's wait from a signal handler, which may do no more than
// write a byte: a thread of the window's own reads the byte from the pipe
// and puts an event in SDL's queue, which ends SDL_WaitEventTimeout. The
// thread takes no signals, so that a handler always runs where the program
// expects it.
class SignalWake {
  public:
    SignalWake() = default;
    SignalWake(const SignalWake&) = delete;
    SignalWake& operator=(const SignalWake&) = delete;
    ~SignalWake() {
        if (write_fd_ >= 0)
            ::close(write_fd_);  // the thread's read ends
        if (relay_.joinable())
            relay_.join();
        if (read_fd_ >= 0)
            ::close(read_fd_);
    }

    // False when the pipe, the event or the thread cannot be had.
    bool start() {
        wake_event_ = SDL_RegisterEvents(1);
        int fds[2];
        if (wake_event_ == static_cast<Uint32>(-1) || ::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        read_fd_ = fds[0];
        write_fd_ = fds[1];
        // A full pipe has woken the window already; a handler never blocks.
        ::fcntl(write_fd_, F_SETFL, O_NONBLOCK);
        sigset_t all, before;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before);
        try {
            relay_ = std::thread([this] { relay(); });
        } catch (const std::system_error&) {
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return relay_.joinable();
    }

    int fd() const { return relay_.joinable() ? write_fd_ : -1; }

  private:
    void relay() {
        char bytes[64];
        for (;;) {
            const ssize_t got = ::read(read_fd_, bytes, sizeof bytes);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return;
            SDL_Event event{};
            event.type = wake_event_;
            SDL_PushEvent(&event);
        }
    }

    int read_fd_ = -1;
    int write_fd_ = -1;
    Uint32 wake_event_ = 0;
    std::thread relay_;
};

class WindowDisplay final : public Display {
  public:
    // Empty when the window is open, else why it is not.
    std::string open() {
        // A termination signal is not a closed window: SDL keeps its hands
        // off the signals, which end the program or are caught by the input
        // layer (leave_with_esc).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return sdl_failure();
        initialised_ = true;
        const char* driver = SDL_GetCurrentVideoDriver();
        if (shows_nothing(driver))
            return std::string("no window system answers; SDL's video driver is ") + driver;
        const int scale = chosen_scale();
        const Uint32 flags =
            SDL_WINDOW_RESIZABLE | (fullscreen_asked() ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        window_ = SDL_CreateWindow(platform::machine::program_name(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, screen_width * scale,
                                   screen_height * scale, flags);
        if (window_ == nullptr)
            return sdl_failure();
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ == nullptr)
            return sdl_failure();
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, screen_width, screen_height);
        if (texture_ == nullptr)
            return sdl_failure();
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        signal_wake_ = std::make_unique<SignalWake>();
        if (!signal_wake_->start())
            signal_wake_.reset();  // a wait then keeps a time limit
        return "";
    }

    ~WindowDisplay() override {
        signal_wake_.reset();  // its thread may push events until it ends
        if (texture_ != nullptr)
            SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr)
            SDL_DestroyRenderer(renderer_);
        if (window_ != nullptr)
            SDL_DestroyWindow(window_);
        if (initialised_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool is_window() const override { return true; }

    void present(bool force) override {
        Framebuffer& frame = framebuffer();
        const Uint32 now = SDL_GetTicks();
        if (!force && (!frame.dirty || now - last_present_ms_ < frame_interval_ms))
            return;
        render();
        SDL_RenderPresent(renderer_);
        last_present_ms_ = now;
    }

    void pump(std::vector<HostEvent>& events) override {
        const Uint32 now = SDL_GetTicks();
        if (now - last_pump_ms_ < pump_interval_ms)
            return;
        take_events(events);
    }

    void wait_and_pump(std::vector<HostEvent>& events, int timeout_ms) override {
        const int due_ms = ms_until_frame_due();
        const int wait_ms = timeout_ms == wait_without_end ? due_ms : std::min(timeout_ms, due_ms);
        // A null event leaves what came in the queue for take_events; -1
        // waits with no time limit.
        if (wait_ms > 0)
            SDL_WaitEventTimeout(nullptr,
                                 wait_ms == std::numeric_limits<int>::max() ? -1 : wait_ms);
        take_events(events);
    }

    int signal_wake_fd() const override {
        return signal_wake_ != nullptr ? signal_wake_->fd() : -1;
    }

    RgbImage read_shown() override {
        const RgbImage window = read_window();
        if (window.empty())
            return {};
        const ShownArea area = shown_area(window.width, window.height);
        RgbImage shown{screen_width, screen_height,
                       std::vector<std::uint32_t>(std::size_t{screen_width} * screen_height)};
        for (int y = 0; y < screen_height; ++y)
            for (int x = 0; x < screen_width; ++x) {
                const ScreenPoint at = window_point(area, x, y);
                shown.pixels[std::size_t(y) * screen_width + x] =
                    window.pixels[std::size_t(at.y) * std::size_t(window.width) + at.x];
            }
        return shown;
    }

    RgbImage read_window() override {
        render();
        RgbImage window;
        if (SDL_GetRendererOutputSize(renderer_, &window.width, &window.height) != 0 ||
            window.width <= 0 || window.height <= 0)
            return {};
        window.pixels.resize(std::size_t(window.width) * std::size_t(window.height));
        const bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                             window.pixels.data(), window.width * 4) == 0;
        SDL_RenderPresent(renderer_);
        if (!ok)
            return {};
        for (std::uint32_t& pixel : window.pixels) pixel &= 0xFFFFFF;
        return window;
    }

  private:
    // Everything the window has for us; the time of this pump is noted.
    void take_events(std::vector<HostEvent>& events) {
        last_pump_ms_ = SDL_GetTicks();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            switch (event.type) {
                case SDL_QUIT:
                    events.push_back({HostEvent::Kind::quit, {}});
                    break;
                case SDL_KEYDOWN: {
                    if (is_fullscreen_toggle(event.key)) {
                        if (event.key.repeat == 0)
                            toggle_fullscreen();
                        break;
                    }
                    auto codes = dos_codes(event.key.keysym);
                    if (!codes.empty())
                        events.push_back({HostEvent::Kind::key, std::move(codes)});
                    break;
                }
                case SDL_TEXTINPUT:
                    for (const char* p = event.text.text; *p != '\0'; ++p) {
                        const auto c = static_cast<unsigned char>(*p);
                        if (c >= 0x20 && c < 0x7F)
                            events.push_back({HostEvent::Kind::key, {c}});
                    }
                    break;
                case SDL_MOUSEMOTION: {
                    const ScreenPoint at = to_screen(event.motion.x, event.motion.y);
                    events.push_back({HostEvent::Kind::mouse_moved, {}, at.x, at.y});
                    break;
                }
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (event.button.button == SDL_BUTTON_LEFT ||
                        event.button.button == SDL_BUTTON_RIGHT) {
                        const ScreenPoint at = to_screen(event.button.x, event.button.y);
                        events.push_back({HostEvent::Kind::mouse_button,
                                          {},
                                          at.x,
                                          at.y,
                                          event.button.button == SDL_BUTTON_LEFT ? 0 : 1,
                                          event.type == SDL_MOUSEBUTTONDOWN});
                    }
                    break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                        event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                        framebuffer().dirty = true;
                    break;
                default:
                    break;
            }
        }
    }

    // How long a changed framebuffer may still wait to be shown; a large
    // number when nothing changed.
    int ms_until_frame_due() const {
        if (!framebuffer().dirty)
            return std::numeric_limits<int>::max();
        const Uint32 since_ms = SDL_GetTicks() - last_present_ms_;
        return since_ms >= frame_interval_ms ? 0 : static_cast<int>(frame_interval_ms - since_ms);
    }

    // The framebuffer in the middle of the window, black bars around it.
    void render() {
        Framebuffer& frame = framebuffer();
        std::uint32_t palette[16];
        for (int i = 0; i < 16; ++i) palette[i] = 0xFF000000u | shown_rgb(i);
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
            for (int y = 0; y < screen_height; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                             std::ptrdiff_t(y) * pitch);
                for (int x = 0; x < screen_width; ++x) row[x] = palette[frame.pixels[y][x] & 15];
            }
            SDL_UnlockTexture(texture_);
        }
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const ShownArea area = output_area();
        const SDL_Rect target{area.x, area.y, area.width, area.height};
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        frame.dirty = false;
    }

    ShownArea output_area() const {
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        return shown_area(width, height);
    }

    // A mouse position in window coordinates, which differ from the
    // renderer's pixels on a high-density screen.
    ScreenPoint to_screen(int x, int y) const {
        int window_width = 0, window_height = 0, output_width = 0, output_height = 0;
        SDL_GetWindowSize(window_, &window_width, &window_height);
        SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
        if (window_width > 0 && window_height > 0) {
            x = static_cast<int>(long{x} * output_width / window_width);
            y = static_cast<int>(long{y} * output_height / window_height);
        }
        return screen_point(shown_area(output_width, output_height), x, y);
    }

    void toggle_fullscreen() {
        const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        framebuffer().dirty = true;
    }

    bool initialised_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    Uint32 last_present_ms_ = 0;
    Uint32 last_pump_ms_ = 0;
    std::unique_ptr<SignalWake> signal_wake_;
};

}  // namespace

std::unique_ptr<Display> make_window_display(std::string& failure) {
    auto window = std::make_unique<WindowDisplay>();
    failure = window->open();
    if (!failure.empty())
        return nullptr;
    return window;
}

// The module's entry, found by name when a program loads it.
extern "C" [[gnu::visibility("default")]] Display* vsuite_open_window(std::string& failure) {
    return make_window_display(failure).release();
}

}  // namespace bgi::detail
