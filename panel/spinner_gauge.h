// The spinner gauge of the calibrate screen and the Spinner Test gauge of
// the sensitivity screen: a marker on a horizontal gauge.
#pragma once

#include <cstdint>
#include <optional>

#include "panel/panel_draw.h"

namespace panel {

// What the gauge shows; nothing drawn yet when empty.
struct SpinnerGauge {
    std::optional<int> value;  // the negated yaw last drawn
    std::optional<std::int16_t> marker_x;
};

// Moves the marker for `yaw` (a RED line between two GREEN ones), only when
// the reading changed. With an `end_label` (the calibrate screen's spinner
// label) a marker at either end lights the label and repaints the gauge with
// a WHITE outline and no marker; leaving the end puts both back at rest,
// with the marker. Without one the ends are not shown apart.
void draw_spinner_gauge(PanelContext& context, const PanelItem& gauge, std::int16_t yaw,
                        SpinnerGauge& shown, const catalogue::TextBox* end_label = nullptr);

}  // namespace panel
