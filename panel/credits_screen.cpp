// The credits screen.
#include "panel/credits_screen.h"

#include <algorithm>
#include <span>

#include "platform/graphics/bgi.h"
#include "screen/fill_box.h"
#include "screen/hit_test.h"
#include "screen/loop.h"

namespace panel {
namespace {

// The lines below the heading stand 40 pixels apart, which leaves room for the 32 pixel height of
// the 8x8 font at size 4. None starts in BLUE, the background colour.
constexpr CreditsLines start_lines = {{
    {"Software team :", 20, 10, bgi::WHITE, 1},
    {"Launcher and game handlers", 80, 50, bgi::GREEN, 1},
    {"Menu and setup screens", 80, 90, bgi::CYAN, 1},
    {"Control panel", 80, 130, bgi::RED, 1},
    {"Text-mode launcher", 80, 170, bgi::MAGENTA, 1},
    {"Message catalogues", 80, 210, bgi::BROWN, 1},
    {"Driver interface and input shaping", 80, 250, bgi::LIGHTGRAY, 1},
}};

constexpr int largest_size = 4;

// Six pixels around its point, WHITE, with what they covered saved.
class CreditsCursor {
  public:
    // The old pixels go back before the new ones are saved; otherwise a short move would save
    // parts of the cursor itself as background.
    void draw_at(int x, int y) {
        // On the first call nothing has been saved yet, so there is nothing to put back.
        if (drawn_)
            for (std::size_t i = 0; i < offsets.size(); ++i)
                bgi::putpixel(x_ + offsets[i][0], y_ + offsets[i][1], saved_[i]);
        for (std::size_t i = 0; i < offsets.size(); ++i)
            saved_[i] = bgi::getpixel(x + offsets[i][0], y + offsets[i][1]);
        for (const auto& offset : offsets) bgi::putpixel(x + offset[0], y + offset[1], bgi::WHITE);
        x_ = x, y_ = y, drawn_ = true;
    }
    int x() const { return x_; }
    int y() const { return y_; }

  private:
    static constexpr std::array<std::array<int, 2>, 6> offsets = {
        {{-1, 0}, {-1, -1}, {1, 0}, {1, -1}, {0, -2}, {0, 1}}};
    std::array<int, 6> saved_{};
    int x_ = 0, y_ = 0;
    bool drawn_ = false;
};

using screen::ScreenResult;

// The screen's loop takes no driver events (they wait in the slot, and the
// main screen drops the first one when it is drawn again) and ends on any
// key, read whole, both codes of an extended one.
class CreditsScreen final : public screen::ScreenHandler {
  public:
    CreditsScreen(PanelContext& context, device::DeviceReader& device)
        : context_(context), device_(device) {}

    void run() {
        PanelScreen* const remembered = context_.focus.screen;
        // Shares items_ with this object, so the rectangles that draw_line updates are the
        // screen's own items. Being a local, it must leave the focus before run returns.
        PanelScreen temporary = {0, items_.data(), credits_line_count, nullptr, 0};
        context_.focus = {&temporary, -1, -1, -1, -1};
        context_.cursor.hide();
        draw_all();
        // Drawn after the lines, so that the pixels saved under the cursor are those of the
        // finished screen.
        cursor_.draw_at(319, 239);
        screen::NoPointer no_pointer;
        // Takes everything from the caller's context except the pointer, which is replaced by one
        // that does nothing here, and the way keys are read.
        PanelContext credits{context_.focus,
                             context_.mouse,
                             context_.cursor,
                             context_.keys,
                             no_pointer,
                             context_.layouts,
                             context_.limits,
                             context_.message_text,
                             screen::KeyReading::whole_keys};
        screen::run_screen(credits, *this);
        context_.focus.screen = remembered;
    }

    ScreenResult on_key(screen::Key) override { return ScreenResult::ok; }
    ScreenResult on_press(std::int16_t) override { return ScreenResult::stay; }
    // The device read once a pass, and what changed since the last pass followed.
    ScreenResult on_pass() override {
        // One reading serves the whole pass, so every comparison in follow sees the same moment.
        // It becomes last_ only after follow has compared the two.
        const device::DeviceReading now = device_.read();
        follow(now, last_, first_);
        last_ = now;
        first_ = false;
        return ScreenResult::stay;
    }

  private:
    // Also fills items_ through draw_line, so it must run before pick_line can find a line.
    void draw_all() {
        screen::fill_rectangle(0, 0, panel_maxx, panel_maxy, bgi::BLUE, bgi::BLUE);
        for (std::size_t i = 0; i < credits_line_count; ++i) draw_line(i, lines_[i].colour);
    }

    // The line at its size in `colour`; its item becomes the text's rectangle.
    void draw_line(std::size_t i, int colour) {
        const CreditsLine& line = lines_[i];
        PanelItem& item = items_[i];
        item = {line.x, line.y, line.x, line.y, empty_caption, Alignment::centred};
        if (line.size == 0)
            return;  // size 0: the line is not shown and covers only its point
        // The style must be set before textwidth and textheight measure. "Control panel" at size 2
        // is 13 * 16 = 208 pixels wide, so its x2 is 80 + 208 = 288.
        bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, line.size);
        bgi::setcolor(colour);
        bgi::outtextxy(line.x, line.y, line.text);
        item.x2 = static_cast<std::int16_t>(line.x + bgi::textwidth(line.text));
        item.y2 = static_cast<std::int16_t>(line.y + bgi::textheight(line.text));
    }

    // Colours wrap from 15 to 0. At 1, BLUE, the line merges with the background until the next
    // step.
    void recolour(std::size_t i) {
        lines_[i].colour = (lines_[i].colour + 1) % 16;
        draw_line(i, lines_[i].colour);
    }

    void follow(const device::DeviceReading& now, const device::DeviceReading& last, bool first) {
        const auto changed = [&](std::int16_t device::DeviceReading::*field) {
            return first || now.*field != last.*field;
        };
        // Read before pick_line runs, so spinner and throttle act on the line picked in an earlier
        // pass; a new pick counts from the next pass.
        const std::int16_t focused = context_.focus.item;
        if (changed(&device::DeviceReading::roll) || changed(&device::DeviceReading::pitch)) {
            const CreditsPoint point = credits_cursor_point(now.roll, now.pitch);
            cursor_.draw_at(point.x, point.y);
        }
        if (changed(&device::DeviceReading::z) && focused >= 0) {
            const int size = credits_line_size(now.z);
            CreditsLine& line = lines_[static_cast<std::size_t>(focused)];
            if (size != line.size) {
                // Erases the text at its old size by drawing it in the background colour. This has
                // to come before the size changes, or pixels of a larger text would stay behind.
                draw_line(static_cast<std::size_t>(focused), bgi::BLUE);
                line.size = size;
                draw_line(static_cast<std::size_t>(focused), line.colour);
            }
        }
        if (changed(&device::DeviceReading::yaw) && focused >= 0)
            recolour(static_cast<std::size_t>(focused));
        // Comes last so that the pick uses this pass's cursor position. A release is a change too
        // and picks again.
        if (changed(&device::DeviceReading::buttons))
            pick_line();
    }

    void pick_line() {
        PanelFocus& focus = context_.focus;
        focus.previous_item = focus.item;
        focus.item = screen::hit_test(std::span<const PanelItem>(items_), clamp16(cursor_.x()),
                                      clamp16(cursor_.y()));
        // Picking the same line twice leaves its colour alone, but picking it again after an empty
        // spot recolours it, since previous_item is then negative.
        if (focus.item >= 0 && focus.item != focus.previous_item)
            recolour(static_cast<std::size_t>(focus.item));
    }

    static std::int16_t clamp16(int value) {
        return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
    }

    PanelContext& context_;
    device::DeviceReader& device_;
    // A copy, so colours and sizes changed here are gone at the next opening.
    CreditsLines lines_ = start_lines;
    device::DeviceReading last_;
    bool first_ = true;  // every field counts as changed
    std::array<PanelItem, credits_line_count> items_{};
    CreditsCursor cursor_;
};

}  // namespace

const CreditsLines& credits_lines() {
    return start_lines;
}

// Roll runs against x: 6000 gives 0 and -6000 gives 638. A stick at 0, 0 gives 319, 239, where run
// first draws the cursor.
CreditsPoint credits_cursor_point(std::int16_t roll, std::int16_t pitch) {
    return {static_cast<int>((6000.0 - roll) / 12001.0 * 639.0),
            static_cast<int>((pitch + 6000.0) / 12001.0 * 479.0)};
}

// Fractions are cut off: z = 0 gives 8128 / 16192 * 4 = 2.008, so size 2, and size 4 is reached
// only from z = 8064 up.
int credits_line_size(std::int16_t z) {
    const int size = static_cast<int>((z + 8128.0) / 16192.0 * largest_size);
    return std::clamp(size, 0, largest_size);
}

void credits_screen(PanelContext& context, device::DeviceReader& device) {
    CreditsScreen(context, device).run();
}

}  // namespace panel
