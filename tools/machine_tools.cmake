# vsdos and mousedrv: their command code is a library of each, so that the
# fuzz target runs it in its own process; only mousedrv links the host
# controller layer.
add_library(command_support STATIC ${CMAKE_CURRENT_LIST_DIR}/commands/command_support.cpp)
target_include_directories(command_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(command_support PUBLIC platform_machine)
add_library(vsdos_command STATIC ${CMAKE_CURRENT_LIST_DIR}/commands/vsdos_command.cpp)
target_link_libraries(vsdos_command PUBLIC command_support)
add_library(mousedrv_command STATIC ${CMAKE_CURRENT_LIST_DIR}/commands/mousedrv_command.cpp)
target_link_libraries(mousedrv_command PUBLIC command_support platform_joystick)

add_executable(vsdos ${CMAKE_CURRENT_LIST_DIR}/vsdos_main.cpp)
target_link_libraries(vsdos PRIVATE vsdos_command)
add_executable(mousedrv ${CMAKE_CURRENT_LIST_DIR}/mousedrv_main.cpp)
target_link_libraries(mousedrv PRIVATE mousedrv_command)

install(TARGETS mousedrv vsdos RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
