# The menu's games and their settings files, its screen tables and the
# start-up fit of those tables to the texts of the catalogue.
vs_system_library(menu_core game_settings.cpp settings_file.cpp menu_tables.cpp)
target_link_libraries(menu_core PUBLIC base catalogue_layout platform_dos)
if(VS_DOS)
  vs_dos32_only(menu_core)
endif()
