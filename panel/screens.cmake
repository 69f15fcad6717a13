# The control panel's drawing and input layer and its screens.
vs_system_library(panel_screens
  ${CMAKE_CURRENT_LIST_DIR}/panel_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/credits_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/control_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/task_drawing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spinner_gauge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/calibrate_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sensitivity_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mapping_screen.cpp)
target_link_libraries(panel_screens PUBLIC panel_core screen_toolkit)
if(VS_DOS)
  vs_dos32_only(panel_screens)
endif()
