add_executable(vslaunch vslaunch_main.cpp)
target_link_libraries(vslaunch PRIVATE launcher_core)
vs_attach_catalogue(vslaunch vslaunch.eng.txt)
install(TARGETS vslaunch RUNTIME DESTINATION bin)
