add_executable(vsrun vsrun_main.cpp)
install(TARGETS vsrun RUNTIME DESTINATION bin)
