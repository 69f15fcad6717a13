// vsmenu as a real process on a test machine of its own, headless and
// driven by an input script, with its screenshots read back and its
// settings files compared.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/graphics/png_read.h"
#include "tests/launcher/launcher_rig.h"

namespace menu_test {

using launcher_test::Args;
using launcher_test::RunResult;
namespace fs = std::filesystem;

// A screenshot as 640 by 480 pixels, row by row. Rectangles include both corners, so x1 == x2 is a
// line one pixel wide.
class Picture {
  public:
    explicit Picture(const fs::path& path) : pixels_(read_png(path.string())) {}
    bool loaded() const { return pixels_.size() == 640u * 480u; }
    // No bounds check: x = 640 would read the first pixel of the next row. (600, 200) is element
    // 200 * 640 + 600 = 128600. A picture that did not load gives 0xFFFFFFFF everywhere.
    std::uint32_t at(int x, int y) const {
        return loaded() ? pixels_[static_cast<std::size_t>(y) * 640 + x] : 0xFFFFFFFFu;
    }
    bool all_of(int x1, int y1, int x2, int y2, std::uint32_t colour) const {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (at(x, y) != colour)
                    return false;
        return true;
    }
    // False for a picture that did not load, unless 0xFFFFFFFF is the colour sought, so a false
    // result alone does not show that the picture was read.
    bool any_of(int x1, int y1, int x2, int y2, std::uint32_t colour) const {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (at(x, y) == colour)
                    return true;
        return false;
    }
    // Checks the four edges, one pixel thick, and not what lies inside them.
    bool outlined(int x1, int y1, int x2, int y2, std::uint32_t colour) const {
        return all_of(x1, y1, x2, y1, colour) && all_of(x1, y2, x2, y2, colour) &&
               all_of(x1, y1, x1, y2, colour) && all_of(x2, y1, x2, y2, colour);
    }

  private:
    std::vector<std::uint32_t> pixels_;
};

class MenuRig : public launcher_test::LauncherRig {
  protected:
    void SetUp() override {
        LauncherRig::SetUp();
        ::setenv("VSDOS_VIDEO", "headless", 1);
        // Cleared because the menu inherits this process's environment, where the user's session
        // or an earlier test may have set them.
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "VSDOS_SCREENSHOT", "VSDOS_BGI_FAIL", "VSDOS_INPUT"})
            ::unsetenv(name);
        fs::create_directories(work_dir());
    }

    // Where the menu runs; holds no vslaunch.
    fs::path work_dir() const { return root() / "work"; }

    // A script step that takes a screenshot named `name`.
    std::string shot(const std::string& name) const {
        // Ends in a newline, as click() does, so that steps can be joined with +. picture() reads
        // the same path back.
        return "shot " + (root() / (name + ".png")).string() + "\n";
    }
    Picture picture(const std::string& name) const { return Picture(root() / (name + ".png")); }

    // A press and release at (x, y); needs the driver loaded.
    static std::string click(int x, int y) {
        return "mouse " + std::to_string(x) + " " + std::to_string(y) + "\npress\nrelease\n";
    }

    // Each call writes a script of its own, script0.txt then script1.txt, and VSDOS_INPUT stays
    // set to the latest one afterwards.
    RunResult menu(const std::string& script, Args args = {}) {
        const fs::path path = root() / "out" / ("script" + std::to_string(scripts_++) + ".txt");
        write_file(path, script);
        ::setenv("VSDOS_INPUT", path.c_str(), 1);
        // The program goes first, so the caller's args become the menu's own arguments.
        args.insert(args.begin(), VSMENU_PATH);
        return run(std::move(args), work_dir());
    }

    fs::path settings_path(const std::string& game) const {
        return root() / "MOUSE" / (game + ".ini");
    }
    std::string settings(const std::string& game) const {
        return launcher_test::read_text(settings_path(game));
    }

    // Tests compare this with the whole standard output, final newline included.
    static constexpr const char* closing_lines =
        "Vorlan Striker Menu Program, Version 1.0.\n"
        "Free software of the vsuite project, offered without any warranty.\n";

  private:
    // Starts at 0 in each test, as GoogleTest builds a new fixture object for each.
    int scripts_ = 0;
};

}  // namespace menu_test
