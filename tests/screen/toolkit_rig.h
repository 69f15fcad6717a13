// A headless screen with scripted keys and pointer for the toolkit tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "catalogue/layout.h"
#include "platform/graphics/bgi.h"
#include "screen/context.h"
#include "screen/graphics.h"
#include "tests/screen/framebuffer_checks.h"
#include "tests/screen/scripted_steps.h"

namespace screen_test {

using PointerReading = device::MouseReading;

// Key codes and pointer readings in one order: the pointer moves only when
// the next step is a reading. A loop that keeps reading the pointer while a
// key waits unread would never see the script go on: after many such reads
// without a key test the button is given up and `starved` is set.
class Script final : public ScriptedSteps<PointerReading>, public screen::PolledPointer {
  public:
    void pointer(std::int16_t x, std::int16_t y, std::uint16_t buttons = 0) {
        push_reading(PointerReading{buttons, x, y});
    }
    // Moves to (x, y), presses and releases there.
    void click(std::int16_t x, std::int16_t y) {
        pointer(x, y, 1);
        pointer(x, y, 0);
    }

    PointerReading read() override {
        if (const auto reading = take_reading()) {
            last_ = *reading;
        } else if (++reads_without_key_test_ > starving_reads) {
            starved = true;
            last_.buttons = 0;
        }
        return last_;
    }
    bool key_waiting() override {
        reads_without_key_test_ = 0;
        return ScriptedSteps::key_waiting();
    }
    int read_code() override {
        reads_without_key_test_ = 0;
        return ScriptedSteps::read_code();
    }

    bool starved = false;

  private:
    static constexpr int starving_reads = 10000;
    PointerReading last_;
    int reads_without_key_test_ = 0;
};

inline std::map<std::uint16_t, std::string>& texts() {
    static std::map<std::uint16_t, std::string> table;
    return table;
}
inline const char* test_text(std::uint16_t message) {
    const auto found = texts().find(message);
    return found != texts().end() ? found->second.c_str() : "";
}

// Graphics started headless, the toolkit's state wired into a context.
class Toolkit : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("VSDOS_VIDEO", "headless", 1);
        unsetenv("VSDOS_SCREENSHOT");
        unsetenv("VSDOS_BGI_FAIL");
        texts().clear();
        catalogue::set_layout_text_source(&test_text);
        const screen::GraphicsStart start = screen::init_graphics(&test_text);
        ASSERT_TRUE(start.started);
        context.limits = start.limits;
    }
    void TearDown() override {
        catalogue::set_layout_text_source(nullptr);
        bgi::closegraph();
    }

    int pixel(int x, int y) const { return bgi::pixel_at(x, y); }

    static bool all_of(int x1, int y1, int x2, int y2, int colour) {
        return screen_test::all_of(x1, y1, x2, y2, colour);
    }
    static bool outlined(int x1, int y1, int x2, int y2, int colour) {
        return screen_test::outlined(x1, y1, x2, y2, colour);
    }

    screen::FocusState focus;
    screen::MouseState mouse;
    screen::SoftwareCursor cursor{mouse};
    Script script;
    screen::ScreenContext context{focus, mouse, cursor, script, script, nullptr, {}, &test_text};
};

}  // namespace screen_test
