add_executable(padcp padcp_main.cpp)
target_link_libraries(padcp PRIVATE panel_core)
vs_attach_catalogue(padcp padcp.enu.txt)
install(TARGETS padcp RUNTIME DESTINATION bin)
