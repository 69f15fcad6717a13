# The screen toolkit and widgets of the two graphical programs: start-up,
# keys, pointer, software cursor, hit testing, focus, drawing, the screen
# loop, filled boxes, arrows, sliders and text fields.
vs_system_library(screen_toolkit
  context.cpp graphics.cpp keys.cpp pointer.cpp cursor.cpp draw.cpp focus.cpp loop.cpp
  fill_box.cpp arrow.cpp slider.cpp text_field.cpp)
target_link_libraries(screen_toolkit PUBLIC catalogue_layout device_driver platform_graphics)
if(VS_DOS)
  vs_dos32_only(screen_toolkit)
endif()
