# Build-time converter of the stroke font into the graphics layer's tables.
add_executable(hershey_table hershey_table.cpp)
