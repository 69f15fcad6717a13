# gameprobe: a stand-in for a game with an external-control interface.
add_library(gameprobe_core STATIC ${CMAKE_CURRENT_LIST_DIR}/gameprobe/probe.cpp)
target_include_directories(gameprobe_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(gameprobe_core PUBLIC base)

add_executable(gameprobe ${CMAKE_CURRENT_LIST_DIR}/gameprobe/main.cpp)
target_link_libraries(gameprobe PRIVATE gameprobe_core platform_machine)

# Installed under a name that says what it is, for trying the suite without
# games; it still answers to a copy or link named like a game.
install(PROGRAMS $<TARGET_FILE:gameprobe> DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME vsgame-standin)
