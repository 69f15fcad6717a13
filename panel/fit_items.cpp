/*
 * Grows an item outward on both sides until its caption fits, over the items of the main screen
 * and the three task screens. The form without a measure passes normal_caption_width to the other,
 * which does the walk.
 */
#include "panel/fit_items.h"

#include "base/words.h"
#include "panel/panel_text.h"

namespace panel {

void fit_item(PanelItem& item, int width) {
    // Negative when the item is too narrow: 215 to 414 with a caption of 180 pixels gives 199 -
    // 206 = -7, so half is -3 and the item ends as 212 to 417.
    const int shortfall = (item.x2 - item.x1) - (width + 2 * caption_margin);
    if (shortfall >= 0)
        return;
    const int half = shortfall / 2;  // towards zero: an odd shortfall grows one pixel less
    item.x2 = base::cut16(item.x2 - half);
    item.x1 = base::cut16(item.x1 + half);
}

void fit_items(PanelTables& tables, const CaptionWidth& caption_width) {
    for (PanelScreen* screen : {&tables.main.screen(), &tables.sensitivity.screen(),
                                &tables.calibrate.screen(), &tables.mapping.screen()}) {
        for (std::uint16_t i = 0; i < screen->item_count; ++i) {
            PanelItem& item = screen->items[i];
            fit_item(item, caption_width(item.caption));
        }
    }
}

void fit_items(PanelTables& tables) {
    fit_items(tables, normal_caption_width);
}

}  // namespace panel
