# Message box text layout, drawn through the graphics layer.
vs_system_library(catalogue_layout layout.cpp)
target_link_libraries(catalogue_layout PUBLIC platform_graphics)
# Texts come from the loaded catalogue once its library is part of the build.
if(TARGET catalogue)
  target_compile_definitions(catalogue_layout PRIVATE VS_LAYOUT_WITH_CATALOGUE)
  target_link_libraries(catalogue_layout PUBLIC catalogue)
endif()
