// The task screens on a headless screen with scripted keys and events, and
// the driver stand-in on a machine of the tests' own: probes in the script
// set the device's reading and read `mousedrv status` as the screen runs.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "panel/panel_records.h"
#include "panel_rig.h"
#include "tests/common/test_machine.h"

namespace panel_test {

class TaskRig : public PanelRig {
  protected:
    // One machine for every test of the process: the driver's records are
    // taken once a run.
    static void SetUpTestSuite() { machine_ = std::make_unique<vstest::TestMachine>(); }
    static void TearDownTestSuite() { machine_.reset(); }

    void SetUp() override {
        PanelRig::SetUp();
        ASSERT_EQ(mousedrv("load").status, 0);
        device("x=0 y=0 z=0 pitch=0 roll=0 yaw=0 buttons=0");
    }
    void TearDown() override {
        mousedrv("unload");
        PanelRig::TearDown();
    }

    static vstest::RunResult mousedrv(const std::string& words) {
        vstest::Args args = {MOUSEDRV_PATH};
        std::istringstream in(words);
        for (std::string word; in >> word;) args.push_back(word);
        return machine_->run(args);
    }
    // The simulated device's reading, as the `device` step of an input script sets it.
    static void device(const std::string& fields) {
        ASSERT_EQ(mousedrv("set " + fields).status, 0);
    }
    // The line of `mousedrv status` that starts with `prefix`.
    static std::string status(const std::string& prefix) {
        std::istringstream lines(mousedrv("status").out);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with(prefix))
                return line;
        return "";
    }
    static std::string sent() { return status("settings sent:"); }

    // Lets the screen go once round its loop (an extended event, which
    // screens drop), so that a probe after it sees what the pass drew.
    void pass() { script.event(0x0100, 0, 0); }
    // In the script: the reading set, one pass, then the probe.
    void after_reading(const std::string& fields, std::function<void()> probe) {
        script.then([fields] { device(fields); });
        pass();
        script.then(std::move(probe));
    }
    // The first ordinary event after entering a screen is dropped.
    void first_event() { script.event(panel::mouse_event::moved, 630, 10); }

    // The screen left by the script's own steps, not by running out.
    void expect_left_by_script() {
        EXPECT_TRUE(script.done());
        EXPECT_FALSE(script.ran_out);
    }

    static int count_in(const catalogue::TextBox& box, int colour) {
        return count(box.left, box.top, box.right, box.bottom, colour);
    }

    panel::PanelSettings settings;

  private:
    static inline std::unique_ptr<vstest::TestMachine> machine_;
};

}  // namespace panel_test
