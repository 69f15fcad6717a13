/*
 * Ties the menu's texts to the boxes around them and adjusts both to the font in use. The
 * constructor only records, row by row, pointers to the coordinates and message of one box and one
 * label; nothing is measured yet. The later fitting pass sets the font, runs through those rows
 * and changes the screen tables in place, so the screens must be drawn after it. The alignment
 * steps come last, because they take the leftmost fitted label of a group and move the others to
 * it.
 */
#include "menu/menu_tables.h"

#include <algorithm>
#include <cstdint>

#include "platform/graphics/bgi.h"

namespace menu {
namespace {

using catalogue::Alignment;
using catalogue::Growth;

struct FitStyle {
    Growth growth = Growth::rightward;
    Alignment alignment = Alignment::left;
};
constexpr FitStyle button = {Growth::both_ways, Alignment::centred};
constexpr FitStyle grows_right = {Growth::rightward, Alignment::left};
// These boxes grow to the left, so labels of different lengths end up with different left edges;
// the speed and weapon labels are evened out afterwards for that reason.
constexpr FitStyle label_box = {Growth::leftward, Alignment::left};
constexpr std::int16_t fit_margin = 5;

// Box and label are bound by reference and their addresses stored, so a fit through the entry
// changes the table itself. The entry is filled by position, with y before x for the box but x
// before y for the text; keep that order when editing.
template <typename Table, typename Item, typename Label>
catalogue::FitEntry fit(Table& table, Item item, Label label, FitStyle style) {
    screen::ScreenItem& box = table.item(item);
    screen::ScreenLabel& text = table.label(label);
    return {&box.y1,       &box.x1, &box.y2,      &box.x2,         &text.x,   &text.y,
            &text.message, 0,       style.growth, style.alignment, fit_margin};
}

// The index `offset` places after `first` in the same enum.
template <typename Index>
constexpr Index after(Index first, int offset) {
    // This holds only while the enum lists the group's members one after another: reordering or
    // inserting a value inside a speed or weapon group would make the loops below move the wrong
    // labels.
    return static_cast<Index>(static_cast<int>(first) + offset);
}

// The four speed labels, with their hit boxes, of one slider screen.
template <typename Table, typename Item, typename Label>
void set_speed_column(Table& table, Item first_box, Label first_label, std::int16_t x) {
    // Label and hit box get the same left edge, so the area that can be clicked still starts where
    // the text does. The box's right edge is left alone.
    for (int row = 0; row < 4; ++row) {
        table.label(after(first_label, row)).x = x;
        table.item(after(first_box, row)).x1 = x;
    }
}

// The edge is worked out from the DOOM screen alone and given to all three screens; the positions
// fitted for the other two are overwritten without being compared. If DOOM's four labels were
// fitted at 60, 42, 58 and 47, all twelve would start at 42.
void align_speed_labels(MenuTables& t) {
    std::int16_t m = t.doom.label(DoomLabel::forward).x;
    for (int row = 1; row < 4; ++row)
        m = std::min(m, t.doom.label(after(DoomLabel::forward, row)).x);
    set_speed_column(t.doom, DoomItem::forward_label_box, DoomLabel::forward, m);
    set_speed_column(t.heretic_hexen, HereticHexenItem::forward_label_box,
                     HereticHexenLabel::forward, m);
    set_speed_column(t.duke3d, Duke3dItem::forward_label_box, Duke3dLabel::forward, m);
}

void align_weapon_labels(DoomScreen& doom) {
    constexpr int weapon_count = 7;
    std::int16_t m = doom.label(DoomLabel::fist).x;
    for (int row = 1; row < weapon_count; ++row)
        m = std::min(m, doom.label(after(DoomLabel::fist, row)).x);
    for (int row = 0; row < weapon_count; ++row) doom.label(after(DoomLabel::fist, row)).x = m;
    // The box around the whole column starts 10 pixels left of the texts: with labels at 200 its
    // edge is 190. It follows the labels here because no fit row covers it.
    doom.item(DoomItem::weapon_column).x1 = static_cast<std::int16_t>(m - 10);
}

}  // namespace

MenuTables::MenuTables() {
    using DI = DoomItem;
    using DL = DoomLabel;
    using HI = HereticHexenItem;
    using HL = HereticHexenLabel;
    using KI = Duke3dItem;
    using KL = Duke3dLabel;
    using AI = DarkItem;
    using AL = DarkLabel;
    // The rows must number exactly fit_row_count: 2 for the main menu, 19 for DOOM, 9 for Duke
    // Nukem 3D, 8 for Heretic/Hexen, 4 for Dark Forces and 2 for the directories make 44. One row
    // too many does not compile, but one too few does, and leaves a last entry that points at no
    // box for the fitting loop to run into.
    fits = {{
        fit(main_menu, MainMenuItem::exit, MainMenuLabel::exit, button),
        fit(main_menu, MainMenuItem::set_directories, MainMenuLabel::set_directories, grows_right),

        fit(doom, DI::launch_game, DL::launch_game, button),
        fit(doom, DI::ok, DL::ok, button),
        fit(doom, DI::default_button, DL::default_button, button),
        fit(doom, DI::cancel, DL::cancel, button),
        fit(doom, DI::north_header, DL::north, button),
        fit(doom, DI::east_header, DL::east, button),
        fit(doom, DI::south_header, DL::south, button),
        fit(doom, DI::west_header, DL::west, button),
        fit(doom, DI::forward_label_box, DL::forward, label_box),
        fit(doom, DI::forward_button_label_box, DL::forward_button, label_box),
        fit(doom, DI::strafe_label_box, DL::strafe, label_box),
        fit(doom, DI::strafe_button_label_box, DL::strafe_button, label_box),
        fit(doom, DI::fist_box, DL::fist, label_box),
        fit(doom, DI::pistol_box, DL::pistol, label_box),
        fit(doom, DI::shotgun_box, DL::shotgun, label_box),
        fit(doom, DI::chaingun_box, DL::chaingun, label_box),
        fit(doom, DI::rocket_launcher_box, DL::rocket_launcher, label_box),
        fit(doom, DI::plasma_box, DL::plasma, label_box),
        fit(doom, DI::bfg9000_box, DL::bfg9000, label_box),

        fit(duke3d, KI::launch_game, KL::launch_game, button),
        fit(duke3d, KI::ok, KL::ok, button),
        fit(duke3d, KI::default_button, KL::default_button, button),
        fit(duke3d, KI::cancel, KL::cancel, button),
        fit(duke3d, KI::forward_label_box, KL::forward, label_box),
        fit(duke3d, KI::forward_button_label_box, KL::forward_button, label_box),
        fit(duke3d, KI::strafe_label_box, KL::strafe, label_box),
        fit(duke3d, KI::strafe_button_label_box, KL::strafe_button, label_box),
        fit(duke3d, KI::spinner_group, KL::spinner_sensitivity, label_box),

        fit(heretic_hexen, HI::launch_game, HL::launch_game, button),
        fit(heretic_hexen, HI::ok, HL::ok, button),
        fit(heretic_hexen, HI::default_button, HL::default_button, button),
        fit(heretic_hexen, HI::cancel, HL::cancel, button),
        fit(heretic_hexen, HI::forward_label_box, HL::forward, label_box),
        fit(heretic_hexen, HI::forward_button_label_box, HL::forward_button, label_box),
        fit(heretic_hexen, HI::strafe_label_box, HL::strafe, label_box),
        fit(heretic_hexen, HI::strafe_button_label_box, HL::strafe_button, label_box),

        fit(dark, AI::ok, AL::ok, button),
        fit(dark, AI::cancel, AL::cancel, button),
        fit(dark, AI::launch_game, AL::launch_game, button),
        fit(dark, AI::default_button, AL::default_button, button),

        fit(directories, DirectoriesItem::cancel, DirectoriesLabel::cancel, button),
        fit(directories, DirectoriesItem::ok, DirectoriesLabel::ok, button),
    }};
    layout_set.fit_count = static_cast<std::int16_t>(fits.size());
    layout_set.fits = fits.data();
    layout_set.wrapped_count = 1;
    layout_set.wrapped = &trademark_line;
}

void fit_layouts(MenuTables& tables) {
    // The font and its scale, 5/3 in width and in height, are set before the loop because text is
    // measured in the style that is current at that moment.
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 1);
    bgi::setusercharsize(5, 3, 5, 3);
    for (catalogue::FitEntry& entry : tables.fits) catalogue::fit_label(entry);
    align_speed_labels(tables);
    align_weapon_labels(tables.doom);
}

}  // namespace menu
