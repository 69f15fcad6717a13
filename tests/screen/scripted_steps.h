// Scripted input for in-process screen tests: key codes, readings of one
// other kind (pointer readings, driver events) and probes in one order. A
// key is waiting only when the next step is a key; a probe runs when the
// script reaches it. Once the script has run out every key read gives Esc,
// so no loop runs for ever.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

#include "screen/keys.h"

namespace screen_test {

template <typename Reading>
class ScriptedSteps : public screen::KeySource {
  public:
    void keys(std::initializer_list<int> codes) {
        for (int code : codes) steps_.push_back({Kind::key, code, {}, {}});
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

    bool done() const { return steps_.empty(); }
    bool ran_out = false;

  protected:
    void push_reading(const Reading& reading) { steps_.push_back({Kind::reading, 0, reading, {}}); }
    // The next step's reading when the next step is one.
    std::optional<Reading> take_reading() {
        run_probes();
        if (steps_.empty() || steps_.front().kind != Kind::reading)
            return std::nullopt;
        const Reading reading = steps_.front().reading;
        steps_.pop_front();
        return reading;
    }

  private:
    enum class Kind { key, reading, probe };
    struct Step {
        Kind kind;
        int code;
        Reading reading;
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

}  // namespace screen_test
