# The control panel's records, screen tables, settings file, driver event slot
# and start-up checks, shared by padcp and the tests.
vs_system_library(panel_core
  ${CMAKE_CURRENT_LIST_DIR}/panel_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fit_items.cpp
  ${CMAKE_CURRENT_LIST_DIR}/driver_settings_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pending_event.cpp
  ${CMAKE_CURRENT_LIST_DIR}/readouts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapping_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_checks.cpp)
target_link_libraries(panel_core PUBLIC base catalogue catalogue_layout platform_graphics platform_dos
  device_driver)
if(VS_DOS)
  vs_dos32_only(panel_core)
endif()
