vs_system_library(catalogue catalogue.cpp catalogue_block.cpp)
target_link_libraries(catalogue PUBLIC platform_dos platform_link PRIVATE platform_program_end)
include(${PROJECT_SOURCE_DIR}/cmake/vs_catalogue.cmake)
