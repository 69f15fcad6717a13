# The driver client, and a program's event handler of the driver. The handler
# needs an event entry (platform/link/event_entry.h), which the 16-bit DOS
# target does not offer yet: its build leaves the handler out, and a 16-bit
# DOS build that compiles it fails the include check, naming the header.
vs_system_library(device_driver driver.cpp)
if(NOT VS_DOS)
  target_sources(device_driver PRIVATE event_handler.cpp)
endif()
target_link_libraries(device_driver PUBLIC platform_link platform_machine platform_program_end)
if(VS_DOS)
  vs_dos32_variant(device_driver)
  target_sources(device_driver_dos32 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/event_handler.cpp)
endif()
