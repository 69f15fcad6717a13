# gameprobe: a stand-in for a game with an external-control interface.
add_library(gameprobe_core STATIC ${CMAKE_CURRENT_LIST_DIR}/gameprobe/probe.cpp)
target_include_directories(gameprobe_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(gameprobe_core PUBLIC base)

add_executable(gameprobe ${CMAKE_CURRENT_LIST_DIR}/gameprobe/main.cpp)
target_link_libraries(gameprobe PRIVATE gameprobe_core platform_machine)
