// A test machine of its own for each launcher test (tests/common) with a
// game directory, the driver stand-in, and helpers that run the programs.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/driver_commands.h"
#include "tests/common/process.h"
#include "tests/common/test_machine.h"

namespace launcher_test {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

using vstest::Process;
using vstest::read_text;
using vstest::RunResult;

class LauncherRig : public ::testing::Test {
  protected:
    void SetUp() override {
        // The programs find their catalogues through a drive that holds them.
        ::setenv("VSDOS_DRIVE_Z", "/", 1);
        fs::create_directories(game_dir());
    }

    const fs::path& root() const { return machine_.root(); }
    fs::path game_dir() const { return root() / "GAME"; }

    // The stand-in under a game's program name.
    void install_game(const fs::path& dir, const std::string& name) {
        fs::create_directories(dir);
        fs::create_symlink(GAMEPROBE_PATH, dir / name);
    }
    void write_file(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    void write_settings(const std::string& game, const std::string& text) {
        write_file(root() / "MOUSE" / (game + ".ini"), text);
    }

    Process start(const Args& args, const fs::path& cwd) { return machine_.start(args, cwd); }
    RunResult run(const Args& args, const fs::path& cwd) { return machine_.run(args, cwd); }
    RunResult vslaunch(Args args, const fs::path& cwd) {
        args.insert(args.begin(), VSLAUNCH_PATH);
        return run(std::move(args), cwd);
    }
    RunResult vslaunch(Args args) { return vslaunch(std::move(args), game_dir()); }
    void load_driver(const std::string& device) {
        vstest::load_driver(machine_, MOUSEDRV_PATH, device);
    }
    std::string vsdos(Args args) { return vstest::vsdos(machine_, VSDOS_PATH, std::move(args)); }
    std::string vector_of(int number) { return vsdos({"vector", std::to_string(number)}); }
    void set_vector(int number, const std::string& far) {
        vsdos({"vector", std::to_string(number), far});
    }

    // The block address the launcher handed the game (the element after
    // the address switch), or "" when none was listed.
    static std::string listed_address(const std::string& out, const std::string& after) {
        const std::string marker = " = " + after + "\nArgument #";
        const std::size_t at = out.find(marker);
        if (at == std::string::npos)
            return "";
        const std::size_t value = out.find(" = ", at + marker.size());
        const std::size_t end = out.find('\n', value);
        if (value == std::string::npos || end == std::string::npos)
            return "";
        const std::string text = out.substr(value + 3, end - value - 3);
        const bool digits =
            !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        return digits ? text : "";
    }

    static constexpr const char* banner =
        "Corvana Entertainment launch program, Version 2.3.\n"
        "This program is free software of the vsuite project; use it at your own risk.\n";

  private:
    vstest::TestMachine machine_;
};

}  // namespace launcher_test
