# Not part of the DOS build: the DOS programs draw no message boxes.
if(VS_DOS)
  return()
endif()
# Message box text layout, drawn through the graphics layer, with its texts
# from the loaded catalogue.
vs_system_library(catalogue_layout layout.cpp)
target_link_libraries(catalogue_layout PUBLIC catalogue platform_graphics PRIVATE platform_program_end)
