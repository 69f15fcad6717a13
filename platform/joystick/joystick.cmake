vs_platform_library(platform_joystick
  ${CMAKE_CURRENT_LIST_DIR}/joystick_mapping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_joystick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/virtual_test_stick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/joystick_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stop_signals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/source_wait.cpp
  ${CMAKE_CURRENT_LIST_DIR}/device_watch.cpp)
target_link_libraries(platform_joystick PUBLIC platform_machine platform_dos PRIVATE PkgConfig::SDL2)
