# vsrun: the stand-alone launcher, its library shared with the tests.
vs_system_library(vsrun_core
  ${CMAKE_CURRENT_LIST_DIR}/run_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_handler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_flow.cpp)
target_link_libraries(vsrun_core PUBLIC
  device_doom_engine device_driver device_shaping platform_link platform_machine)

if(VS_DOS)
  vs_dos_program(vsrun NAME VSRUN SOURCES ${CMAKE_CURRENT_LIST_DIR}/vsrun_main.cpp LIBS vsrun_core)
  target_compile_definitions(vsrun PRIVATE VS_VERSION="${PROJECT_VERSION}")
  return()
endif()
add_executable(vsrun ${CMAKE_CURRENT_LIST_DIR}/vsrun_main.cpp)
target_link_libraries(vsrun PRIVATE vsrun_core)
install(TARGETS vsrun RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
