// The control panel's main screen: the three tasks, OK and Cancel, and the
// hidden sequence that opens the credits screen.
#pragma once

#include <cstdint>

#include "device/driver.h"
#include "panel/panel_draw.h"
#include "panel/panel_records.h"
#include "panel/panel_tables.h"

namespace panel {

enum class MainResult { ok, cancel };

// The letters typed so far of "qorvu". A wrong letter starts again from the
// first without counting as a new attempt; codes other than lower-case
// letters leave it as it is.
class HiddenSequence {
  public:
    static constexpr const char* letters = "qorvu";
    // True when `code` completes the sequence, which then starts again.
    bool typed(int code);
    std::uint16_t index() const { return index_; }

  private:
    std::uint16_t index_ = 0;
};

// The main screen at the normal size with the focus ring on "Calibrate and
// Test"; the next event is dropped.
void draw_main_screen(PanelContext& context, MainTable& table);

// Runs the drawn main screen until OK, Cancel or Esc, drawing it again after
// every task or credits screen. The task screens work on `settings`; the
// credits screen reads `device`.
MainResult run_main_screen(PanelContext& context, PanelTables& tables, PanelSettings& settings,
                           device::DeviceReader& device);

}  // namespace panel
