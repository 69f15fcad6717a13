add_executable(vsdos vsdos_main.cpp)
target_link_libraries(vsdos PRIVATE platform_machine)
add_executable(mousedrv mousedrv_main.cpp)
target_link_libraries(mousedrv PRIVATE platform_machine platform_joystick)

install(TARGETS mousedrv vsdos RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
