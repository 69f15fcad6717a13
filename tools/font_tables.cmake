# Build-time converters of the fonts into the graphics layer's tables: the
# stroke font and the 8x8 console font.
add_executable(hershey_table hershey_table.cpp)
find_package(ZLIB REQUIRED)
add_executable(psf_table psf_table.cpp)
target_link_libraries(psf_table PRIVATE ZLIB::ZLIB)
