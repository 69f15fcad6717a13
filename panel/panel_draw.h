// The control panel's drawing and input layer on top of screen/: its
// screens run in the toolkit's loop with the toolkit's focus and context
// over PanelScreen, keys read code by code, and the driver's events as the
// loop's pointer steps (PanelPointer); whole-screen drawing, the four
// drawing states of an item, filled items, the focus refresh and the panel's
// arrows.
//
// Every drawing operation hides the software cursor while it draws and shows
// it again afterwards at the last event position.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/driver_protocol.h"
#include "panel/panel_records.h"
#include "screen/context.h"
#include "screen/cursor.h"
#include "screen/fill_box.h"
#include "screen/keys.h"
#include "screen/pointer.h"
#include "screen/screen_records.h"

namespace panel {

// The panel's screens are 640x480 whatever the viewport says.
constexpr std::int16_t panel_maxx = 639;
constexpr std::int16_t panel_maxy = 479;

// The toolkit's focus over the panel's screens (labels stay -1), and its
// context: the last event position is the mouse, where the cursor is shown.
using PanelFocus = screen::Focus<PanelScreen>;
using PanelContext = screen::BasicContext<PanelScreen>;

// Every item of a panel screen takes part in hit testing.
inline std::span<const PanelItem> hit_items(const PanelScreen& s) {
    return {s.items, s.item_count};
}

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

// One event as the driver's handler stored it in the pending-event slot:
// its buttons and position, and its event bits.
using DriverEvent = screen::PointerStep;

// Any of the extended event bits: the event carries a device record.
bool extended(const DriverEvent& event);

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

// The adapter between the driver's events and the toolkit's loop: the
// events a screen acts on, as pointer steps. Extended events are dropped,
// and so is the first ordinary event after a screen is entered: a screen
// calls screen_entered when it starts (and when it comes back to itself
// from another screen).
class PanelPointer final : public screen::PointerSource {
  public:
    explicit PanelPointer(EventSource& source) : source_(source) {}
    void screen_entered() override { first_to_drop_ = true; }
    // Takes the waiting event, if any; gives it only when the screen acts on it.
    std::optional<screen::PointerStep> next_step(const screen::MouseState& last) override;

  private:
    EventSource& source_;
    bool first_to_drop_ = true;
};

// The panel's context: 640x480, keys compared code by code.
inline PanelContext panel_context(PanelFocus& focus, screen::MouseState& last_event,
                                  screen::SoftwareCursor& cursor, screen::KeySource& keys,
                                  screen::PointerSource& pointer) {
    return {focus,
            last_event,
            cursor,
            keys,
            pointer,
            nullptr,
            {panel_maxx, panel_maxy},
            screen::default_message_lookup(),
            screen::KeyReading::codes_as_typed};
}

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
// the focused one focused (each unless -1). Callers screen::set_focus first.
void refresh_focus(PanelContext& context);

// The panel's arrows stand 6 pixels inside their item.
constexpr std::int16_t panel_arrow_inset = 6;
void draw_arrow(screen::SoftwareCursor& cursor, const PanelItem& item,
                screen::ArrowDirection direction, int fill, int outline);

}  // namespace panel
