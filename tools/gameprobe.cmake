# gameprobe: a stand-in for a game with an external-control interface.
add_library(gameprobe_core STATIC ${CMAKE_CURRENT_LIST_DIR}/gameprobe/probe.cpp)
target_include_directories(gameprobe_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(gameprobe_core PUBLIC base platform_machine)

# The DOS build's stand-in, GAMEPROB.EXE: the same game logic, its own main.
if(VS_DOS)
  vs_dos_program(gameprobe NAME GAMEPROB SOURCES ${CMAKE_CURRENT_LIST_DIR}/gameprobe/dos_main.cpp
                 LIBS gameprobe_core)
  return()
endif()

add_executable(gameprobe ${CMAKE_CURRENT_LIST_DIR}/gameprobe/main.cpp)
target_link_libraries(gameprobe PRIVATE gameprobe_core platform_machine)

# The same program under a name that says what it is, for trying the suite
# without games; it still answers to a copy or link named like a game.
add_executable(vsgame-standin ${CMAKE_CURRENT_LIST_DIR}/gameprobe/main.cpp)
target_link_libraries(vsgame-standin PRIVATE gameprobe_core platform_machine)
install(TARGETS vsgame-standin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
