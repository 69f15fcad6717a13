// vsmenu's main menu and padcp's main screen in windows, measured against
// sdl_echo, an event-driven SDL program, in interleaved rounds:
//   - idle: the share of a core each uses and how often it is woken
//     (voluntary and involuntary context switches), all three measured over
//     the same seconds of each round;
//   - key to pixel: a Tab (a key press and release sent to the window)
//     until the window's pixels change, the programs taking turns key by key.
// Each program has a private X server and a machine of its own. Prints
// min/median/max over the rounds of each figure, of the programs' latency
// over sdl_echo's and of their idle cost beyond sdl_echo's; exit status 77
// (skipped) with the reason when no X server can be started.
//   idle_bench [--rounds N] [--seconds S] [--keys N]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/common/xvfb.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int skipped_status = 77;

struct Options {
    int rounds = 5;
    double seconds = 3.0;
    int keys = 10;
};

Options parse_options(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--rounds")
            options.rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (name == "--seconds")
            options.seconds = std::max(0.2, std::atof(argv[i + 1]));
        else if (name == "--keys")
            options.keys = std::max(1, std::atoi(argv[i + 1]));
    }
    return options;
}

// What a process has used so far, summed over its threads.
struct Usage {
    double cpu_seconds = 0;
    long switches = 0;
};

long status_number(const std::string& text, const char* key) {
    const std::size_t at = text.find(key);
    return at == std::string::npos ? 0 : std::atol(text.c_str() + at + std::strlen(key));
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The time on a core from schedstat (nanoseconds), which is finer than the
// clock ticks of /proc/PID/stat.
Usage usage_of(pid_t pid) {
    Usage usage;
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        const std::string schedstat = read_text(task.path() / "schedstat");
        usage.cpu_seconds += std::strtod(schedstat.c_str(), nullptr) / 1e9;
        const std::string status = read_text(task.path() / "status");
        usage.switches += status_number(status, "\nvoluntary_ctxt_switches:") +
                          status_number(status, "\nnonvoluntary_ctxt_switches:");
    }
    return usage;
}

// A program started with an environment of its own; killed when it goes.
class Child {
  public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& env,
          const fs::path& cwd, const fs::path& log) {
        pid_ = ::fork();
        if (pid_ != 0)
            return;
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // a bench that is killed leaves nothing running
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0)
            ::_exit(127);
        std::FILE* out = std::fopen(log.c_str(), "w");
        if (out != nullptr) {
            ::dup2(::fileno(out), 1);
            ::dup2(::fileno(out), 2);
        }
        std::vector<char*> argv, envp;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { stop(); }

    pid_t pid() const { return pid_; }
    // Waits for the end; its exit status, or -1.
    int wait() {
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_)
            return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void stop() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 200 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (::waitpid(pid_, nullptr, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
};

std::optional<Window> find_named(Display* display, Window window, const char* name) {
    char* window_name = nullptr;
    if (XFetchName(display, window, &window_name) != 0 && window_name != nullptr) {
        const bool same = std::strcmp(window_name, name) == 0;
        XFree(window_name);
        if (same)
            return window;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::optional<Window> found;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count && !found; ++i)
            found = find_named(display, children[i], name);
        if (children != nullptr)
            XFree(children);
    }
    return found;
}

// A failed request (a window gone, as SDL may make its window anew while it
// sets up the renderer) shows as an empty reading rather than ending the
// bench, whose children would outlive it.
int ignore_x_error(Display*, XErrorEvent*) {
    return 0;
}

// Pixels of a rectangle of the window, as the server holds them; empty when
// they cannot be read.
std::vector<unsigned long> read_pixels(Display* display, Window window, int x, int y, int width,
                                       int height) {
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display, window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    pixels.reserve(std::size_t(width) * std::size_t(height));
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back(XGetPixel(image, column, row));
    XDestroyImage(image);
    return pixels;
}

constexpr int window_width = 640, window_height = 480;

// One program under test: its X server, machine, process and window.
struct Subject {
    std::string name;   // as its window is titled
    std::string label;  // as the figures name it
    int cycle = 1;      // Tabs before the screen shows its first state again
    fs::path program;
    bool needs_driver = false;

    vstest::PrivateXServer xserver;
    std::unique_ptr<TempDir> root;
    std::unique_ptr<Child> child;
    Display* display = nullptr;
    Window window = 0;
    int step = 0;  // Tabs sent so far, modulo cycle
    // For each step of the cycle, a strip of the window that the Tab changes.
    struct Strip {
        int x = 0, y = 0, width = 1;
        std::vector<unsigned long> before;
    };
    std::vector<Strip> strips;

    std::vector<double> cpu_percent, wakeups_per_second, latency_ms;

    ~Subject() {
        child.reset();
        if (display != nullptr)
            XCloseDisplay(display);
    }
};

std::vector<std::string> environment_for(const Subject& s) {
    const fs::path& r = s.root->path();
    return {"DISPLAY=" + s.xserver.display(),
            "HOME=" + r.string(),
            "PATH=/usr/bin:/bin",
            "VSDOS_MACHINE=" + (r / "machine").string(),
            "VSDOS_DRIVE_C=" + r.string(),
            "VSDOS_DRIVE_Z=/",
            "CMOUSE=C:\\MOUSE",
            "VSDOS_VIDEO=sdl",
            "VSDOS_SCALE=1",
            "ASAN_OPTIONS=detect_leaks=0"};
}

bool start(Subject& s, std::string& why) {
    if (!s.xserver.start()) {
        why = "no private X server (Xvfb) could be started";
        return false;
    }
    s.root = std::make_unique<TempDir>(fs::path("/tmp"));
    const fs::path& r = s.root->path();
    fs::create_directories(r / "MOUSE");
    fs::create_directories(r / "work");
    const std::vector<std::string> env = environment_for(s);
    if (s.needs_driver) {
        Child load({MOUSEDRV_PATH, "load", "--device", "striker"}, env, r, r / "load.log");
        if (load.wait() != 0) {
            why = "mousedrv load failed: " + read_text(r / "load.log");
            return false;
        }
    }
    s.child = std::make_unique<Child>(std::vector<std::string>{s.program.string()}, env, r / "work",
                                      r / "run.log");
    s.display = XOpenDisplay(s.xserver.display().c_str());
    if (s.display == nullptr) {
        why = "cannot open the private X server's display";
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        if (auto found = find_named(s.display, DefaultRootWindow(s.display), s.name.c_str())) {
            XWindowAttributes attributes{};
            XGetWindowAttributes(s.display, *found, &attributes);
            if (attributes.map_state == IsViewable && attributes.width == window_width &&
                attributes.height == window_height) {
                // Time to draw the first screen and settle; the window is
                // looked up again, as it may have been made anew meanwhile.
                std::this_thread::sleep_for(std::chrono::seconds(1));
                found = find_named(s.display, DefaultRootWindow(s.display), s.name.c_str());
                if (!found)
                    continue;
                s.window = *found;
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    why = s.label + " showed no window: " + read_text(r / "run.log");
    return false;
}

void send_tab(Subject& s) {
    for (const bool press : {true, false}) {
        XEvent event{};
        event.xkey.type = press ? KeyPress : KeyRelease;
        event.xkey.display = s.display;
        event.xkey.window = s.window;
        event.xkey.root = DefaultRootWindow(s.display);
        event.xkey.time = CurrentTime;
        event.xkey.keycode = XKeysymToKeycode(s.display, XK_Tab);
        event.xkey.same_screen = True;
        XSendEvent(s.display, s.window, True, press ? KeyPressMask : KeyReleaseMask, &event);
    }
    XFlush(s.display);
    s.step = (s.step + 1) % s.cycle;
}

// Goes once round the screen's Tab cycle, finding for each step a strip of
// pixels the step changes and what it held before; false when a Tab changes
// nothing.
bool find_strips(Subject& s) {
    s.strips.assign(std::size_t(s.cycle), {});
    for (int step = 0; step < s.cycle; ++step) {
        const auto before = read_pixels(s.display, s.window, 0, 0, window_width, window_height);
        send_tab(s);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const auto after = read_pixels(s.display, s.window, 0, 0, window_width, window_height);
        if (before.size() != after.size() || before.empty())
            return false;
        const auto changed = std::mismatch(before.begin(), before.end(), after.begin());
        if (changed.first == before.end())
            return false;
        const auto at = static_cast<int>(changed.first - before.begin());
        Subject::Strip& strip = s.strips[std::size_t(step)];
        strip.y = at / window_width;
        strip.x = at % window_width;
        strip.width = std::min(32, window_width - strip.x);
        strip.before.assign(changed.first, changed.first + strip.width);
    }
    return true;
}

// One key: the time from sending it until its strip changes; nullopt after
// a second without a change.
std::optional<double> key_to_pixel_ms(Subject& s) {
    const Subject::Strip& strip = s.strips[std::size_t(s.step)];
    const auto sent = Clock::now();
    send_tab(s);
    while (Clock::now() - sent < std::chrono::seconds(1)) {
        const auto now = read_pixels(s.display, s.window, strip.x, strip.y, strip.width, 1);
        if (!now.empty() && now != strip.before) {
            const std::chrono::duration<double, std::milli> taken = Clock::now() - sent;
            return taken.count();
        }
    }
    return std::nullopt;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void print_figure(const std::string& what, const std::vector<double>& values, const char* unit) {
    if (values.empty())
        return;
    std::printf("  %-44s min %8.3f  median %8.3f  max %8.3f %s\n", what.c_str(),
                *std::min_element(values.begin(), values.end()), median(values),
                *std::max_element(values.begin(), values.end()), unit);
}

void measure_idle(std::vector<std::unique_ptr<Subject>>& subjects, double seconds) {
    std::vector<Usage> before;
    const auto start_time = Clock::now();
    for (auto& s : subjects) before.push_back(usage_of(s->child->pid()));
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const std::chrono::duration<double> wall = Clock::now() - start_time;
    for (std::size_t i = 0; i < subjects.size(); ++i) {
        const Usage after = usage_of(subjects[i]->child->pid());
        subjects[i]->cpu_percent.push_back(100.0 * (after.cpu_seconds - before[i].cpu_seconds) /
                                           wall.count());
        subjects[i]->wakeups_per_second.push_back(
            static_cast<double>(after.switches - before[i].switches) / wall.count());
    }
}

bool measure_latency(std::vector<std::unique_ptr<Subject>>& subjects, int keys) {
    std::vector<std::vector<double>> round(subjects.size());
    for (int key = 0; key < keys; ++key)
        for (std::size_t i = 0; i < subjects.size(); ++i) {
            const std::optional<double> ms = key_to_pixel_ms(*subjects[i]);
            if (!ms) {
                std::printf("%s did not answer a key within a second\n",
                            subjects[i]->label.c_str());
                return false;
            }
            round[i].push_back(*ms);
            // The screen settles (and its frame interval passes) before the next key.
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    for (std::size_t i = 0; i < subjects.size(); ++i)
        subjects[i]->latency_ms.push_back(median(round[i]));
    return true;
}

void print_report(const std::vector<std::unique_ptr<Subject>>& subjects, const Options& options) {
    const Subject& floor = *subjects.back();
    std::printf("%d rounds; idle over %.1f s, key to pixel the median of %d keys in each round\n",
                options.rounds, options.seconds, options.keys);
    for (const auto& s : subjects) {
        std::printf("%s\n", s->label.c_str());
        print_figure("idle, % of a core", s->cpu_percent, "%");
        print_figure("idle, wake-ups per second", s->wakeups_per_second, "/s");
        print_figure("key to pixel", s->latency_ms, "ms");
        if (s.get() == &floor)
            continue;
        std::vector<double> ratio, cpu_beyond, wakeups_beyond;
        for (std::size_t r = 0; r < s->latency_ms.size(); ++r) {
            ratio.push_back(s->latency_ms[r] / floor.latency_ms[r]);
            cpu_beyond.push_back(s->cpu_percent[r] - floor.cpu_percent[r]);
            wakeups_beyond.push_back(s->wakeups_per_second[r] - floor.wakeups_per_second[r]);
        }
        print_figure("key to pixel / " + floor.label + "'s", ratio, "x");
        print_figure("idle % of a core beyond " + floor.label + "'s", cpu_beyond, "%");
        print_figure("idle wake-ups beyond " + floor.label + "'s", wakeups_beyond, "/s");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    XSetErrorHandler(ignore_x_error);
    std::vector<std::unique_ptr<Subject>> subjects;
    const auto add = [&](const char* name, const char* label, int cycle, const char* program,
                         bool needs_driver) {
        auto s = std::make_unique<Subject>();
        s->name = name, s->label = label, s->cycle = cycle, s->program = program;
        s->needs_driver = needs_driver;
        subjects.push_back(std::move(s));
    };
    add("vsmenu", "vsmenu main menu", 8, VSMENU_PATH, true);
    add("padcp", "padcp main screen", 5, PADCP_PATH, true);
    add("sdl_echo", "sdl_echo", 2, SDL_ECHO_PATH, false);  // the floor, last
    for (auto& s : subjects) {
        std::string why;
        if (!start(*s, why)) {
            std::printf("skipped: %s\n", why.c_str());
            return skipped_status;
        }
        if (!find_strips(*s)) {
            std::printf("%s: a Tab changed none of its window's pixels\n", s->label.c_str());
            return 1;
        }
    }
    for (int round = 0; round < options.rounds; ++round) {
        measure_idle(subjects, options.seconds);
        if (!measure_latency(subjects, options.keys))
            return 1;
    }
    print_report(subjects, options);
    return 0;
}
