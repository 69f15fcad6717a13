# The catalogue compiler, and the step that appends a program's English block.
add_library(catcomp_source STATIC ${CMAKE_CURRENT_LIST_DIR}/catcomp_source.cpp)
target_include_directories(catcomp_source PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(catcomp_source PUBLIC catalogue)

add_executable(catcomp catcomp.cpp)
target_link_libraries(catcomp PRIVATE catcomp_source)
install(TARGETS catcomp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
