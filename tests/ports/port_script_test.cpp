// ports/common/port.sh's install steps without a game to fetch and build:
// a port of the game stand-in (installed as `doom`, on a libvscontrol
// pkg-config file of its own) into prefixes whose paths a settings file
// cannot hold, and the installed folders started through vslaunch.
#include <cstdlib>
#include <string>

#include "tests/launcher/launcher_rig.h"

namespace launcher_test {
namespace {

const fs::path source_dir = VS_SOURCE_DIR;

// The port's install.sh: its facts, then port.sh's steps but the fetch and
// the build (the stand-in is the built program).
constexpr const char* fixture_install =
    "#!/bin/sh\n"
    "set -eu\n"
    "port_package=fixture\n"
    "port_made_for=\"the fixture\"\n"
    "port_modules=\"\"\n"
    "port_program=doom\n"
    "port_title=\"the game stand-in\"\n"
    "port_data=freedoom1.wad\n"
    "port_sample=doom.ini\n"
    ". \"$(dirname \"$0\")/../common/port.sh\"\n"
    "port_start \"$@\"\n"
    "port_build_dir=$(dirname \"$VS_BUILT\")\n"
    "port_install_program \"$(basename \"$VS_BUILT\")\"\n"
    "port_game DOOM DOOM.EXE freedoom1.wad doom\n"
    "port_report\n";

class PortScript : public LauncherRig {
  protected:
    void SetUp() override {
        LauncherRig::SetUp();
        for (const char* tool : {"apt-get", "dpkg-source", "patch", "cmake", "cc", "pkg-config"})
            if (std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()) != 0)
                GTEST_SKIP() << tool << " is missing, which port.sh needs: run tools/setup.sh";
        // A repository of the fixture port beside the real shared files.
        const fs::path repo = root() / "repo";
        fs::create_directories(repo / "ports" / "fixture");
        fs::create_directories(repo / "launcher");
        fs::create_directory_symlink(source_dir / "ports" / "common", repo / "ports" / "common");
        fs::create_directory_symlink(source_dir / "launcher" / "samples",
                                     repo / "launcher" / "samples");
        install_script_ = repo / "ports" / "fixture" / "install.sh";
        write_file(install_script_, fixture_install);
        ::setenv("VS_BUILT", GAMEPROBE_PATH, 1);
        // C: is the host's root, as for a player.
        ::unsetenv("VSDOS_DRIVE_C");
    }

    // A prefix with libvscontrol's pkg-config file, as the suite's install leaves it.
    static void make_prefix(const fs::path& prefix) {
        fs::create_directories(prefix / "lib" / "pkgconfig");
        std::ofstream(prefix / "lib" / "pkgconfig" / "vscontrol.pc")
            << "prefix=${pcfiledir}/../..\nlibdir=${prefix}/lib\nName: vscontrol\n"
               "Description: the fixture's\nVersion: 1\nLibs: -L${libdir} -lvscontrol\n";
    }

    RunResult install(const fs::path& prefix) {
        return run({"/bin/sh", install_script_.string(), "--prefix", prefix.string(), "--work",
                    (root() / "work").string()},
                   root());
    }

    static std::string directory_line(const fs::path& ini) {
        const std::string text = read_text(ini);
        const std::size_t at = text.find("\ndirectory = ");
        return at == std::string::npos ? "" : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    }

    fs::path install_script_;
};

// The game folder's path as a settings file would name it on drive C:.
std::string on_drive_c(const fs::path& host) {
    std::string path = "C:" + host.string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// A folder whose C: form has a space or is too long for a settings line is
// named on drive G:, the game folders, which the report says to map; the
// game then starts from it. The note names the C: form as written: its
// backslashes are no escapes (C:\tmp is no tab).
TEST_F(PortScript, APrefixTheSettingsCannotNameInstallsOnDriveG) {
    const struct Case {
        const char* prefix;
    } cases[] = {
        {"Jane Doe/.local"},
        {"a-prefix-whose-game-folders-are-longer-than-a-settings-line-takes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        const fs::path prefix = root() / c.prefix;
        make_prefix(prefix);
        const RunResult r = install(prefix);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        const fs::path share = prefix / "share/vsuite";
        EXPECT_NE(r.err.find("note: " + on_drive_c(share / "games/DOOM") +
                             " cannot be a settings file's directory"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(directory_line(share / "cmouse/doom.ini"), "directory = G:\\DOOM");
        EXPECT_NE(r.out.find("settings: export CMOUSE=\"" + (share / "cmouse").string() +
                             "\" VSDOS_DRIVE_G=\"" + (share / "games").string() + "\"\n"),
                  std::string::npos)
            << r.out;

        ::setenv("CMOUSE", (share / "cmouse").c_str(), 1);
        ::setenv("VSDOS_DRIVE_G", (share / "games").c_str(), 1);
        load_driver("striker");
        const RunResult game = vslaunch({"doom", "--tics", "2", "--hz", "0"}, root());
        EXPECT_EQ(game.status, 0) << game.out << game.err;
        EXPECT_NE(game.out.find("Loading configuration file, doom.ini."), std::string::npos);
        EXPECT_NE(game.out.find("tic 2 forward 0 side 0 turn 0 buttons 0x00"), std::string::npos)
            << game.out << game.err;
    }
}

// A prefix the settings can name stays on drive C:, with no note.
TEST_F(PortScript, APlainPrefixStaysOnDriveC) {
    const fs::path prefix = root() / "p";
    const std::string folder = on_drive_c(prefix / "share/vsuite/games/DOOM");
    if (folder.size() > 66)
        GTEST_SKIP() << "the test's folder is too long for a settings line: " << folder;
    make_prefix(prefix);
    const RunResult r = install(prefix);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(directory_line(prefix / "share/vsuite/cmouse/doom.ini"), "directory = " + folder);
    EXPECT_EQ(r.out.find("VSDOS_DRIVE_G"), std::string::npos) << r.out;
}

// The install puts the driver's sample mousedrv.ini, with its
// [HostJoystick] section, into the settings folder; a player's own file
// there is never replaced, nor are the game's settings.
TEST_F(PortScript, TheDriverSettingsSampleGoesWhereNoneIs) {
    const fs::path prefix = root() / "p";
    make_prefix(prefix);
    ASSERT_EQ(install(prefix).status, 0);
    const fs::path cmouse = prefix / "share/vsuite/cmouse";
    const std::string sample = read_text(source_dir / "launcher/samples/mousedrv.ini");
    EXPECT_NE(sample.find("\n[HostJoystick]\n"), std::string::npos);
    EXPECT_EQ(read_text(cmouse / "mousedrv.ini"), sample);

    write_file(cmouse / "mousedrv.ini", "[VorlanStriker]\n6DSensitivityYaw=150\n");
    write_file(cmouse / "doom.ini", "directory = C:\\MINE\n");
    ASSERT_EQ(install(prefix).status, 0);
    EXPECT_EQ(read_text(cmouse / "mousedrv.ini"), "[VorlanStriker]\n6DSensitivityYaw=150\n");
    EXPECT_EQ(read_text(cmouse / "doom.ini"), "directory = C:\\MINE\n");
}

}  // namespace
}  // namespace launcher_test
