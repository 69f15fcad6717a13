// A headless screen with the program's catalogue, scripted keys and driver
// events, wired into a panel context.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>

#include "catalogue/catalogue.h"
#include "panel/panel_draw.h"
#include "panel/panel_tables.h"
#include "panel/panel_text.h"
#include "platform/dos/dos_files.h"
#include "platform/graphics/bgi.h"
#include "screen/graphics.h"
#include "tests/common/temp_dir.h"
#include "tests/screen/framebuffer_checks.h"
#include "tests/screen/scripted_steps.h"

namespace panel_test {

// Key codes and driver events in one order: an event is there only when the
// next step is one.
class Script final : public screen_test::ScriptedSteps<panel::DriverEvent>,
                     public panel::EventSource {
  public:
    void text(const char* letters) {
        for (const char* c = letters; *c != '\0'; ++c) keys({*c});
    }
    void event(std::uint16_t events, std::int16_t x, std::int16_t y, std::uint16_t buttons = 0) {
        push_reading(panel::DriverEvent{{buttons, x, y}, events});
    }
    void click(std::int16_t x, std::int16_t y) {
        event(panel::mouse_event::left_pressed, x, y, 1);
        event(panel::mouse_event::left_released, x, y, 0);
    }

    std::optional<panel::DriverEvent> take() override { return take_reading(); }
};

class PanelRig : public ::testing::Test {
  protected:
    void SetUp() override {
        // A machine directory of the test's own, so that a screen reaching
        // the driver never finds the developer's machine.
        setenv("VSDOS_MACHINE", (machine_dir_.path() / "machine").c_str(), 1);
        setenv("VSDOS_VIDEO", "headless", 1);
        unsetenv("VSDOS_SCREENSHOT");
        unsetenv("VSDOS_BGI_FAIL");
        ASSERT_TRUE(catalogue::load_catalogue(platform::dos::running_program_path(), "ENU"));
        ASSERT_EQ(screen::start_graphics(), screen::GraphicsFailure::none);
        cursor.show_at(0, 0);
    }
    void TearDown() override {
        bgi::closegraph();
        catalogue::free_catalogue();
    }

    TempDir machine_dir_{"/tmp"};

    static int pixel(int x, int y) { return bgi::pixel_at(x, y); }
    static bool all_of(int x1, int y1, int x2, int y2, int colour) {
        return screen_test::all_of(x1, y1, x2, y2, colour);
    }
    static bool outlined(int x1, int y1, int x2, int y2, int colour) {
        return screen_test::outlined(x1, y1, x2, y2, colour);
    }
    static bool outlined(const panel::PanelItem& item, int colour, int grow = 0) {
        return outlined(item.x1 - grow, item.y1 - grow, item.x2 + grow, item.y2 + grow, colour);
    }
    static int count(int x1, int y1, int x2, int y2, int colour) {
        return screen_test::count(x1, y1, x2, y2, colour);
    }
    // Caption pixels inside the item, ring and outline left out.
    static int inside(const panel::PanelItem& item, int colour) {
        return count(item.x1 + 1, item.y1 + 1, item.x2 - 1, item.y2 - 1, colour);
    }

    panel::PanelTables tables;
    panel::PanelFocus focus;
    screen::MouseState mouse;
    screen::SoftwareCursor cursor{mouse};
    Script script;
    panel::PanelPointer pointer{script};
    panel::PanelContext context = panel::panel_context(focus, mouse, cursor, script, pointer);
};

}  // namespace panel_test
