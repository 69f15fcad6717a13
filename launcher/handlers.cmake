vs_system_library(launcher_handlers
  control_handler.cpp
  handler_stack.cpp
  handler_doom.cpp
  handler_dark.cpp
  handler_build.cpp
  handler_quake.cpp
  handler_descent.cpp)
target_link_libraries(launcher_handlers PUBLIC device_shaping device_doom_engine)
