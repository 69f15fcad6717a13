#include "platform/joystick/joystick_mapping.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/driver_protocol.h"
#include "base/text.h"
#include "platform/joystick/controller_profile.h"
#include "platform/machine/controller_mapping_keys.h"
#include "platform/machine/resident_driver.h"

namespace platform::joystick {
namespace {

namespace striker = base::driver::striker;
using base::driver::Reading;
using base::driver::ReadingWord;

using platform::mousedrv::axis_full;
using platform::mousedrv::max_dead_zone_percent;
using platform::mousedrv::max_input_number;
constexpr int min_outer_dead_zone_percent = 10;
constexpr int linear_exponent = 100;  // in hundredths, as Response keeps it
constexpr int max_exponent = 300;

using base::driver::striker::spinner_full;
using base::driver::striker::stick_full;
using base::driver::striker::throttle_high;
using base::driver::striker::throttle_low;
constexpr std::int16_t gyrox_full = 3200;

struct AxisDefault {
    int axis = -1;
    int minus_axis = -1;
    bool natural_negate = false;
    int dead_zone_percent = 0;
    std::int16_t low = 0, high = 0;
};
using AxisDefaults = std::array<AxisDefault, axis_word_count>;

// Where a gamepad's sticks and triggers are: SDL's raw numbers as an
// Xbox-style pad gives them on Linux, or the game-controller API's names.
struct PadNumbers {
    int left_x = 0, left_y = 1, right_x = 3, right_y = 4, left_trigger = 2, right_trigger = 5;
};
constexpr PadNumbers raw_pad{};
constexpr PadNumbers named_pad{
    static_cast<int>(PadAxis::left_x),       static_cast<int>(PadAxis::left_y),
    static_cast<int>(PadAxis::right_x),      static_cast<int>(PadAxis::right_y),
    static_cast<int>(PadAxis::left_trigger), static_cast<int>(PadAxis::right_trigger)};

// Directions, so that no inversion is needed on a typical controller: the
// Vorlan Striker's roll is positive to the left and its spinner's yaw
// positive turning left, while SDL's X and twist axes grow to the right; a
// flight stick's throttle gives its lowest value pushed fully forward.
AxisDefaults axis_defaults(Layout layout, Device device) {
    const bool pad = layout != Layout::flight_stick;
    const PadNumbers n = layout == Layout::game_controller ? named_pad : raw_pad;
    const int stick_x = pad ? n.left_x : 0;
    const int stick_y = pad ? n.left_y : 1;
    const int yaw_axis = pad ? n.right_x : 2;
    const AxisDefault throttle =
        pad ? AxisDefault{n.right_trigger, n.left_trigger, false, 0, throttle_low, throttle_high}
            : AxisDefault{3, -1, true, 0, throttle_low, throttle_high};
    if (device == Device::striker) {
        return {{
            {},  // x
            {},  // y
            throttle,
            {stick_y, -1, false, 5, -stick_full, stick_full},       // pitch: stick Y
            {stick_x, -1, true, 5, -stick_full, stick_full},        // roll: stick X
            {yaw_axis, -1, true, 10, -spinner_full, spinner_full},  // yaw: twist / right X
        }};
    }
    AxisDefault z = throttle;
    z.low = -gyrox_full;
    z.high = gyrox_full;
    return {{
        {stick_x, -1, false, 5, -gyrox_full, gyrox_full},
        {stick_y, -1, false, 5, -gyrox_full, gyrox_full},
        z,
        pad ? AxisDefault{n.right_y, -1, false, 5, -gyrox_full, gyrox_full}
            : AxisDefault{-1, -1, false, 5, -gyrox_full, gyrox_full},
        {-1, -1, false, 5, -gyrox_full, gyrox_full},
        {yaw_axis, -1, true, 10, -gyrox_full, gyrox_full},
    }};
}

// The Vorlan Striker's four buttons are the first four (a gamepad's A, B, X
// and Y); the Gyrox 2's eight are the first eight, which on an Xbox-style
// pad are A, B, X, Y, the shoulders, Back and Start.
platform::mousedrv::ButtonMaps button_defaults(Device device, bool named) {
    platform::mousedrv::ButtonMaps buttons;
    if (device == Device::striker) {
        for (const ButtonMap& button : {ButtonMap{"TriggerButton", striker::trigger, 0, named},
                                        ButtonMap{"TopButton", striker::top, 1, named},
                                        ButtonMap{"ThumbButton", striker::thumb, 2, named},
                                        ButtonMap{"MiddleButton", striker::middle, 3, named},
                                        ButtonMap{"FifthButton", striker::fifth, -1, false}})
            buttons.push_back(button);
        return buttons;
    }
    static constexpr const char* keys[8] = {"Button1", "Button2", "Button3", "Button4",
                                            "Button5", "Button6", "Button7", "Button8"};
    static constexpr PadButton pad_buttons[8] = {PadButton::a,
                                                 PadButton::b,
                                                 PadButton::x,
                                                 PadButton::y,
                                                 PadButton::left_shoulder,
                                                 PadButton::right_shoulder,
                                                 PadButton::back,
                                                 PadButton::start};
    for (int i = 0; i < 8; ++i) {
        const int button = named ? static_cast<int>(pad_buttons[i]) : i;
        buttons.push_back({keys[i], static_cast<std::uint16_t>(1u << i), button, named});
    }
    return buttons;
}

std::optional<int> parse_int(std::string_view text, int low, int high) {
    return platform::mousedrv::mapping_number(text, low, high);
}

// The exponent of a ResponseCurve value in hundredths: "linear", or "power
// N" with N from 1.0 to 3.0 and at most two decimals.
std::optional<int> parse_curve(std::string_view text) {
    if (base::equals_ignoring_case(text, "linear"))
        return linear_exponent;
    constexpr std::string_view power = "power";
    if (text.size() <= power.size() ||
        !base::equals_ignoring_case(text.substr(0, power.size()), power) ||
        (text[power.size()] != ' ' && text[power.size()] != '\t'))
        return std::nullopt;
    const std::string_view number = base::trim_blanks(text.substr(power.size()));
    const auto dot = number.find('.');
    const std::string_view whole = number.substr(0, dot);
    const std::string_view decimals =
        dot == std::string_view::npos ? std::string_view() : number.substr(dot + 1);
    if (whole.size() != 1 || decimals.size() > 2 ||
        (dot != std::string_view::npos && decimals.empty()))
        return std::nullopt;
    const auto units = parse_int(whole, 0, 9);
    const auto hundredths = decimals.empty() ? std::optional<int>(0) : parse_int(decimals, 0, 99);
    if (!units || !hundredths || decimals.starts_with('-'))
        return std::nullopt;
    const int exponent = *units * 100 + *hundredths * (decimals.size() == 1 ? 10 : 1);
    if (exponent < linear_exponent || exponent > max_exponent)
        return std::nullopt;
    return exponent;
}

// The response keys' names, by Stick.
constexpr const char* stick_dead_zone_keys[stick_count] = {"LeftStickDeadZone",
                                                           "RightStickDeadZone"};

// Applies a response key; false for any other key.
bool apply_response_key(std::string_view key, std::string_view value, Response& response) {
    for (std::size_t s = 0; s < stick_count; ++s) {
        if (!base::equals_ignoring_case(key, stick_dead_zone_keys[s]))
            continue;
        if (auto n = parse_int(value, 0, max_dead_zone_percent))
            response.radial_dead_zone_percent[s] = *n;
        return true;
    }
    if (base::equals_ignoring_case(key, "OuterDeadZone")) {
        if (auto n = parse_int(value, min_outer_dead_zone_percent, 100))
            response.outer_dead_zone_percent = *n;
        return true;
    }
    if (base::equals_ignoring_case(key, "ResponseCurve")) {
        if (auto n = parse_curve(value))
            response.curve_exponent_hundredths = *n;
        return true;
    }
    return false;
}

std::array<StickWords, stick_count> stick_words(Device device) {
    constexpr auto word = [](ReadingWord w) { return static_cast<int>(axis_index(w)); };
    if (device == Device::striker)
        return {
            {{word(ReadingWord::roll), word(ReadingWord::pitch)}, {word(ReadingWord::yaw), -1}}};
    return {{{word(ReadingWord::x), word(ReadingWord::y)},
             {word(ReadingWord::yaw), word(ReadingWord::pitch)}}};
}

// A word fed by named inputs that a key gives a raw axis reads raw axes
// from then on, starting from the raw gamepad defaults.
void make_raw(AxisMap& axis, const AxisDefault& raw) {
    if (!axis.named)
        return;
    // Clearing the flag makes a second key for the same word keep what the first one set. On a
    // named pad, "ZAxis=4" gives axis 4 with raw trigger 2 as its minus axis, and "ZMinusAxis=6"
    // after it changes only the latter.
    axis.named = false;
    axis.axis = raw.axis;
    axis.minus_axis = raw.minus_axis;
}

// Applies one key to the mapping; other keys and bad values change nothing.
void apply_key(std::string_view key, std::string_view value, Device device,
               const AxisDefaults& raw_defaults, std::array<bool, axis_word_count>& inverted,
               Mapping& mapping) {
    if (apply_response_key(key, value, mapping.response))
        return;
    using platform::mousedrv::MappingKey;
    const MappingKey what = platform::mousedrv::mapping_key(key, mapping.buttons);
    if (what.kind == MappingKey::Kind::hat && device != Device::striker)
        return;
    const std::optional<int> n = platform::mousedrv::mapping_value(what, value);
    if (!n)
        return;
    if (what.kind == MappingKey::Kind::axis || what.kind == MappingKey::Kind::minus_axis)
        make_raw(mapping.axes[what.index], raw_defaults[what.index]);
    platform::mousedrv::apply_mapping_value(what, *n, mapping, inverted);
}

template <typename T>
std::int32_t element_or(const std::vector<T>& values, int at, std::int32_t absent) {
    // Takes in -1 for "none", numbers beyond what the controller has, and the empty lists of a
    // disconnected one.
    if (at < 0 || static_cast<std::size_t>(at) >= values.size())
        return absent;
    return values[static_cast<std::size_t>(at)];
}

// The controller's state as the shared mapping reads it.
class RawInputs final : public platform::mousedrv::ControllerInputs {
  public:
    explicit RawInputs(const RawState& state) : state_(state) {}
    std::int32_t axis(bool named, int number, std::int32_t absent) const override {
        return element_or(named ? state_.pad_axes : state_.axes, number, absent);
    }
    bool button(bool named, int number) const override {
        return element_or(named ? state_.pad_buttons : state_.buttons, number, 0) != 0;
    }
    std::uint8_t hat(bool dpad, int number) const override;

  private:
    const RawState& state_;
};

using platform::mousedrv::axis_travel;
using platform::mousedrv::word_extent;

// The fraction 0..1 of the way from the dead zone's edge to full deflection
// along the response's curve.
double curved(double fraction, const Response& response) {
    if (response.curve_exponent_hundredths == linear_exponent)
        return fraction;
    return std::pow(fraction, response.curve_exponent_hundredths / 100.0);
}

// The word for one axis's travel: 0 inside its dead zone, from there up to
// full deflection at the outer dead zone. Linear, it is the integer ratio
// the mapping has always given.
std::int16_t shaped_word(std::int32_t travel, const AxisMap& map, const Response& response) {
    if (response.curve_exponent_hundredths == linear_exponent)
        return platform::mousedrv::linear_word(travel, map, response.outer_dead_zone_percent);
    const std::int32_t dead = axis_full * map.dead_zone_percent / 100;
    const std::int32_t full = axis_full * response.outer_dead_zone_percent / 100;
    const std::int32_t span = std::max(full - dead, std::int32_t{1});
    const std::int32_t magnitude = std::min((travel < 0 ? -travel : travel) - dead, span);
    if (magnitude <= 0)
        return 0;
    const std::int32_t out = static_cast<std::int32_t>(
        curved(static_cast<double>(magnitude) / span, response) * word_extent(travel, map));
    return static_cast<std::int16_t>(travel > 0 ? out : -out);
}

bool is_stick_word(const Mapping& mapping, std::size_t word) {
    const int w = static_cast<int>(word);
    return std::any_of(mapping.sticks.begin(), mapping.sticks.end(),
                       [w](const StickWords& s) { return s.horizontal == w || s.vertical == w; });
}

// A stick's pair of words shaped as one: its travel's length against a
// circular dead zone and the outer dead zone, each word keeping its share
// of the direction.
void shape_stick(const RawInputs& inputs, const Mapping& mapping, const StickWords& stick,
                 int dead_zone_percent, Reading& reading) {
    const int words[2] = {stick.horizontal, stick.vertical};
    std::int32_t travel[2] = {};
    for (std::size_t i = 0; i < 2; ++i)
        if (words[i] >= 0)
            travel[i] = axis_travel(inputs, mapping.axes[static_cast<std::size_t>(words[i])]);
    const double length =
        std::hypot(static_cast<double>(travel[0]), static_cast<double>(travel[1]));
    const double dead = axis_full * dead_zone_percent / 100;
    const double full = axis_full * mapping.response.outer_dead_zone_percent / 100;
    const double span = std::max(full - dead, 1.0);
    const double past = std::min(length - dead, span);
    const double fraction = past > 0 ? curved(past / span, mapping.response) : 0.0;
    for (std::size_t i = 0; i < 2; ++i) {
        if (words[i] < 0)
            continue;
        const auto word = static_cast<std::size_t>(words[i]);
        std::int32_t out = 0;
        if (past > 0 && travel[i] != 0) {
            const double share = std::abs(static_cast<double>(travel[i])) / length;
            out = static_cast<std::int32_t>(share * fraction *
                                            word_extent(travel[i], mapping.axes[word]));
        }
        reading[base::driver::reading_word_order[word]] =
            static_cast<std::int16_t>(travel[i] > 0 ? out : -out);
    }
}

bool pad_pressed(const RawState& state, PadButton button) {
    return element_or(state.pad_buttons, static_cast<int>(button), 0) != 0;
}

// The named D-pad as SDL hat bits.
std::uint8_t dpad_as_hat(const RawState& state) {
    return static_cast<std::uint8_t>((pad_pressed(state, PadButton::dpad_up) ? 0x01 : 0) |
                                     (pad_pressed(state, PadButton::dpad_right) ? 0x02 : 0) |
                                     (pad_pressed(state, PadButton::dpad_down) ? 0x04 : 0) |
                                     (pad_pressed(state, PadButton::dpad_left) ? 0x08 : 0));
}

std::uint8_t RawInputs::hat(bool dpad, int number) const {
    return dpad ? dpad_as_hat(state_)
                : static_cast<std::uint8_t>(element_or(state_.hats, number, 0));
}

}  // namespace

// The last valid Layout key wins, and other values leave the choice as it was. ControllerReader
// asks this before opening, as the answer decides whether the pad is opened too.
Layout layout_from(const Section& section, Layout detected) {
    Layout layout = detected;
    for (const auto& [key, value] : section) {
        if (!base::equals_ignoring_case(key, "Layout"))
            continue;
        if (base::equals_ignoring_case(value, "stick"))
            layout = Layout::flight_stick;
        else if (base::equals_ignoring_case(value, "gamepad"))
            layout = Layout::gamepad;
    }
    return layout;
}

Mapping make_mapping(Layout layout, Device device, const Section& section) {
    Mapping mapping;
    const bool named = layout == Layout::game_controller;
    const AxisDefaults defaults = axis_defaults(layout, device);
    const AxisDefaults raw_defaults = named ? axis_defaults(Layout::gamepad, device) : defaults;
    std::array<bool, axis_word_count> inverted{};
    for (std::size_t f = 0; f < axis_word_count; ++f) {
        const AxisDefault& d = defaults[f];
        mapping.axes[f] = {d.axis, d.minus_axis, named, d.natural_negate, d.dead_zone_percent,
                           d.low,  d.high};
    }
    const bool striker = device == Device::striker;
    mapping.hat = striker && !named ? 0 : -1;
    mapping.dpad = striker && named;
    mapping.buttons = button_defaults(device, named);
    mapping.sticks = stick_words(device);
    for (const auto& [key, value] : section)
        apply_key(key, value, device, raw_defaults, inverted, mapping);
    for (std::size_t f = 0; f < axis_word_count; ++f) {
        // A lone throttle lever gives its lowest value forward; a pair of
        // triggers raises the word with the first.
        const bool natural = defaults[f].natural_negate &&
                             !(f == axis_index(ReadingWord::z) && mapping.axes[f].minus_axis >= 0);
        mapping.axes[f].negate = natural != inverted[f];
    }
    return mapping;
}

Reading map_reading(const RawState& state, const Mapping& mapping) {
    const RawInputs inputs(state);
    Reading reading;
    const Response straight;  // what words no stick feeds keep
    for (std::size_t f = 0; f < axis_word_count; ++f) {
        const AxisMap& axis = mapping.axes[f];
        reading[base::driver::reading_word_order[f]] =
            shaped_word(axis_travel(inputs, axis), axis,
                        is_stick_word(mapping, f) ? mapping.response : straight);
    }
    for (std::size_t s = 0; s < stick_count; ++s) {
        const int dead_zone = mapping.response.radial_dead_zone_percent[s];
        if (dead_zone >= 0)
            shape_stick(inputs, mapping, mapping.sticks[s], dead_zone, reading);
    }
    reading.buttons = static_cast<std::int16_t>(platform::mousedrv::button_word(inputs, mapping));
    return reading;
}

namespace {

constexpr std::string_view section_header = default_section_header;

// A section's entries, gathered from its lines as they are read; a line
// heading the next section (one that follows without a blank line between)
// ends it.
class SectionLines {
  public:
    void take(std::string_view piece) {
        const std::string_view line = base::trim_blanks(piece);
        ended_ = ended_ || line.starts_with('[');
        if (ended_)
            return;
        any_line_ = true;
        const auto equals = line.find('=');
        if (line.front() == ';' || equals == std::string_view::npos)
            return;
        section_.emplace_back(base::trim_blanks(line.substr(0, equals)),
                              base::trim_blanks(line.substr(equals + 1)));
    }
    mousedrv::IniLineTaker taker() {
        return [this](std::string_view line) { take(line); };
    }
    bool any_line() const { return any_line_; }
    Section section() && { return std::move(section_); }

  private:
    Section section_;
    bool any_line_ = false;
    bool ended_ = false;
};

// The section headed `header`, read by `take_section(header, taker)`.
template <typename TakeSection>
SectionLines section_lines(std::string_view header, const TakeSection& take_section) {
    SectionLines lines;
    take_section(header, lines.taker());
    return lines;
}

// The profile when its section has a line, else the default section.
template <typename TakeSection>
ControllerSection controller_section(std::string_view guid, int instance,
                                     const TakeSection& take_section) {
    std::string header = profile_section_name(guid, instance);
    SectionLines profile = section_lines(header, take_section);
    if (profile.any_line())
        return {std::move(header), std::move(profile).section()};
    return {std::string(section_header), section_lines(section_header, take_section).section()};
}

void take_file_section(std::string_view header, const mousedrv::IniLineTaker& take) {
    mousedrv::take_driver_ini_section(header, take);
}

// The section-taker over the contents of a mousedrv.ini.
auto text_section_taker(std::string_view contents) {
    return [contents](std::string_view header, const mousedrv::IniLineTaker& take) {
        dos::TextSource source(contents);
        mousedrv::take_driver_ini_section(source, header, take);
    };
}

}  // namespace

Section read_section() {
    return section_lines(section_header, take_file_section).section();
}

ControllerSection read_controller_section(std::string_view guid, int instance) {
    return controller_section(guid, instance, take_file_section);
}

ControllerSection controller_section_from_text(std::string_view contents, std::string_view guid,
                                               int instance) {
    return controller_section(guid, instance, text_section_taker(contents));
}

namespace {

// The key/value line as written, for a warning.
std::string quoted_line(std::string_view key, std::string_view value) {
    return "\"" + std::string(key) + "=" + std::string(value) + "\"";
}

// An outer dead zone at or inside a stick's radial one makes that stick
// jump from 0 to full deflection.
std::vector<std::string> response_warnings(const Section& section, const std::string& where) {
    Response response;
    std::string outer_line;  // the lines that set what `response` holds
    std::array<std::string, stick_count> stick_lines;
    for (const auto& [key, value] : section) {
        if (!apply_response_key(key, value, response))
            continue;
        if (base::equals_ignoring_case(key, "OuterDeadZone") &&
            parse_int(value, min_outer_dead_zone_percent, 100))
            outer_line = quoted_line(key, value);
        for (std::size_t s = 0; s < stick_count; ++s)
            if (base::equals_ignoring_case(key, stick_dead_zone_keys[s]) &&
                parse_int(value, 0, max_dead_zone_percent))
                stick_lines[s] = quoted_line(key, value);
    }
    std::vector<std::string> warnings;
    for (std::size_t s = 0; s < stick_count; ++s) {
        if (outer_line.empty() || response.radial_dead_zone_percent[s] < 0 ||
            response.outer_dead_zone_percent > response.radial_dead_zone_percent[s])
            continue;
        warnings.push_back(where + outer_line + " is not above " + stick_lines[s] +
                           ": that stick goes from 0 to full deflection at once");
    }
    return warnings;
}

}  // namespace

namespace {

using platform::mousedrv::MappingKey;

// A mapping key of either device, as the shared mapping reads it.
MappingKey any_device_key(std::string_view key) {
    for (const Device device : {Device::striker, Device::gyrox}) {
        const MappingKey found =
            platform::mousedrv::mapping_key(key, button_defaults(device, false));
        if (found.kind != MappingKey::Kind::none)
            return found;
    }
    return {};
}

// What a mapping key's value must be, as a warning words it.
const char* expected_value(MappingKey::Kind kind) {
    switch (kind) {
        case MappingKey::Kind::invert:
            return "0 or 1";
        case MappingKey::Kind::dead_zone:
            return "a percentage from 0 to 90";
        case MappingKey::Kind::hat:
            return "a hat number from -1 to 255";
        case MappingKey::Kind::button:
            return "a button number from -1 to 255";
        case MappingKey::Kind::axis:
        case MappingKey::Kind::minus_axis:
        case MappingKey::Kind::none:
            break;
    }
    return "an axis number from -1 to 255";
}

}  // namespace

std::vector<std::string> section_warnings(const Section& section, std::string_view header) {
    // The response keys; the mapping's own come from the shared mapping.
    struct Rule {
        std::string key;
        int low = -1, high = max_input_number;
        const char* expected = "";
    };
    std::vector<Rule> rules;
    for (const char* key : stick_dead_zone_keys)
        rules.push_back({key, 0, max_dead_zone_percent, "a percentage from 0 to 90"});
    rules.push_back(
        {"OuterDeadZone", min_outer_dead_zone_percent, 100, "a percentage from 10 to 100"});
    const std::string where = "mousedrv.ini: " + std::string(header) + " ";
    std::vector<std::string> warnings;
    for (const auto& [key, value] : section) {
        const std::string line = where + quoted_line(key, value);
        if (base::equals_ignoring_case(key, "Layout")) {
            if (!base::equals_ignoring_case(value, "stick") &&
                !base::equals_ignoring_case(value, "gamepad"))
                warnings.push_back(line + " is not stick or gamepad; the layout SDL reports stays");
            continue;
        }
        if (base::equals_ignoring_case(key, "ResponseCurve")) {
            if (!parse_curve(value))
                warnings.push_back(
                    line + " is not linear or power N (N from 1.0 to 3.0); the default stays");
            continue;
        }
        const std::string_view name = key;
        const auto rule = std::find_if(rules.begin(), rules.end(), [name](const Rule& r) {
            return base::equals_ignoring_case(name, r.key);
        });
        const MappingKey mapping_key = any_device_key(key);
        if (rule != rules.end()) {
            if (!parse_int(value, rule->low, rule->high))
                warnings.push_back(line + " is not " + rule->expected + "; the default stays");
        } else if (mapping_key.kind == MappingKey::Kind::none) {
            warnings.push_back(line + ": no such key; ignored");
        } else if (!platform::mousedrv::mapping_value(mapping_key, value)) {
            warnings.push_back(line + " is not " + expected_value(mapping_key.kind) +
                               "; the default stays");
        }
    }
    for (std::string& warning : response_warnings(section, where))
        warnings.push_back(std::move(warning));
    return warnings;
}

Section section_from_text(std::string_view contents) {
    return section_lines(section_header, text_section_taker(contents)).section();
}

}  // namespace platform::joystick
