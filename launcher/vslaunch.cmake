add_executable(vslaunch vslaunch_main.cpp)
