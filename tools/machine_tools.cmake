# vsdos and mousedrv: their command code is a library of each, so that the
# fuzz target runs it in its own process. mousedrv's controller commands are
# a program of their own, mousedrv-controller, the one that links SDL: it is
# built and installed among the modules (lib/vsuite).
add_library(command_support STATIC ${CMAKE_CURRENT_LIST_DIR}/commands/command_support.cpp)
target_include_directories(command_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(command_support PUBLIC platform_machine)
add_library(vsdos_command STATIC ${CMAKE_CURRENT_LIST_DIR}/commands/vsdos_command.cpp)
target_link_libraries(vsdos_command PUBLIC command_support)
add_library(mousedrv_command STATIC ${CMAKE_CURRENT_LIST_DIR}/commands/mousedrv_command.cpp)
target_link_libraries(mousedrv_command PUBLIC command_support platform_joystick_mapping
                                              platform_module_loader)
add_library(mousedrv_controller_command STATIC
            ${CMAKE_CURRENT_LIST_DIR}/commands/mousedrv_controller_command.cpp)
target_link_libraries(mousedrv_controller_command PUBLIC mousedrv_command platform_joystick)

add_executable(vsdos ${CMAKE_CURRENT_LIST_DIR}/vsdos_main.cpp)
target_link_libraries(vsdos PRIVATE vsdos_command)
add_executable(mousedrv ${CMAKE_CURRENT_LIST_DIR}/mousedrv_main.cpp)
target_link_libraries(mousedrv PRIVATE mousedrv_command)
add_executable(mousedrv-controller ${CMAKE_CURRENT_LIST_DIR}/mousedrv_controller_main.cpp)
target_link_libraries(mousedrv-controller PRIVATE mousedrv_controller_command)
set_target_properties(mousedrv-controller PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VS_MODULE_BUILD_DIR})
# Whatever runs mousedrv may ask it for a controller.
add_dependencies(mousedrv mousedrv-controller)

install(TARGETS mousedrv vsdos RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS mousedrv-controller RUNTIME DESTINATION ${VS_MODULE_INSTALL_DIR})
