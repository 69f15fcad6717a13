// Each program and host tool answers --help with its usage and --version
// with the suite's version, on standard output with status 0, touching no
// machine and opening no window.
#include <gtest/gtest.h>

#include "tests/launcher/launcher_rig.h"

namespace launcher_test {
namespace {

struct Tool {
    const char* name;
    const char* path;
    const char* usage;     // a line the help must hold
    const char* manual;    // the manual page it names first, in man/
    const char* variable;  // an environment variable it names ("none" for none)
};

const Tool tools[] = {
    {"catcomp", CATCOMP_PATH, "catcomp -o <file> <source>...", "catcomp.1", "none"},
    {"gameprobe", GAMEPROBE_PATH, "--readings FILE", "vsgame-standin.1", "VSDOS_MACHINE"},
    {"mousedrv", MOUSEDRV_PATH, "usage: mousedrv load", "mousedrv.1", "CMOUSE"},
    {"vsdos", VSDOS_PATH, "usage: vsdos vector N", "vsdos.1", "VSDOS_MACHINE"},
    {"vslaunch", VSLAUNCH_PATH, "See vslaunch(1)", "vslaunch.1", "CMOUSE"},
    {"vsmenu", VSMENU_PATH, "See vsmenu(1)", "vsmenu.1", "VSDOS_VIDEO"},
    {"padcp", PADCP_PATH, "See padcp(1)", "padcp.1", "VSDOS_VIDEO"},
    {"vsrun", VSRUN_PATH, "See vsrun(1)", "vsrun.1", "VSDOS_MACHINE"},
};

// "mousedrv.1" as the help names it: "mousedrv(1)".
std::string page_reference(const std::string& file) {
    const std::size_t dot = file.rfind('.');
    return file.substr(0, dot) + "(" + file.substr(dot + 1) + ")";
}

void PrintTo(const Tool& t, std::ostream* os) {
    *os << t.name;
}

class ToolInfo : public LauncherRig, public ::testing::WithParamInterface<Tool> {};

TEST_P(ToolInfo, HelpAndVersionOnStandardOutput) {
    const Tool& tool = GetParam();
    ::setenv("DISPLAY", ":99", 1);
    ::setenv("VSDOS_VIDEO", "sdl", 1);
    const RunResult help = run({tool.path, "--help"}, root());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_NE(help.out.find(tool.usage), std::string::npos) << help.out;
    // It names its manual page, which exists, and the environment it reads.
    EXPECT_NE(help.out.find("\nSee " + page_reference(tool.manual)), std::string::npos) << help.out;
    EXPECT_TRUE(fs::exists(fs::path(VS_SOURCE_DIR) / "man" / tool.manual)) << tool.manual;
    const std::size_t environment = help.out.find("\nenvironment: ");
    ASSERT_NE(environment, std::string::npos) << help.out;
    EXPECT_NE(help.out.find(tool.variable, environment), std::string::npos) << help.out;

    const RunResult version = run({tool.path, "--version"}, root());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.out, std::string(tool.name) + " (vsuite) " + VS_VERSION + "\n");
    // Neither opened the machine (nor, with a display named that has no
    // window system, tried a window).
    EXPECT_FALSE(fs::exists(root() / "machine"));
}

// A program name the stand-in was linked as is the name it answers under.
TEST_F(LauncherRig, StandInAnswersUnderItsInstalledName) {
    fs::create_symlink(GAMEPROBE_PATH, root() / "vsgame-standin");
    const RunResult r = run({(root() / "vsgame-standin").string(), "--version"}, root());
    EXPECT_EQ(r.out, std::string("vsgame-standin (vsuite) ") + VS_VERSION + "\n");
}

INSTANTIATE_TEST_SUITE_P(Programs, ToolInfo, ::testing::ValuesIn(tools),
                         [](const ::testing::TestParamInfo<Tool>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace launcher_test
