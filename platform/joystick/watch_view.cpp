/*
 * Turns one WatchView into text, either as a single line or as a list of lines with bars and
 * lamps. watch_line and watch_screen both start from reading_text and, once a controller is
 * watched, add controller_text, so the two forms share their wording. On the screen, numbers go
 * through bar_row and bar, lamps through lamp and wrapped. Raw inputs are written only for a
 * connected controller. Nothing is kept between calls.
 */
#include "platform/joystick/watch_view.h"

#include <algorithm>
#include <cstdio>

#include "platform/joystick/joystick_source.h"

namespace platform::joystick {
namespace {

namespace striker = base::driver::striker;
using base::driver::ReadingWord;

// A bar's full scale for one word of the reading: a stick or spinner word
// fills from the middle, the Striker's throttle from its low end.
struct WordScale {
    const char* name = "";
    ReadingWord word = ReadingWord::x;
    // Must be above zero, as bar divides by it. A bar from the middle covers -full ... full, one
    // from the low end -full ... full - 1.
    int full = 0;
    bool from_low = false;
};

// The Striker's stick words reach the shaping's full zone at 6000, the
// spinner's yaw the Calibrate screen's gauge end at 128, the throttle spans
// -8192 ... 8191; the Gyrox 2 gives 3200 at full deflection. Any other
// device fills its bars over the whole 16-bit range.
constexpr WordScale striker_scales[] = {
    {"x", ReadingWord::x, 6000},       {"y", ReadingWord::y, 6000},
    {"z", ReadingWord::z, 8192, true}, {"pitch", ReadingWord::pitch, 6000},
    {"roll", ReadingWord::roll, 6000}, {"yaw", ReadingWord::yaw, 128}};
constexpr WordScale gyrox_scales[] = {
    {"x", ReadingWord::x, 3200},       {"y", ReadingWord::y, 3200},
    {"z", ReadingWord::z, 3200},       {"pitch", ReadingWord::pitch, 3200},
    {"roll", ReadingWord::roll, 3200}, {"yaw", ReadingWord::yaw, 3200}};
constexpr WordScale other_scales[] = {
    {"x", ReadingWord::x, 32767},       {"y", ReadingWord::y, 32767},
    {"z", ReadingWord::z, 32767},       {"pitch", ReadingWord::pitch, 32767},
    {"roll", ReadingWord::roll, 32767}, {"yaw", ReadingWord::yaw, 32767}};

// Returns the array itself by reference, not a pointer, so that add_reading_rows can loop over it
// with a range for. Each table therefore needs exactly six rows; their order is the order on the
// screen.
const WordScale (&scales_for(std::uint16_t device_code))[6] {
    if (device_code == base::driver::code_striker)
        return striker_scales;
    if (device_code == base::driver::code_gyrox)
        return gyrox_scales;
    return other_scales;
}

// The Striker's buttons by name, in the order the window's lamps stand.
struct NamedBit {
    const char* name = "";
    std::uint16_t bit = 0;
};
constexpr NamedBit striker_buttons[] = {{"Trigger", striker::trigger},
                                        {"Top", striker::top},
                                        {"Thumb", striker::thumb},
                                        {"Middle", striker::middle},
                                        {"Fifth", striker::fifth}};
constexpr NamedBit striker_hat[] = {{"north", striker::hat_north},
                                    {"east", striker::hat_east},
                                    {"south", striker::hat_south},
                                    {"west", striker::hat_west}};

// The narrowest and widest a bar's inside is drawn.
constexpr std::size_t min_bar_cells = 9;
constexpr std::size_t max_bar_cells = 61;

// Lit and dark lamps are equally wide, so a press does not shift the items after it.
std::string lamp(bool lit) {
    return lit ? "[#]" : "[ ]";
}

// A bar of `cells` inside its brackets: from the middle ('|') towards a
// value of -full ... full, or from the left up to low + value.
std::string bar(int value, int full, bool from_low, std::size_t cells) {
    const int n = static_cast<int>(cells);
    std::string inside(cells, ' ');
    if (from_low) {
        // The steps from the lowest to the highest value, 16383 for a full of 8192. Half of it is
        // added below to round to the nearest cell: value 0 in 61 cells fills (8192 * 61 + 8191) /
        // 16383 = 31.
        const int span = 2 * full - 1;
        const int v = std::clamp(value + full, 0, span);
        const int filled = (v * n + span / 2) / span;
        std::fill_n(inside.begin(), filled, '#');
        return "[" + inside + "]";
    }
    // Needs an odd count of cells, which bar_row provides: both sides are then equally long. With
    // an even count a full positive value would reach one cell past the end.
    const int middle = n / 2;
    const int v = std::clamp(value, -full, full);
    // With 61 cells and a full of 6000, middle is 30 and a value of 3000 reaches (3000 * 30 +
    // 3000) / 6000 = 15 cells. Values from -99 to 99 reach none.
    const int reach = ((v < 0 ? -v : v) * middle + full / 2) / full;
    for (int i = 1; i <= reach; ++i)
        inside[static_cast<std::size_t>(v < 0 ? middle - i : middle + i)] = '#';
    inside[static_cast<std::size_t>(middle)] = '|';
    return "[" + inside + "]";
}

// A row "  LABEL VALUE [bar]" with the bar as wide as the width leaves.
std::string bar_row(const std::string& label, int value, int full, bool from_low,
                    std::size_t width) {
    char head[48];
    std::snprintf(head, sizeof head, "  %-7s%7d ", label.c_str(), value);
    // Measured, not fixed, since a long label widens the head; the 2 is for the brackets. A label
    // of up to seven characters gives 17 + 2 = 19, so 80 columns leave 61 cells.
    const std::size_t used = std::string(head).size() + 2;
    // Tested first because the unsigned subtraction would wrap round to a huge count for a narrow
    // width.
    std::size_t cells = width > used ? width - used : 0;
    cells = std::clamp(cells, min_bar_cells, max_bar_cells);
    if (!from_low && cells % 2 == 0)
        --cells;  // a middle cell of its own
    return head + bar(value, full, from_low, cells);
}

// Items joined by two spaces after `head`, wrapped at the width under an
// indent as wide as the head.
std::vector<std::string> wrapped(const std::string& head, const std::vector<std::string>& items,
                                 std::size_t width) {
    std::vector<std::string> lines;
    std::string line = head;
    const std::string indent(head.size(), ' ');
    bool first = true;
    for (const std::string& item : items) {
        // At 80 columns the Striker's row has 64 characters after "Fifth": "hat: centred" makes it
        // 78 and stays, "hat: north+east" would make it 81 and moves to a new line.
        if (!first && line.size() + 2 + item.size() > width) {
            lines.push_back(line);
            line = indent;
            // The next item goes in without a gap or a width test, so even one too wide for a line
            // is placed, and no line of bare indent is written.
            first = true;
        }
        line += (first ? "" : "  ") + item;
        first = false;
    }
    lines.push_back(line);
    return lines;
}

void add_reading_rows(const WatchView& view, std::size_t width, std::vector<std::string>& lines) {
    const base::driver::Reading& r = view.reading;
    for (const WordScale& scale : scales_for(view.device_code))
        lines.push_back(bar_row(scale.name, r[scale.word], scale.full, scale.from_low, width));
    const auto buttons = static_cast<std::uint16_t>(r.buttons);
    std::vector<std::string> items;
    if (view.device_code == base::driver::code_striker) {
        for (const NamedBit& button : striker_buttons)
            items.push_back(lamp((buttons & button.bit) != 0) + " " + button.name);
        std::string hat;
        for (const NamedBit& direction : striker_hat)
            if ((buttons & direction.bit) != 0)
                hat += (hat.empty() ? "" : "+") + std::string(direction.name);
        items.push_back("hat: " + (hat.empty() ? std::string("centred") : hat));
    } else {
        // The low eight bits, numbered from 1: bit 0 is lamp 1. The raw buttons in
        // add_controller_rows count from 0.
        for (int i = 0; i < 8; ++i)
            items.push_back(lamp((buttons & (1u << i)) != 0) + " " + std::to_string(i + 1));
    }
    for (const std::string& line : wrapped("  buttons ", items, width)) lines.push_back(line);
}

void add_controller_rows(const WatchView& view, std::size_t width,
                         std::vector<std::string>& lines) {
    const RawState& raw = view.raw;
    for (std::size_t i = 0; i < raw.axes.size(); ++i)
        lines.push_back(bar_row("axis " + std::to_string(i), raw.axes[i], 32767, false, width));
    if (raw.axes.empty())
        lines.push_back("  axes: none");
    std::vector<std::string> items;
    for (std::size_t i = 0; i < raw.buttons.size(); ++i)
        items.push_back(lamp(raw.buttons[i] != 0) + " " + std::to_string(i));
    if (items.empty())
        items.push_back("none");
    for (const std::string& line : wrapped("  buttons ", items, width)) lines.push_back(line);
    std::string hats = "  hats:";
    for (std::size_t i = 0; i < raw.hats.size(); ++i)
        hats += " " + std::to_string(i) + "=" + hat_text(raw.hats[i]);
    lines.push_back(raw.hats.empty() ? hats + " none" : hats);
}

}  // namespace

std::string reading_text(const WatchView& view) {
    switch (view.driver) {
        case WatchView::Driver::not_loaded:
            return "driver: not loaded";
        case WatchView::Driver::cannot_call:
            return "reading: function 0x5301 cannot be called";
        case WatchView::Driver::read:
            break;
    }
    const base::driver::Reading& r = view.reading;
    char text[160];
    // The button word is cut to 16 bits before it is widened to unsigned, so a set top bit prints
    // as 0x8000 and not with leading F digits.
    std::snprintf(text, sizeof text,
                  "reading: x=%d y=%d z=%d pitch=%d roll=%d yaw=%d buttons=0x%04X", r.x, r.y, r.z,
                  r.pitch, r.roll, r.yaw,
                  static_cast<unsigned>(static_cast<std::uint16_t>(r.buttons)));
    return text;
}

std::string controller_text(const WatchView& view) {
    switch (view.controller) {
        case WatchView::Controller::not_watched:
            return "";
        case WatchView::Controller::absent:
            return view.absence;
        case WatchView::Controller::connected:
            break;
    }
    return "controller: \"" + view.name + "\" (" + layout_name(view.layout) + ")";
}

std::string hat_text(std::uint8_t sdl_bits) {
    static constexpr const char* names[4] = {"up", "right", "down", "left"};
    std::string text;
    // Bits 1, 2, 4 and 8 in turn, so 9 gives "up+left"; higher bits are ignored.
    for (int i = 0; i < 4; ++i)
        if ((sdl_bits & (1u << i)) != 0)
            text += (text.empty() ? "" : "+") + std::string(names[i]);
    return text.empty() ? "centred" : text;
}

std::string watch_line(const WatchView& view) {
    std::string line = reading_text(view);
    if (view.controller == WatchView::Controller::not_watched)
        return line;
    line += "; " + controller_text(view);
    if (view.controller != WatchView::Controller::connected)
        return line;
    const RawState& raw = view.raw;
    line += "; axes:";
    for (std::size_t i = 0; i < raw.axes.size(); ++i)
        line += " " + std::to_string(i) + "=" + std::to_string(raw.axes[i]);
    if (raw.axes.empty())
        line += " none";
    line += "; buttons pressed:";
    // An empty list is not the only case for "none": a controller whose buttons are all released
    // needs it too.
    bool any = false;
    for (std::size_t i = 0; i < raw.buttons.size(); ++i) {
        if (raw.buttons[i] != 0) {
            line += " " + std::to_string(i);
            any = true;
        }
    }
    if (!any)
        line += " none";
    line += "; hats:";
    for (std::size_t i = 0; i < raw.hats.size(); ++i)
        line += " " + std::to_string(i) + "=" + hat_text(raw.hats[i]);
    if (raw.hats.empty())
        line += " none";
    return line;
}

std::vector<std::string> watch_screen(const WatchView& view, std::size_t width) {
    std::vector<std::string> lines = {"mousedrv watch (Ctrl-C ends)", reading_text(view)};
    // Without a reading the line above already says why, so the bars are left out; the
    // controller's part follows in either case.
    if (view.driver == WatchView::Driver::read)
        add_reading_rows(view, width, lines);
    if (view.controller == WatchView::Controller::not_watched)
        return lines;
    lines.push_back(controller_text(view));
    if (view.controller == WatchView::Controller::connected)
        add_controller_rows(view, width, lines);
    else if (view.waiting)
        lines.push_back("  waiting for it to be plugged in");
    return lines;
}

}  // namespace platform::joystick
