# Message box text layout, drawn through the graphics layer, with its texts
# from the loaded catalogue. The DOS build makes it for the 32-bit target
# alone, whose graphical programs draw message boxes.
vs_system_library(catalogue_layout layout.cpp)
target_link_libraries(catalogue_layout PUBLIC catalogue platform_graphics PRIVATE platform_program_end)
if(VS_DOS)
  vs_dos32_only(catalogue_layout)
endif()
