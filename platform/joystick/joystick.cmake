# The controller mapping, the [HostJoystick] section, the profiles and the
# guided mapping's walk need no SDL, so that mousedrv (which only warns of
# the section's bad lines) links them alone;
# the rest reads the controllers through SDL, in the program mousedrv runs
# for its controller commands. The watch's window draws through the graphics
# layer, whose window module (and the SDL video it brings) is loaded only
# when a window is asked for; linked PUBLIC, so that the program exports what
# the module takes from it.
vs_platform_library(platform_joystick_mapping
  ${CMAKE_CURRENT_LIST_DIR}/joystick_mapping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pad_buttons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controller_profile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guided_mapping.cpp)
target_link_libraries(platform_joystick_mapping PUBLIC platform_machine platform_dos)

vs_platform_library(platform_joystick
  ${CMAKE_CURRENT_LIST_DIR}/host_joystick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/virtual_test_stick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/joystick_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stop_signals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/source_wait.cpp
  ${CMAKE_CURRENT_LIST_DIR}/watch_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/watch_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/device_watch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controller_choice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controller_map.cpp)
target_link_libraries(platform_joystick PUBLIC platform_joystick_mapping platform_graphics
                                        PRIVATE PkgConfig::SDL2)
