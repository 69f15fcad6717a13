// The start-up pass that widens the screens' items to their captions.
#pragma once

#include <cstdint>
#include <functional>

#include "panel/panel_records.h"
#include "panel/panel_tables.h"

namespace panel {

// Room each side of a caption.
constexpr int caption_margin = 13;

using CaptionWidth = std::function<int(std::uint16_t caption)>;

// Widens `item` equally on both sides until its caption of `width` pixels has
// caption_margin pixels of room each side (one pixel less when the shortfall
// is odd); a wide enough item stays as it is.
void fit_item(PanelItem& item, int width);

// Runs once at start-up over the items of the four screens' working copies,
// in the order main, sensitivity, calibrate, mapping; afterwards the tables
// are only read.
void fit_items(PanelTables& tables, const CaptionWidth& caption_width);
// The same with the captions measured at the normal text size.
void fit_items(PanelTables& tables);

}  // namespace panel
