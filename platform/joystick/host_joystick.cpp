/*
 * Lists SDL's controllers and keeps one open for a reader, turning its state into a driver reading
 * at each poll. The subsystem object must be started first and outlive the readers, since they
 * call SDL directly. A poll pumps SDL's events, closes a controller that has gone, looks for a
 * match when a rescan is due, then copies the raw inputs and maps them. The rescan flag joins
 * these steps: arrivals, removals and a changed device count raise it, and the search clears it.
 * The section chosen for a controller can override its detected layout, so it is fetched before
 * the device is opened.
 */
#include "platform/joystick/host_joystick.h"

#include <SDL.h>

#include <algorithm>

#include "base/text.h"
#include "platform/joystick/controller_profile.h"
#include "platform/joystick/sdl_joystick_state.h"

namespace platform::joystick {
namespace {

// The named inputs are stored in SDL's enum order and looked up by PadAxis and PadButton numbers,
// so the two numberings must agree. A mismatch stops the build here instead of swapping inputs
// silently.
static_assert(static_cast<int>(PadAxis::count) == SDL_CONTROLLER_AXIS_MAX);
static_assert(static_cast<int>(PadButton::dpad_right) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);

// A controller SDL has a game-controller mapping for is read by its named
// inputs; one that only says it is a gamepad gets the raw gamepad numbers.
Layout layout_of(int device_index) {
    if (SDL_IsGameController(device_index))
        return Layout::game_controller;
    return SDL_JoystickGetDeviceType(device_index) == SDL_JOYSTICK_TYPE_GAMECONTROLLER
               ? Layout::gamepad
               : Layout::flight_stick;
}

// SDL's triggers run 0..32767; rescaled to rest at -32768 as raw trigger axes do.
std::int16_t pad_axis_value(SDL_GameController* pad, int axis) {
    // Held in 32 bits because doubling a trigger's value overflows 16.
    const std::int32_t value =
        SDL_GameControllerGetAxis(pad, static_cast<SDL_GameControllerAxis>(axis));
    if (axis != SDL_CONTROLLER_AXIS_TRIGGERLEFT && axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        return static_cast<std::int16_t>(value);
    // A released trigger's 0 becomes -32768, half travel 16384 becomes 0, and full travel 32767
    // becomes 32766.
    return static_cast<std::int16_t>(std::clamp(value * 2 - 32768, -32768, 32767));
}

using base::ascii_lower;

}  // namespace

std::unique_ptr<JoystickSubsystem> JoystickSubsystem::start(std::string& error) {
    // Controllers are read whether or not a window of ours has the focus
    // (there is none), and the programs handle their own signals.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Both hints are set before SDL_InitSubSystem, because SDL looks at them while it starts.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The game-controller part reads SDL_GAMECONTROLLERCONFIG and
    // SDL_GAMECONTROLLERCONFIG_FILE as it starts.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("cannot start SDL's joystick subsystem: ") + SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<JoystickSubsystem>(new JoystickSubsystem());
}

JoystickSubsystem::~JoystickSubsystem() {
    // SDL counts the starts of a subsystem, so this gives back one start and leaves other users
    // running.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

std::vector<ControllerInfo> JoystickSubsystem::controllers() const {
    std::vector<ControllerInfo> found;
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        ControllerInfo info;
        info.index = i;
        const char* name = SDL_JoystickNameForIndex(i);
        info.name = name != nullptr ? name : "";
        info.layout = layout_of(i);
        info.guid = guid_for_mappings(SDL_JoystickGetDeviceGUID(i).data);
        // Opened just long enough to count its inputs. A controller that cannot be opened is still
        // listed, with zero counts. SDL counts the opens of a joystick, so closing it here does
        // not take it from a reader that has it open.
        if (SDL_Joystick* joystick = SDL_JoystickOpen(i)) {
            info.axes = SDL_JoystickNumAxes(joystick);
            info.buttons = SDL_JoystickNumButtons(joystick);
            info.hats = SDL_JoystickNumHats(joystick);
            SDL_JoystickClose(joystick);
        }
        found.push_back(std::move(info));
    }
    return found;
}

std::string guid_for_mappings(const std::uint8_t (&guid)[16]) {
    SDL_JoystickGUID copy;
    std::copy(std::begin(guid), std::end(guid), std::begin(copy.data));
    copy.data[2] = copy.data[3] = 0;
    // 32 digits and the terminating zero.
    char text[33] = {};
    SDL_JoystickGetGUIDString(copy, text, sizeof text);
    return text;
}

// Each input's place in its vector is SDL's number for it, which is how a mapping refers to it.
// SDL reports a failed count as negative, which leaves that vector empty.
RawState raw_inputs(SDL_Joystick* joystick) {
    RawState state;
    const int axes = SDL_JoystickNumAxes(joystick);
    for (int i = 0; i < axes; ++i) state.axes.push_back(SDL_JoystickGetAxis(joystick, i));
    const int buttons = SDL_JoystickNumButtons(joystick);
    for (int i = 0; i < buttons; ++i) state.buttons.push_back(SDL_JoystickGetButton(joystick, i));
    const int hats = SDL_JoystickNumHats(joystick);
    for (int i = 0; i < hats; ++i) state.hats.push_back(SDL_JoystickGetHat(joystick, i));
    return state;
}

bool selector_matches(std::string_view selector, int index, std::string_view name) {
    if (selector.empty())
        return true;
    // A selector of digits is never compared with names. The limit of four digits keeps std::stoi
    // in range: "007" matches index 7, while "12345" matches nothing.
    if (selector.find_first_not_of("0123456789") == std::string_view::npos)
        return selector.size() <= 4 && std::stoi(std::string(selector)) == index;
    if (selector.size() > name.size())
        return false;
    // The selector is no longer than the name here, so at least one position is tried and name[at
    // + i] stays inside the name.
    for (std::size_t at = 0; at + selector.size() <= name.size(); ++at) {
        bool same = true;
        for (std::size_t i = 0; i < selector.size() && same; ++i)
            same = ascii_lower(name[at + i]) == ascii_lower(selector[i]);
        if (same)
            return true;
    }
    return false;
}

struct ControllerReader::Impl {
    std::string selector;
    Device device = Device::striker;
    SectionChooser choose{SectionChooser::Choose()};
    SDL_Joystick* joystick = nullptr;
    SDL_GameController* pad = nullptr;  // also open while the layout uses it
    SDL_JoystickID instance = -1;
    std::string name;
    std::string section_header;
    Layout layout = Layout::flight_stick;
    Mapping mapping;
    RawState state;
    // Set at the start so that the first poll searches.
    bool rescan = true;
    int devices_seen = -1;  // SDL's count of controllers at the last poll

    void open_first_match() {
        rescan = false;
        const int count = SDL_NumJoysticks();
        // The GUIDs of all controllers are gathered before the search, since telling identical
        // models apart takes the whole list and a position in it.
        std::vector<std::string> guids;
        for (int i = 0; i < count; ++i)
            guids.push_back(guid_for_mappings(SDL_JoystickGetDeviceGUID(i).data));
        // A match that fails to open does not end the search; the next matching controller is
        // tried.
        for (int i = 0; i < count && joystick == nullptr; ++i) {
            const char* device_name = SDL_JoystickNameForIndex(i);
            if (!selector_matches(selector, i, device_name != nullptr ? device_name : ""))
                continue;
            const auto at = static_cast<std::size_t>(i);
            const ControllerSection section = choose(guids[at], profile_instance(guids, at));
            layout = layout_from(section.keys, layout_of(i));
            if (layout == Layout::game_controller) {
                pad = SDL_GameControllerOpen(i);
                if (pad == nullptr)
                    continue;
                // The controller's joystick, opened once more so that close() is the same.
                joystick = SDL_JoystickOpen(i);
            } else {
                joystick = SDL_JoystickOpen(i);
            }
            if (joystick == nullptr) {
                // The pad may already be open when its joystick fails to open, and close()
                // releases it.
                close();
                continue;
            }
            instance = SDL_JoystickInstanceID(joystick);
            name = device_name != nullptr ? device_name : "";
            section_header = section.header;
            mapping = make_mapping(layout, device, section.keys);
        }
    }

    // Pad and joystick each hold their own open of the device, so both are closed. The layout and
    // mapping stay, and the emptied state makes later polls read as no input.
    void close() {
        if (pad != nullptr)
            SDL_GameControllerClose(pad);
        if (joystick != nullptr)
            SDL_JoystickClose(joystick);
        pad = nullptr;
        joystick = nullptr;
        instance = -1;
        name.clear();
        section_header.clear();
        state = RawState{};
    }

    void handle(const SDL_Event& event) {
        if (event.type == SDL_JOYDEVICEADDED) {
            // An arrival matters only while nothing is open; a controller in use is not dropped
            // for a new one.
            rescan = joystick == nullptr;
        } else if (event.type == SDL_JOYDEVICEREMOVED && joystick != nullptr &&
                   event.jdevice.which == instance) {
            close();
            rescan = true;  // another matching controller may be there
        }
    }

    void read() {
        state = raw_inputs(joystick);
        // The raw inputs are kept beside the named ones because a section's keys can bind a word
        // to a raw axis even in the game-controller layout.
        if (pad == nullptr)
            return;
        for (int i = 0; i < SDL_CONTROLLER_AXIS_MAX; ++i)
            state.pad_axes.push_back(pad_axis_value(pad, i));
        for (int i = 0; i < static_cast<int>(PadButton::count); ++i) {
            state.pad_buttons.push_back(
                SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(i)));
        }
    }
};

ControllerReader::ControllerReader(std::string selector, Device device, Section section)
    : ControllerReader(std::move(selector), device,
                       SectionChooser([section = std::move(section)](std::string_view, int) {
                           // The same section is returned whatever the GUID and instance, under
                           // the default header.
                           return ControllerSection{std::string(default_section_header), section};
                       })) {}

ControllerReader::ControllerReader(std::string selector, Device device, SectionChooser choose)
    : impl_(std::make_unique<Impl>()) {
    impl_->selector = std::move(selector);
    impl_->device = device;
    impl_->choose = std::move(choose);
}

ControllerReader::~ControllerReader() {
    // Closes the devices while SDL is still running, hence the need for a subsystem that outlives
    // the reader.
    impl_->close();
}

base::driver::Reading ControllerReader::poll(int wait_ms) {
    // A plain sleep, then the events: SDL's own wait would wake every
    // millisecond without a window. Pumping the events also brings the
    // controllers' state up to date.
    if (wait_ms > 0)
        SDL_Delay(static_cast<Uint32>(wait_ms));
    SDL_PumpEvents();
    // Only the controllers' events: a window of this process (the watch's)
    // takes its own from the same queue. Without one, nothing else would.
    SDL_Event event;
    // The range starts at the first joystick event and ends just before the touch events, so it
    // takes in both joystick and game-controller events.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_FINGERDOWN - 1) > 0)
        impl_->handle(event);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // A window may have taken a controller's arrival from the queue: a
    // changed number of controllers is looked at too.
    const int devices = SDL_NumJoysticks();
    // devices_seen starts at -1, so the first poll always counts as a change.
    if (devices != impl_->devices_seen) {
        impl_->devices_seen = devices;
        impl_->rescan = impl_->rescan || impl_->joystick == nullptr;
    }
    // Catches a removal whose event never reached this queue reader.
    if (impl_->joystick != nullptr && !SDL_JoystickGetAttached(impl_->joystick)) {
        impl_->close();
        impl_->rescan = true;
    }
    // A search that finds nothing is not repeated at every poll; it waits for an arrival or a
    // changed count.
    if (impl_->joystick == nullptr && impl_->rescan)
        impl_->open_first_match();
    if (impl_->joystick != nullptr)
        impl_->read();
    return map_reading(impl_->state, impl_->mapping);
}

bool ControllerReader::connected() const {
    return impl_->joystick != nullptr;
}

const std::string& ControllerReader::name() const {
    return impl_->name;
}

std::string ControllerReader::device_path() const {
    if (impl_->joystick == nullptr)
        return "";
    const char* path = SDL_JoystickPath(impl_->joystick);
    return path != nullptr ? path : "";
}

Layout ControllerReader::layout() const {
    return impl_->layout;
}

const std::string& ControllerReader::section_header() const {
    return impl_->section_header;
}

// The reference is to the reader's own state, which the next poll overwrites; copy it to compare
// two polls.
const RawState& ControllerReader::state() const {
    return impl_->state;
}

}  // namespace platform::joystick
