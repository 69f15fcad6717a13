// From the menu to the game: a speed and a hat weapon changed on the DOOM
// screen reach the game stand-in through the settings file and the real
// vslaunch.
#include "tests/menu/menu_rig.h"

namespace menu_test {
namespace {

class MenuToGame : public MenuRig {
  protected:
    void SetUp() override {
        MenuRig::SetUp();
        path_ = ::getenv("PATH") != nullptr ? ::getenv("PATH") : "";
        const std::string launcher_dir = fs::path(VSLAUNCH_PATH).parent_path().string();
        ::setenv("PATH", (launcher_dir + ":" + path_).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", path_.c_str(), 1); }

    std::string path_;
};

TEST_F(MenuToGame, ForwardSpeedSetInTheMenuDrivesTheGame) {
    load_driver("striker");
    install_game(game_dir(), "DOOM.EXE");
    write_settings("doom", "directory = C:\\GAME\n");
    write_file(root() / "readings", "0 0 0 -4160 0 0 0\n");  // stick full forward
    // DOOM, Forward 25 -> 30, back to Launch Game.
    const RunResult r = menu(
        "key Enter\nkey Right\nkey ShiftTab ShiftTab ShiftTab ShiftTab\n"
        "key Enter\n",
        {"--tics", "1", "--hz", "0", "--readings", (root() / "readings").string()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Selected game is doom.\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("tic 1 forward 30 side 0 turn 0 buttons 0x00\n"), std::string::npos)
        << r.out;
    EXPECT_NE(settings("doom").find("FMS = 30\n"), std::string::npos);
}

TEST_F(MenuToGame, NorthWeaponSetInTheGridReachesTheGame) {
    load_driver("striker");
    install_game(game_dir(), "DOOM.EXE");
    write_settings("doom", "directory = C:\\GAME\n");
    write_file(root() / "readings", "0 0 0 0 0 0 0x80\n");  // hat north
    // DOOM, a press on the North column's Fist/Chainsaw row, Down to the
    // Pistol, then a press on Launch Game.
    const RunResult r =
        menu("key Enter\n" + click(250, 200) + "key Down\n" + click(100, 450),
             {"--tics", "1", "--hz", "0", "--readings", (root() / "readings").string()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(settings("doom").find("HatN = 2\n"), std::string::npos) << settings("doom");
    // The weapon change of the Pistol (weapon 1) instead of the Rocket
    // Launcher's 0x24 that the defaults give.
    EXPECT_NE(r.out.find("tic 1 forward 0 side 0 turn 0 buttons 0x0c\n"), std::string::npos)
        << r.out;
}

}  // namespace
}  // namespace menu_test
