# The controller mapping, the [HostJoystick] section and the profiles need no SDL, so that
# mousedrv (which only warns of the section's bad lines) links them alone;
# the rest reads the controllers through SDL, in the program mousedrv runs
# for its controller commands.
vs_platform_library(platform_joystick_mapping ${CMAKE_CURRENT_LIST_DIR}/joystick_mapping.cpp
                    ${CMAKE_CURRENT_LIST_DIR}/profile_name.cpp)
target_link_libraries(platform_joystick_mapping PUBLIC platform_machine platform_dos)

vs_platform_library(platform_joystick
  ${CMAKE_CURRENT_LIST_DIR}/host_joystick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/virtual_test_stick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/joystick_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stop_signals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/source_wait.cpp
  ${CMAKE_CURRENT_LIST_DIR}/device_watch.cpp)
target_link_libraries(platform_joystick PUBLIC platform_joystick_mapping PRIVATE PkgConfig::SDL2)
