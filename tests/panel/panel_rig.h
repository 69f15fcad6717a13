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
#include "panel/panel_text.h"
#include "platform/dos/dos_files.h"
#include "platform/graphics/bgi.h"
#include "screen/graphics.h"
#include "tests/common/temp_dir.h"

namespace panel_test {

// Key codes and events in one order: a key is waiting only when the next
// step is a key, an event only when it is an event. Once the script has run
// out every key test sees Esc, so no loop runs for ever.
class Script final : public screen::KeySource, public panel::EventSource {
  public:
    void keys(std::initializer_list<int> codes) {
        for (int code : codes) steps_.push_back({Kind::key, code, {}, {}});
    }
    void text(const char* letters) {
        for (const char* c = letters; *c != '\0'; ++c) keys({*c});
    }
    void event(std::uint16_t events, std::int16_t x, std::int16_t y, std::uint16_t buttons = 0) {
        steps_.push_back({Kind::event, 0, panel::DriverEvent{events, buttons, x, y}, {}});
    }
    void click(std::int16_t x, std::int16_t y) {
        event(panel::event_left_pressed, x, y, 1);
        event(0x04, x, y, 0);
    }
    // Runs `probe` when the script reaches it.
    void then(std::function<void()> probe) {
        steps_.push_back({Kind::probe, 0, {}, std::move(probe)});
    }

    bool key_waiting() override {
        run_probes();
        return steps_.empty() || steps_.front().kind == Kind::key;
    }
    int read_code() override {
        run_probes();
        if (steps_.empty() || steps_.front().kind != Kind::key) {
            ran_out = true;
            return 27;
        }
        const int code = steps_.front().code;
        steps_.pop_front();
        return code;
    }
    std::optional<panel::DriverEvent> take() override {
        run_probes();
        if (steps_.empty() || steps_.front().kind != Kind::event)
            return std::nullopt;
        const panel::DriverEvent event = steps_.front().event;
        steps_.pop_front();
        return event;
    }

    bool done() const { return steps_.empty(); }
    bool ran_out = false;

  private:
    enum class Kind { key, event, probe };
    struct Step {
        Kind kind;
        int code;
        panel::DriverEvent event;
        std::function<void()> probe;
    };
    void run_probes() {
        while (!steps_.empty() && steps_.front().kind == Kind::probe) {
            const std::function<void()> probe = std::move(steps_.front().probe);
            steps_.pop_front();
            probe();
        }
    }

    std::deque<Step> steps_;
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
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (bgi::pixel_at(x, y) != colour)
                    return false;
        return true;
    }
    static bool outlined(int x1, int y1, int x2, int y2, int colour) {
        return all_of(x1, y1, x2, y1, colour) && all_of(x1, y2, x2, y2, colour) &&
               all_of(x1, y1, x1, y2, colour) && all_of(x2, y1, x2, y2, colour);
    }
    static bool outlined(const panel::PanelItem& item, int colour, int grow = 0) {
        return outlined(item.x1 - grow, item.y1 - grow, item.x2 + grow, item.y2 + grow, colour);
    }
    // How many pixels of the rectangle have `colour`.
    static int count(int x1, int y1, int x2, int y2, int colour) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += bgi::pixel_at(x, y) == colour;
        return n;
    }
    // Caption pixels inside the item, ring and outline left out.
    static int inside(const panel::PanelItem& item, int colour) {
        return count(item.x1 + 1, item.y1 + 1, item.x2 - 1, item.y2 - 1, colour);
    }

    panel::PanelFocus focus;
    screen::MouseState mouse;
    screen::SoftwareCursor cursor{mouse};
    Script script;
    panel::PanelPointer pointer{script};
    panel::PanelContext context{focus, mouse, cursor, script, pointer};
};

}  // namespace panel_test
