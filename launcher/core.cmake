# The launcher's main flow and its readers, shared by vslaunch and the tests.
vs_system_library(launcher_core
  ${CMAKE_CURRENT_LIST_DIR}/game_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vector_choice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launch_console.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launch.cpp)
target_link_libraries(launcher_core PUBLIC
  platform_dos platform_link platform_machine catalogue launcher_console launcher_handlers device_driver)
