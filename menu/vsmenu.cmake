add_executable(vsmenu vsmenu_main.cpp)
target_link_libraries(vsmenu PRIVATE catalogue platform_dos)
vs_attach_catalogue(vsmenu vsmenu.enu.txt)
install(TARGETS vsmenu RUNTIME DESTINATION bin)
