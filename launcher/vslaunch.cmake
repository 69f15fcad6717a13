add_executable(vslaunch vslaunch_main.cpp)
target_link_libraries(vslaunch PRIVATE launcher_console catalogue platform_dos)
vs_attach_catalogue(vslaunch vslaunch.eng.txt)
install(TARGETS vslaunch RUNTIME DESTINATION bin)
