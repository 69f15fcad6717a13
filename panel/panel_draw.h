// The control panel's drawing and input layer on top of screen/: what its
// screens share (the focus, the last event position and its cursor, the keys,
// the driver's events), whole-screen drawing, the four drawing states of an
// item, filled items, the focus refresh and the panel's arrows.
//
// Every drawing operation hides the software cursor while it draws and shows
// it again afterwards at the last event position.
#pragma once

#include <cstdint>
#include <optional>

#include "base/driver_protocol.h"
#include "panel/panel_records.h"
#include "screen/cursor.h"
#include "screen/fill_box.h"
#include "screen/keys.h"
#include "screen/screen_records.h"

namespace panel {

// The panel's screens are 640x480 whatever the viewport says.
constexpr std::int16_t panel_maxx = 639;
constexpr std::int16_t panel_maxy = 479;

// One per program. -1: none.
struct PanelFocus {
    PanelScreen* screen = nullptr;
    std::int16_t item = -1;
    std::int16_t previous = -1;
};

// previous := focused, focused := index; no drawing (see refresh_focus).
void set_focus(PanelFocus& focus, std::int16_t index);

// Event bits of the driver's function-12 events.
namespace mouse_event = base::driver::mouse_event;

// Key codes as the screens compare them, one code at a time: the second
// code of an extended key equals a letter's (K Left, M Right, P Down, H Up,
// 15 Shift+Tab), and its first code 0 matches nothing.
namespace code {
constexpr int tab = 9;
constexpr int enter = 13;
constexpr int esc = 27;
constexpr int space = 32;
constexpr int shift_tab = 15;
constexpr int up = 72;
constexpr int left = 75;
constexpr int right = 77;
constexpr int down = 80;
}  // namespace code

// One event as the driver's handler stored it in the pending-event slot.
struct DriverEvent {
    std::uint16_t events = 0;
    std::uint16_t buttons = 0;
    std::int16_t x = 0, y = 0;

    bool extended() const;  // bits 0xFF80: carries a device record
    bool left_pressed() const { return (events & mouse_event::left_pressed) != 0; }
};

// Where events come from: the pending-event slot, a script in tests.
class EventSource {
  public:
    virtual ~EventSource() = default;
    // The waiting event, the source emptied (and its overrun forgotten);
    // nullopt when none waits.
    virtual std::optional<DriverEvent> take() = 0;
};

// The slot that panel_event_handler fills.
class SlotEvents final : public EventSource {
  public:
    std::optional<DriverEvent> take() override;
};

// The events a screen acts on. Extended events are dropped, and so is the
// first ordinary event after a screen is entered: a screen calls
// enter_screen when it starts (and when it comes back to itself from another
// screen).
class PanelPointer {
  public:
    explicit PanelPointer(EventSource& source) : source_(source) {}
    void enter_screen() { first_to_drop_ = true; }
    // Takes the waiting event, if any; gives it only when the screen acts on it.
    std::optional<DriverEvent> next();

  private:
    EventSource& source_;
    bool first_to_drop_ = true;
};

// What the drawing and input operations of the panel's screens share.
struct PanelContext {
    PanelFocus& focus;
    screen::MouseState& mouse;  // x, y: the last event position, where the cursor is shown
    screen::SoftwareCursor& cursor;
    screen::KeySource& keys;  // one code at a time: the panel compares codes as typed
    PanelPointer& pointer;
};

// The event's position becomes the last event position and the cursor moves there.
void follow_event(PanelContext& context, const DriverEvent& event);

// Clears the screen to BLUE, draws the title bar and frame with the title
// message in WHITE, the text boxes and the items at rest at the normal text
// size; makes `s` the current screen. The focus indexes are left as they are.
void draw_panel_screen(PanelContext& context, PanelScreen& s);

// Where an item's caption of w by h pixels is drawn (its top left), by the
// item's alignment.
struct CaptionPoint {
    int x = 0, y = 0;
};
CaptionPoint caption_position(const PanelItem& item, int width, int height);

// The four drawing states of an item, each its outline and then its caption
// at the current text size:
// at rest: LIGHTGRAY outline, LIGHTGRAY caption;
void item_at_rest(screen::SoftwareCursor& cursor, const PanelItem& item);
// lit: WHITE outline, LIGHTGRAY caption;
void item_lit(screen::SoftwareCursor& cursor, const PanelItem& item);
// focused: lit, a WHITE ring two pixels outside, WHITE caption;
void item_focused(screen::SoftwareCursor& cursor, const PanelItem& item);
// unfocused: LIGHTGRAY outline, the ring erased in BLUE, LIGHTGRAY caption.
void item_unfocused(screen::SoftwareCursor& cursor, const PanelItem& item);

// The item inset by `inset` filled solid with `fill` and outlined in
// `outline` (no rule along the bottom), then its caption, WHITE when the
// outline is WHITE and LIGHTGRAY otherwise.
void fill_item(screen::SoftwareCursor& cursor, const PanelItem& item, std::int16_t inset, int fill,
               int outline);

// When the previous and focused items differ: the previous one unfocused and
// the focused one focused (each unless -1). Callers set_focus first.
void refresh_focus(PanelContext& context);

// The panel's arrows stand 6 pixels inside their item.
constexpr std::int16_t panel_arrow_inset = 6;
void draw_arrow(screen::SoftwareCursor& cursor, const PanelItem& item,
                screen::ArrowDirection direction, int fill, int outline);

}  // namespace panel
