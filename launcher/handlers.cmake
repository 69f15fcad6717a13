vs_system_library(launcher_handlers
  control_handler.cpp
  handler_stack.cpp
  handler_doom.cpp
  handler_dark.cpp
  handler_build.cpp
  handler_quake.cpp
  handler_descent.cpp)
target_link_libraries(launcher_handlers PUBLIC device_shaping)
# The handlers read the device only through the DeviceReader they are given.
# GCC would otherwise guess the inline DriverReader behind it and reference
# the driver's read_device, which this library must not need.
target_compile_options(launcher_handlers PRIVATE
  $<$<CXX_COMPILER_ID:GNU>:-fno-devirtualize-speculatively>)
