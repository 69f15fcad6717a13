// The button mapping screen: each physical button's number chosen in a 4x4
// grid, a mapping that gives two buttons one number refused with a notice,
// and the mapping handed to the driver on OK.
#include "catalogue/catalogue.h"
#include "device/driver.h"
#include "panel/mapping_rules.h"
#include "panel/mapping_table.h"
#include "panel/panel_text.h"
#include "panel/task_drawing.h"
#include "panel/task_screens.h"
#include "platform/graphics/bgi.h"
#include "screen/loop.h"
#include "screen/tab_order.h"

namespace panel {
namespace {

// The keyboard focus: the four rows, then the three buttons.
constexpr std::int16_t row_controls = button_count;
// Seven stops for Tab: rows 0 to 3, then OK 4, Cancel 5 and Default 6. This differs from the
// table's item order, where the buttons come first; activate converts between the two.
constexpr std::int16_t control_count = row_controls + 3;
// Subtracting this from a button's control number gives its MappingItem, for example Cancel: 5 - 4
// = 1.
constexpr std::int16_t ok_control = row_controls;

using screen::ScreenResult;

// The notice stays until a key (which it consumes) or a left press; the
// cursor follows the events meanwhile.
class NoticeWait final : public screen::ScreenHandler {
  public:
    ScreenResult on_key(screen::Key) override { return ScreenResult::ok; }
    ScreenResult on_press(std::int16_t) override { return ScreenResult::ok; }
};

// Edits go straight into the caller's settings through the reference mapping_, so each way out by
// Esc or Cancel has to put entry_copy_ back. Cells are located from the numbers in mapping_, which
// fixes the order of every change: paint the old cell as not current, store the number, paint the
// new cell.
class MappingScreen final : public screen::ScreenHandler {
  public:
    MappingScreen(PanelContext& context, MappingTable& table, PanelSettings& settings)
        : c_(context), table_(table), mapping_(settings.mapping) {}

    void enter();
    ScreenResult on_key(screen::Key code) override;
    ScreenResult on_press(std::int16_t index) override { return activate(index); }

  private:
    ScreenResult activate(std::int16_t index);

    void give_focus(std::int16_t control);
    void take_focus();
    void move_focus(std::int16_t control) {
        take_focus();
        give_focus(control);
    }
    void edit_row(int code);

    enum class Cell { not_current, current, current_focused };
    void draw_cell(Button row, Cell state);
    void draw_all_cells(Cell state);
    void set_mapping(const ButtonMapping& mapping, std::int16_t control);

    bool check_unique_numbers();
    void show_duplicate_notice();

    const PanelItem& item(std::uint16_t index) const { return table_.item(index); }
    const catalogue::TextBox& row_label(std::int16_t control) const {
        return table_.text_box(static_cast<std::uint16_t>(control));
    }

    PanelContext& c_;
    MappingTable& table_;
    ButtonMapping& mapping_;
    ButtonMapping entry_copy_;
    std::int16_t focused_ = 0;
    std::int16_t enter_target_ = 0;  // 0 OK, 1 Cancel, 2 Default: the last button focused
};

bool is_row(std::int16_t control) {
    return control >= 0 && control < row_controls;
}
Button row_of(std::int16_t control) {
    return static_cast<Button>(control);
}

void MappingScreen::enter() {
    enter_target_ = 0;
    // This screen keeps its focus in focused_, since a row is not an item; the shared focus is
    // therefore set to no item.
    c_.focus.item = -1;
    c_.focus.previous_item = -1;
    draw_panel_screen(c_, table_.screen());
    draw_all_cells(Cell::current);
    focused_ = 0;
    // Comes after draw_all_cells, which paints row 0 without focus; giving it the focus paints its
    // cell again in the focused colours.
    give_focus(0);
    // Taken before the first event is handled, so that it holds the mapping as the screen found
    // it.
    entry_copy_ = mapping_;
    c_.pointer.screen_entered();
}

ScreenResult MappingScreen::on_key(screen::Key code) {
    ScreenResult leave = ScreenResult::stay;
    switch (code) {
        case code::enter:
        case code::space:
            // Enter and Space act on the last focused button even while a row has the focus: after
            // Tab from Default to the first row, Enter activates Default. On a fresh screen it is
            // OK.
            leave = activate(enter_target_);
            break;
        case code::tab:
        case code::down:
            move_focus(screen::tab_next(focused_, control_count));
            break;
        case code::shift_tab:
        case code::up:
            move_focus(screen::tab_previous(focused_, control_count));
            break;
        case code::esc:
            // Nothing is redrawn here, unlike in the Cancel button's path, because the screen is
            // being left.
            mapping_ = entry_copy_;
            return ScreenResult::cancel;
        default:
            break;
    }
    // Runs after the switch for every code except Esc; edited_number answers only to 75 and 77, so
    // other keys change no number.
    edit_row(code);
    return leave;
}

void MappingScreen::edit_row(int code) {
    if (!is_row(focused_))
        return;
    std::uint16_t& number = mapping_.numbers[static_cast<std::size_t>(focused_)];
    const std::uint16_t edited = edited_number(number, code);
    if (edited == number)
        return;
    // Must come before the assignment, because draw_cell finds the cell from the stored number.
    // With Top at 2, Left clears item 9, stores 1 and paints item 8.
    draw_cell(row_of(focused_), Cell::not_current);
    number = edited;
    draw_cell(row_of(focused_), Cell::current_focused);
}

// Takes a table item index, from a press or from enter_target_. Items 0 to 2 are the buttons and
// become controls 4 to 6; from item 3 on, four cells make a row. Item 10 gives (10 - 3) / 4 = 1,
// the Top row, and 7 % 4 = 3, the number shown as 4.
ScreenResult MappingScreen::activate(std::int16_t index) {
    if (index < 0)
        return ScreenResult::stay;
    const bool cell = index >= index_of(MappingItem::first_cell);
    const std::int16_t control =
        cell ? static_cast<std::int16_t>((index - index_of(MappingItem::first_cell)) / 4)
             : static_cast<std::int16_t>(ok_control + index);
    move_focus(control);
    switch (static_cast<MappingItem>(index)) {
        case MappingItem::ok:
            c_.pointer.next_step(
                c_.mouse);  // a waiting event is dropped: the notice waits for a new one
            // With a shared number the screen stays open and keeps the edited mapping, so the user
            // can correct it.
            return check_unique_numbers() ? ScreenResult::ok : ScreenResult::stay;
        case MappingItem::cancel:
            set_mapping(entry_copy_, control);
            return ScreenResult::cancel;
        case MappingItem::defaults:
            set_mapping(default_mapping, control);
            return ScreenResult::stay;
        default:
            break;
    }
    const Button row = row_of(control);
    const auto column = static_cast<std::uint16_t>((index - index_of(MappingItem::first_cell)) % 4);
    // Pressing the cell that is already current only moves the focus to its row, which move_focus
    // has done above.
    if (mapping_.numbers[index_of(row)] != column) {
        draw_cell(row, Cell::not_current);
        mapping_.numbers[index_of(row)] = column;
        draw_cell(row, Cell::current_focused);
    }
    return ScreenResult::stay;
}

// Cancel and Default: the cells redrawn around the new mapping, the focus on
// the button.
void MappingScreen::set_mapping(const ButtonMapping& mapping, std::int16_t control) {
    // The old cells are cleared while mapping_ still tells where they are; after the assignment
    // they would stay painted beside the new ones.
    draw_all_cells(Cell::not_current);
    mapping_ = mapping;
    move_focus(control);
    draw_all_cells(Cell::current);
}

// A row leaves enter_target_ alone, which is how Enter remembers the last button while the focus
// is in the grid.
void MappingScreen::give_focus(std::int16_t control) {
    focused_ = control;
    if (is_row(control)) {
        draw_text_box(c_, row_label(control), true);
        draw_cell(row_of(control), Cell::current_focused);
        return;
    }
    enter_target_ = static_cast<std::int16_t>(control - ok_control);
    item_focused(c_.cursor, item(static_cast<std::uint16_t>(enter_target_)));
}

// Relies on focused_ still naming the old control, so move_focus calls it before give_focus. The
// row's cell stays marked as current and loses only its focus colour.
void MappingScreen::take_focus() {
    if (is_row(focused_)) {
        draw_text_box(c_, row_label(focused_), false);
        draw_cell(row_of(focused_), Cell::current);
        return;
    }
    item_unfocused(c_.cursor, item(static_cast<std::uint16_t>(focused_ - ok_control)));
}

// A number the grid has no cell for (a mask the driver held that is not one
// of the four) shows no cell.
void MappingScreen::draw_cell(Button row, Cell state) {
    const std::uint16_t number = mapping_.numbers[index_of(row)];
    // Without this test a number 5 in row 0 would give item 3 + 5 = 8, a cell of the Top row, and
    // in the last row an index past the table.
    if (number >= button_count)
        return;
    const PanelItem& cell = item(mapping_cell(row, number));
    switch (state) {
        case Cell::not_current:
            fill_item(c_.cursor, cell, 1, bgi::BLUE, bgi::BLUE);
            break;
        case Cell::current:
            fill_item(c_.cursor, cell, 1, bgi::MAGENTA, bgi::MAGENTA);
            break;
        case Cell::current_focused:
            fill_item(c_.cursor, cell, 1, bgi::MAGENTA, bgi::WHITE);
            break;
    }
}

void MappingScreen::draw_all_cells(Cell state) {
    for (std::uint16_t row = 0; row < button_count; ++row)
        draw_cell(static_cast<Button>(row), state);
}

bool MappingScreen::check_unique_numbers() {
    // Which two buttons clash is not passed on: the notice has the same text for each pair.
    if (!first_shared_number(mapping_))
        return true;
    show_duplicate_notice();
    return false;
}

void MappingScreen::show_duplicate_notice() {
    const PanelItem& box = duplicate_notice_box;
    {
        // The inner block ends the hiding before the wait starts, so that the cursor can be seen
        // while the notice is up.
        screen::CursorHidden hidden(c_.cursor);
        fill_item(c_.cursor, box, 0, bgi::LIGHTGRAY, bgi::RED);
        fill_item(c_.cursor, box, 7, bgi::LIGHTGRAY, bgi::BLACK);
        set_normal_text_size();
        bgi::setcolor(bgi::RED);
        bgi::outtextxy(box.x1 + 20, box.y1 + 8, catalogue::message_text(5001));
        bgi::outtextxy(box.x1 + 20, box.y1 + 23, catalogue::message_text(5002));
        bgi::outtextxy(box.x1 + 20, box.y1 + 38, catalogue::message_text(5003));
        // The size is set before textwidth because the width is measured at the current size; the
        // last line is placed by it to end 20 pixels inside the right edge, at x 491.
        set_paragraph_text_size();
        const char* last_line = catalogue::message_text(5004);
        bgi::setcolor(bgi::BLACK);
        bgi::outtextxy(box.x2 - 20 - bgi::textwidth(last_line), box.y1 + 58, last_line);
        set_normal_text_size();
    }
    NoticeWait wait;
    screen::run_screen(c_, wait);
    // Painting the box blue is enough to remove the notice: it spans y 325 to 409, between the
    // last row of cells, ending at 318, and the buttons, starting at 418.
    fill_item(c_.cursor, box, 0, bgi::BLUE, bgi::BLUE);
}

}  // namespace

void run_mapping_screen(PanelContext& context, MappingTable& table, PanelSettings& settings) {
    MappingScreen screen(context, table, settings);
    screen.enter();
    // On any other result the driver is not called, and the handler has already put the old
    // mapping back into settings.
    if (screen::run_screen(context, screen) != ScreenResult::ok)
        return;
    // The driver takes a mask, not a number: number 2 becomes 1 << 2 = 4. The default mapping
    // sends 1, 2, 4 and 8.
    for (std::uint16_t button = 0; button < button_count; ++button)
        device::set_button_bit(button,
                               static_cast<std::uint16_t>(1u << settings.mapping.numbers[button]));
}

}  // namespace panel
