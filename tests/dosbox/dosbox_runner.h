// DOSBox for the tests: a C: drive of the test's own with the DOS programs
// and a batch file, DOSBox run headless with a private configuration and
// home and a time limit, and what the programs left on C:. A program's
// standard output goes to NAME.OUT and its exit status to NAME.ST. A test
// built with DOSBOX_STICK_PATH (the scripted joystick, dosbox_stick.c) can
// give DOSBox a joystick that plays a script.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "tests/common/process.h"
#include "tests/common/temp_dir.h"

namespace vstest {

namespace fs = std::filesystem;

// Where the DOS build left the DOS programs; empty when it is not there.
inline fs::path dos_program_dir() {
    const fs::path build = VS_DOS_BUILD;
    if (build.empty() || !fs::is_directory(build / "bin"))
        return {};
    return build / "bin";
}

inline std::optional<fs::path> find_dosbox() {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir) / "dosbox";
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

// The reason a DOSBox test cannot run, empty when it can.
inline std::string dosbox_missing() {
    if (!find_dosbox())
        return "dosbox is not installed: install Debian's dosbox package (tools/setup.sh does)";
    if (dos_program_dir().empty())
        return "the DOS programs are not built: build them with cmake -S . -B build-dos -G Ninja "
               "-DCMAKE_TOOLCHAIN_FILE=dos/toolchain.cmake && cmake --build build-dos and "
               "configure "
               "with -DVS_DOS_BUILD=$PWD/build-dos (tools/test.sh does both)";
    return {};
}

#define VS_SKIP_WITHOUT_DOSBOX()                              \
    do {                                                      \
        const std::string missing = vstest::dosbox_missing(); \
        if (!missing.empty())                                 \
            GTEST_SKIP() << missing;                          \
    } while (false)

struct DosboxEnd {
    bool timed_out = false;
    std::chrono::milliseconds took{0};
    std::string log;  // DOSBox's own output, for a failure's report
};

class DosboxRun {
  public:
    DosboxRun() {
        fs::create_directories(drive());
        fs::create_directories(dir_.path() / "home");
        write_file(dir_.path() / "dosbox.conf", configuration());
        write_file(drive() / "STATUS.BAT", status_batch());
    }

    // The [joystick] joysticktype DOSBox runs with (none unless set).
    void set_joystick_type(const std::string& type) {
        joystick_type_ = type;
        write_file(dir_.path() / "dosbox.conf", configuration());
    }

    // Whether DOSBox offers XMS (its default, and the tests').
    void set_xms(bool on) {
        xms_ = on;
        write_file(dir_.path() / "dosbox.conf", configuration());
    }

#ifdef DOSBOX_STICK_PATH
    // Runs DOSBox with the scripted joystick playing `script` (the lines
    // dosbox_stick.c reads) and joysticktype auto, which makes it DOSBox's
    // 4axis stick. With `start_file`, the script's time starts once a DOS
    // program creates that file on C: (its name as DOS writes it).
    void use_scripted_stick(const std::string& script, const std::string& start_file = "") {
        write_file(dir_.path() / "stick.txt", script);
        preload_ = {"LD_PRELOAD=" + std::string(DOSBOX_STICK_PATH),
                    "DOSBOX_STICK_SCRIPT=" + (dir_.path() / "stick.txt").string()};
        if (!start_file.empty())
            preload_.push_back("DOSBOX_STICK_START=" + (drive() / start_file).string());
        set_joystick_type("auto");
    }
#endif

    const fs::path& root() const {
        return dir_.path();
    }
    fs::path drive() const {
        return dir_.path() / "c";
    }

    // Copies a DOS program of the build onto C:.
    void add_program(const std::string& file_name) {
        fs::copy_file(dos_program_dir() / file_name, drive() / file_name,
                      fs::copy_options::overwrite_existing);
    }

    // A batch line that runs `command` with its output in NAME.OUT and its
    // status in NAME.ST.
    void run(const std::string& name, const std::string& command) {
        batch_ += command + " > " + name + ".OUT\r\ncall STATUS.BAT " + name + "\r\n";
    }
    void batch_line(const std::string& line) {
        batch_ += line + "\r\n";
    }

    // Runs the batch file in DOSBox; kills DOSBox after `limit`.
    DosboxEnd start(std::chrono::seconds limit = std::chrono::seconds(30)) {
        write_file(drive() / "RUN.BAT", "@echo off\r\n" + batch_);
        const fs::path home = dir_.path() / "home";
        Args args = {"/usr/bin/env", "HOME=" + home.string(), "XDG_CONFIG_HOME=" + home.string(),
                     "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
        args.insert(args.end(), preload_.begin(), preload_.end());
        const Args dosbox_args = {find_dosbox()->string(),
                                  "-conf",
                                  (dir_.path() / "dosbox.conf").string(),
                                  "-c",
                                  "mount c " + drive().string(),
                                  "-c",
                                  "c:",
                                  "-c",
                                  "call RUN.BAT",
                                  "-c",
                                  "exit"};
        args.insert(args.end(), dosbox_args.begin(), dosbox_args.end());
        const auto begin = std::chrono::steady_clock::now();
        Process dosbox(args, dir_.path(), dir_.path() / "dosbox.out", dir_.path() / "dosbox.err");
        DosboxEnd end;
        while (dosbox.running()) {
            if (std::chrono::steady_clock::now() - begin > limit) {
                dosbox.kill_now();
                end.timed_out = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        end.took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - begin);
        end.log = read_text(dir_.path() / "dosbox.out") + read_text(dir_.path() / "dosbox.err");
        return end;
    }

    // NAME.OUT with DOS line ends made line feeds.
    std::string output(const std::string& name) const {
        std::string text = read_text(drive() / (name + ".OUT"));
        std::string lines;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
                lines += text[i];
        return lines;
    }

    // The exit status STATUS.BAT wrote for NAME; empty when it did not run.
    std::optional<int> status(const std::string& name) const {
        std::ifstream file(drive() / (name + ".ST"));
        int value = -1;
        if (!(file >> value))
            return std::nullopt;
        return value;
    }

  private:
    static void write_file(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    // As fast as the host allows, no sound, no devices, nothing kept.
    std::string configuration() const {
        const std::string dir = dir_.path().string();
        return "[sdl]\r\noutput=surface\r\nmapperfile=" + dir +
               "/mapper.map\r\n"
               "[dosbox]\r\nmachine=svga_s3\r\nmemsize=16\r\ncaptures=" +
               dir +
               "\r\n"
               "[cpu]\r\ncore=normal\r\ncycles=max\r\n"
               "[mixer]\r\nnosound=true\r\n[midi]\r\nmpu401=none\r\nmididevice=none\r\n"
               "[sblaster]\r\nsbtype=none\r\n[gus]\r\ngus=false\r\n"
               "[speaker]\r\npcspeaker=false\r\ntandy=off\r\ndisney=false\r\n"
               "[joystick]\r\njoysticktype=" +
               joystick_type_ +
               "\r\n"
               "[serial]\r\nserial1=disabled\r\nserial2=disabled\r\n"
               "[dos]\r\nxms=" +
               (xms_ ? "true" : "false") +
               "\r\nems=true\r\numb=true\r\n"
               "[ipx]\r\nipx=false\r\n[autoexec]\r\n";
    }

    // The batch language has no arithmetic: a binary search over
    // "if errorlevel" (true when the status is at least N) finds the status.
    static void search(std::string& text, int low, int high) {
        text += ":R" + std::to_string(low) + "_" + std::to_string(high) + "\r\n";
        if (low == high) {
            text += "echo " + std::to_string(low) + " > %1.ST\r\ngoto END\r\n";
            return;
        }
        const int middle = (low + high + 1) / 2;
        text += "if errorlevel " + std::to_string(middle) + " goto R" + std::to_string(middle) +
                "_" + std::to_string(high) + "\r\n";
        search(text, low, middle - 1);
        search(text, middle, high);
    }
    static std::string status_batch() {
        std::string text = "@echo off\r\n";
        search(text, 0, 255);
        return text + ":END\r\n";
    }

    TempDir dir_;
    std::string batch_;
    std::string joystick_type_ = "none";
    bool xms_ = true;
    Args preload_;  // the scripted joystick's environment, when it is used
};

// DOS gives a program its path as argument 0: the game stand-in's
// "arg 0: C:\DOOM.EXE" becomes the host's "arg 0: doom".
inline std::string with_host_program_name(std::string text) {
    const std::string dos_path = "arg 0: C:\\";
    const std::size_t at = text.find(dos_path);
    if (at == std::string::npos)
        return text;
    const std::size_t end = text.find(".EXE\n", at);
    if (end == std::string::npos)
        return text;
    std::string name = text.substr(at + dos_path.size(), end - at - dos_path.size());
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    text.replace(at, end + 4 - at, "arg 0: " + name);
    return text;
}

}  // namespace vstest
