/*
 * Runs the guided mapping of a controller from the command line and writes the resulting profile.
 * Options are parsed first, then the joystick subsystem and the test sticks start, a controller is
 * waited for and opened, and the walk asks for one control after another until it finishes, is
 * stopped or loses the controller. Both the wait and the walk are polling loops that move the test
 * sticks, drain SDL's events, look at the keys and the termination signals, and then sleep
 * briefly. A profile is written only after a finished walk; the other ends return a failure
 * status.
 */
#include "platform/joystick/controller_map.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/dos/dos_files.h"
#include "platform/joystick/controller_choice.h"
#include "platform/joystick/controller_profile.h"
#include "platform/joystick/guided_mapping.h"
#include "platform/joystick/host_joystick.h"
#include "platform/joystick/joystick_source.h"
#include "platform/joystick/key_input.h"
#include "platform/joystick/sdl_joystick_state.h"
#include "platform/joystick/stop_signals.h"
#include "platform/joystick/virtual_test_stick.h"

namespace platform::joystick {
namespace {

constexpr int status_failed = 1;
constexpr int status_usage = 2;
// The sleep at the end of each pass in both polling loops, so that they do not spin; a key or a
// signal is noticed about this much later at worst, apart from the work of the pass.
constexpr int look_period_ms = 10;
constexpr std::string_view test_source = "virtual-test:";

struct MapOptions {
    std::string controller;  // --controller, "" for the first
    Device device = Device::striker;
    std::vector<std::string> scripts;  // a test stick for each
};

int usage_error(const std::string& message, const char* usage_text) {
    std::fprintf(stderr, "mousedrv: %s\n%s", message.c_str(), usage_text);
    return status_usage;
}

// Standard output is flushed first, so that lines already printed come before the error when both
// streams go to the same place.
int failed(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "mousedrv: %s\n", message.c_str());
    return status_failed;
}

int stopped() {
    return failed("map stopped; nothing written");
}

// Flushed line by line, since standard output to a pipe is buffered in blocks and a prompt would
// otherwise show up late.
void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Reads option and value pairs from the third argument on. A repeated --controller or --device
// replaces the earlier one, while each --source adds another test stick. Nothing is returned on an
// error, which has been printed by then.
std::optional<MapOptions> parse_options(const std::vector<std::string>& args,
                                        const char* usage_text) {
    MapOptions options;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option != "--controller" && option != "--device" && option != "--source") {
            usage_error("bad option '" + option + "'", usage_text);
            return std::nullopt;
        }
        if (i + 1 == args.size()) {
            usage_error(option + " needs a value", usage_text);
            return std::nullopt;
        }
        const std::string& value = args[++i];
        // An empty value falls through to the error below, because an empty `controller` already
        // means that none was named.
        if (option == "--controller" && !value.empty()) {
            options.controller = value;
        } else if (option == "--device" && (value == "striker" || value == "gyrox")) {
            options.device = value == "gyrox" ? Device::gyrox : Device::striker;
        } else if (option == "--source" && value.starts_with(test_source) &&
                   value.size() > test_source.size()) {
            // Only what follows the prefix is kept: "virtual-test:abc" gives the script "abc". The
            // bare prefix is refused by the size check above.
            options.scripts.push_back(value.substr(test_source.size()));
        } else {
            usage_error("bad value in '" + option + " " + value + "'", usage_text);
            return std::nullopt;
        }
    }
    return options;
}

// From the steady clock, so that a change of the system time cannot disturb the walk's timing;
// only differences between two values mean anything.
std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The test sticks that stand in for controllers, each following its script.
class TestSticks {
  public:
    // Stops at the first stick that cannot be attached, with the reason in `error`; those attached
    // before it stay in the list until this object goes.
    bool attach(const std::vector<std::string>& scripts, std::string& error) {
        for (const std::string& script : scripts) {
            auto stick = VirtualTestStick::attach(VirtualTestStick::script_layout(script), error);
            if (!stick)
                return false;
            stick->follow_script(script);
            sticks_.push_back({script, std::move(stick)});
        }
        return true;
    }
    // Has to be called on every pass of a waiting loop, since nothing else here moves the sticks
    // on through their scripts.
    void follow() {
        for (auto& [script, stick] : sticks_) stick->follow_script(script);
    }

  private:
    std::vector<std::pair<std::string, std::unique_ptr<VirtualTestStick>>> sticks_;
};

// Waits for the controller `wanted` chooses: at once when it is there, else
// until one is plugged in. Nothing when the choice is refused (said why) or
// the player stops.
std::optional<ControllerInfo> wait_for_controller(JoystickSubsystem& subsystem, TestSticks& sticks,
                                                  KeyInput& keys, const std::string& wanted,
                                                  int& instance, bool& refused) {
    // True at the start so that the first pass finds controllers already plugged in; after that
    // the list is read again only when SDL reports a new one.
    bool look = true;
    bool said_waiting = false;
    for (;;) {
        sticks.follow();
        SDL_Event event;
        while (SDL_PollEvent(&event)) look = look || event.type == SDL_JOYDEVICEADDED;
        if (look) {
            look = false;
            const std::vector<ControllerInfo> connected = subsystem.controllers();
            const ControllerChoice choice = choose_controller(connected, wanted);
            if (choice.outcome == ControllerChoice::Outcome::refused) {
                // Tells the caller that the error has been printed, so that it does not report a
                // stop as well.
                refused = true;
                failed(choice.error);
                return std::nullopt;
            }
            if (choice.outcome == ControllerChoice::Outcome::chosen) {
                // Built in the order of `connected`, so that choice.position points at the same
                // controller in both lists.
                std::vector<std::string> guids;
                for (const ControllerInfo& c : connected) guids.push_back(c.guid);
                instance = profile_instance(guids, choice.position);
                return connected[choice.position];
            }
            if (!said_waiting) {
                said_waiting = true;
                say(wanted.empty() ? "waiting for a controller: plug one in (Q stops)"
                                   : "waiting for a controller matching \"" + wanted +
                                         "\": plug one in (Q stops)");
            }
        }
        // A space stands for no key typed. Keys other than the one for quitting are read and
        // dropped while waiting.
        if (termination_requested() || walk_key(keys.next().value_or(' ')) == WalkKey::quit)
            return std::nullopt;
        SDL_Delay(look_period_ms);
    }
}

// Closes the joystick when it goes.
struct OpenJoystick {
    SDL_Joystick* joystick = nullptr;
    ~OpenJoystick() {
        if (joystick != nullptr)
            SDL_JoystickClose(joystick);
    }
};

enum class WalkEnd { finished, stopped, unplugged };

// Feeds the controller's inputs, the time and the typed key to the mapping until it ends, and
// tells how it ended. The mapping itself holds the progress; this loop prints the lines it
// returns.
WalkEnd walk(MappingWalk& walk, SDL_Joystick* joystick, TestSticks& sticks, KeyInput& keys) {
    // The instance id stays with the device while it is connected, whereas device indexes shift as
    // others come and go.
    const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick);
    while (!walk.finished()) {
        if (termination_requested())
            return WalkEnd::stopped;
        sticks.follow();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // SDL puts an instance id in `which` for a removal but a device index for an arrival,
            // so only the arrival needs the lookup below.
            if (event.type == SDL_JOYDEVICEREMOVED && event.jdevice.which == instance)
                return WalkEnd::unplugged;
            // The arrival of the controller being mapped may still be in the queue and is not
            // announced as another one.
            if (event.type != SDL_JOYDEVICEADDED ||
                SDL_JoystickGetDeviceInstanceID(event.jdevice.which) == instance)
                continue;
            const char* name = SDL_JoystickNameForIndex(event.jdevice.which);
            const std::string index = std::to_string(event.jdevice.which);
            say("  another controller was plugged in: " + index + " \"" +
                (name != nullptr ? name : "") +
                "\" (map it afterwards with mousedrv map "
                "--controller " +
                index + ")");
        }
        // Asked as well as watching the events, so that inputs are not read from a controller that
        // has gone.
        if (!SDL_JoystickGetAttached(joystick))
            return WalkEnd::unplugged;
        // At most one key is taken per pass, so keys typed ahead reach the mapping one by one.
        const std::optional<char> typed = keys.next();
        for (const std::string& line :
             walk.update(raw_inputs(joystick), now_ms(), typed ? walk_key(*typed) : WalkKey::none))
            say(line);
        // Checked after the lines are printed, so that whatever the mapping said on stopping is
        // still shown.
        if (walk.stopped())
            return WalkEnd::stopped;
        SDL_Delay(look_period_ms);
    }
    return WalkEnd::finished;
}

// The profile is printed before it is written, so the player still has its lines when the writing
// fails.
int write_and_report(const Profile& profile) {
    say("the profile:");
    for (const std::string& line : profile_lines(profile)) say("  " + line);
    if (const std::optional<dos::FileFailure> failure = write_profile(profile))
        return failed("cannot write " + failure->dos_path + ": " + failure->reason);
    const std::optional<std::string> cmouse = dos::get_env("CMOUSE");
    say("written into " + cmouse.value_or("") + "\\mousedrv.ini");
    return 0;
}

}  // namespace

int map_controller(const std::vector<std::string>& args, const char* usage_text) {
    const std::optional<MapOptions> options = parse_options(args, usage_text);
    if (!options)
        return status_usage;
    std::string error;
    auto subsystem = JoystickSubsystem::start(error);
    if (!subsystem)
        return failed(error);
    // Declared after the subsystem, as are the sticks' users below, so that on return the joystick
    // is closed and the sticks go before the subsystem does.
    TestSticks sticks;
    if (!sticks.attach(options->scripts, error))
        return failed(error);
    // Caught before the first wait, so that a signal ends either loop through
    // termination_requested and the objects here are cleaned up.
    catch_termination_signals();
    KeyInput keys(STDIN_FILENO);

    int instance = 1;
    bool refused = false;
    const std::optional<ControllerInfo> chosen =
        wait_for_controller(*subsystem, sticks, keys, options->controller, instance, refused);
    // A refusal has already printed its reason; the player's stop has not, so stopped() says it.
    // Both give status 1.
    if (!chosen)
        return refused ? status_failed : stopped();
    // Opened before any more events are taken, while the index from the list just read still fits.
    OpenJoystick open{SDL_JoystickOpen(chosen->index)};
    if (open.joystick == nullptr)
        return failed("cannot open controller " + std::to_string(chosen->index) + " \"" +
                      chosen->name + "\": " + SDL_GetError());

    const bool gyrox = options->device == Device::gyrox;
    say("mapping controller " + std::to_string(chosen->index) + " \"" + chosen->name + "\" (" +
        layout_name(chosen->layout) + ") as the " + (gyrox ? "Gyrox 2" : "Vorlan Striker") +
        ", one control at a time");
    say(std::string("keys: S skips a control (it keeps its default), B goes back one, Q stops "
                    "without writing") +
        (keys.terminal() ? "" : " (each on a line of its own)"));
    MappingWalk mapping(options->device, chosen->layout);
    // Every end but `finished` returns from inside the switch, so a mapping cut short never
    // reaches the writing below.
    switch (walk(mapping, open.joystick, sticks, keys)) {
        case WalkEnd::stopped:
            return stopped();
        case WalkEnd::unplugged:
            return failed("the controller \"" + chosen->name +
                          "\" was unplugged: map stopped; nothing written");
        case WalkEnd::finished:
            break;
    }
    // The section name is made from the guid and the instance found during the wait, not from the
    // device index, which may differ the next time.
    return write_and_report(
        {profile_section_name(chosen->guid, instance), chosen->name, mapping.keys()});
}

}  // namespace platform::joystick
