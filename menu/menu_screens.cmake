# The menu's screens and program flow: the main menu, the common setup
# screen and the four game screens, the hat grid and Set Directories hooks,
# and the hand-over to the launcher.
vs_system_library(menu_screens
  setup_screen.cpp doom_setup.cpp heretic_hexen_setup.cpp duke3d_setup.cpp dark_setup.cpp
  hat_grid.cpp directories_screen_run.cpp main_menu.cpp launch.cpp vsmenu_program.cpp)
target_link_libraries(menu_screens PUBLIC menu_core screen_toolkit catalogue platform_machine
                      platform_dos)
if(VS_DOS)
  vs_dos32_only(menu_screens)
endif()
