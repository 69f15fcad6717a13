# The catalogue compiler, and the step that appends a program's English block.
add_executable(catcomp catcomp.cpp)
target_link_libraries(catcomp PRIVATE catalogue)
