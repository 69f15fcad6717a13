# The driver client, and a program's event handler of the driver. The handler
# needs an event entry (platform/link/event_entry.h), which the DOS platform
# layer does not offer yet: the DOS build leaves it out, and a DOS build that
# compiles it fails the include check, naming the header.
vs_system_library(device_driver driver.cpp)
if(NOT VS_DOS)
  target_sources(device_driver PRIVATE event_handler.cpp)
endif()
target_link_libraries(device_driver PUBLIC platform_link platform_machine platform_program_end)
