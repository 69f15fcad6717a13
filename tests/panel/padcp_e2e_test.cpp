// padcp as a real process on a machine of the test's own: what it refuses
// to start with, and how.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue_block.h"
#include "tests/common/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

std::string read_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class PadcpStart : public ::testing::Test {
  protected:
    void SetUp() override {
        for (char drive = 'A'; drive <= 'Z'; ++drive)
            ::unsetenv((std::string("VSDOS_DRIVE_") + drive).c_str());
        for (const char* name : {"VSDOS_COUNTRY", "VSDOS_CODEPAGE", "VSDOS_KEYBOARD", "VSDOS_INPUT",
                                 "VSDOS_SCREENSHOT"})
            ::unsetenv(name);
        ::setenv("VSDOS_MACHINE", (root() / "machine").c_str(), 1);
        ::setenv("VSDOS_DRIVE_C", root().c_str(), 1);
        ::setenv("VSDOS_DRIVE_Z", "/", 1);  // where the programs find themselves
        ::setenv("VSDOS_VIDEO", "headless", 1);
        ::setenv("CMOUSE", "C:\\MOUSE", 1);
        fs::create_directories(root() / "MOUSE");
    }
    const fs::path& root() const { return dir_.path(); }

    RunResult run(const std::vector<std::string>& args) {
        const fs::path out = root() / "run.out";
        const fs::path err = root() / "run.err";
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out_fd, 1);
            ::dup2(err_fd, 2);
            std::vector<char*> argv;
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), read_text(out),
                read_text(err)};
    }
    void load_driver(const std::string& device) {
        const RunResult r = run({MOUSEDRV_PATH, "load", "--device", device});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    // padcp without its appended catalogue.
    fs::path bare_padcp() {
        std::ifstream in(PADCP_PATH, std::ios::binary);
        std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), {});
        catalogue::MemorySource source(file);
        const auto end = catalogue::elf_image_end(source);
        EXPECT_TRUE(end.has_value());
        file.resize(static_cast<std::size_t>(end.value_or(0)));
        const fs::path path = root() / "bare" / "padcp";
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

  private:
    TempDir dir_;
};

const std::string no_device =
    "Unable to run PADCP : \nMake sure Vorlan Striker is connected to the serial port,\n"
    "and the Striker driver is loaded.\n";
const std::string banner =
    "Vorlan Striker Control Panel, Version 1.0.\n"
    "Free software of the vsuite project; no warranty of any kind.\n";

TEST_F(PadcpStart, RefusesWhatItCannotServe) {
    struct Case {
        const char* device;  // mousedrv load --device, nullptr: no driver
        std::string out;
        int status;
    } cases[] = {
        {nullptr, no_device, 255},
        {"none", no_device, 255},
        {"gyrox", "Unable to run PADCP : \nUnknown device (77) connected.\n", 254},
        {"99", "Unable to run PADCP : \nUnknown device (99) connected.\n", 254},
        {"32", banner, 0},
        {"striker", banner, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device ? c.device : "no driver");
        if (c.device != nullptr)
            load_driver(c.device);
        const RunResult r = run({PADCP_PATH});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, c.out);
        if (c.device != nullptr) {
            ASSERT_EQ(run({MOUSEDRV_PATH, "unload"}).status, 0);
        }
    }
}

// The catalogue comes first: without it nothing else is looked at.
TEST_F(PadcpStart, WithoutCatalogueStopsBeforeTheDriver) {
    load_driver("gyrox");
    const RunResult r = run({bare_padcp().string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "ERROR: Language file not found, reinstall the software");
}

}  // namespace
