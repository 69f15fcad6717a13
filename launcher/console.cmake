vs_system_library(launcher_console console.cpp)
    target_link_libraries(launcher_console PUBLIC catalogue)
