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

namespace screen_test {

using screen::PointerReading;

// Key codes and pointer readings in one order: a key is waiting only when
// the next step is a key, the pointer moves only when it is a reading. Once
// the script has run out every key test sees Esc, so no loop runs for ever.
class Script final : public screen::KeySource, public screen::PointerSource {
  public:
    void keys(std::initializer_list<int> codes) {
        for (int code : codes) steps_.push_back({Kind::key, code, {}, {}});
    }
    void pointer(std::int16_t x, std::int16_t y, std::uint16_t buttons = 0) {
        steps_.push_back({Kind::pointer, 0, PointerReading{buttons, x, y}, {}});
    }
    // Moves to (x, y), presses and releases there.
    void click(std::int16_t x, std::int16_t y) {
        pointer(x, y, 1);
        pointer(x, y, 0);
    }
    // Runs `probe` when the script reaches it, to look at the screen between steps.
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
    PointerReading read() override {
        run_probes();
        if (!steps_.empty() && steps_.front().kind == Kind::pointer) {
            last_ = steps_.front().reading;
            steps_.pop_front();
        }
        return last_;
    }

    bool done() const { return steps_.empty(); }
    bool ran_out = false;

  private:
    enum class Kind { key, pointer, probe };
    struct Step {
        Kind kind;
        int code;
        PointerReading reading;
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
    PointerReading last_;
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

    // Every pixel of the rectangle has `colour`.
    static bool all_of(int x1, int y1, int x2, int y2, int colour) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (bgi::pixel_at(x, y) != colour)
                    return false;
        return true;
    }
    // The outline of the rectangle has `colour`.
    static bool outlined(int x1, int y1, int x2, int y2, int colour) {
        return all_of(x1, y1, x2, y1, colour) && all_of(x1, y2, x2, y2, colour) &&
               all_of(x1, y1, x1, y2, colour) && all_of(x2, y1, x2, y2, colour);
    }

    screen::FocusState focus;
    screen::MouseState mouse;
    screen::SoftwareCursor cursor{mouse};
    Script script;
    screen::ScreenContext context{focus, mouse, cursor, script, script, nullptr, {}, &test_text};
};

}  // namespace screen_test
