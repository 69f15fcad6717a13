if(VS_DOS)
  # VSMENU.EXE, a 32-bit program; the catalogue's English and German blocks
  # follow it.
  vs_dos32_program(vsmenu NAME VSMENU SOURCES ${CMAKE_CURRENT_LIST_DIR}/vsmenu_main.cpp
                   LIBS menu_screens)
  target_compile_definitions(vsmenu PRIVATE VS_VERSION="${PROJECT_VERSION}")
  vs_attach_dos_catalogue(vsmenu VSMENU.EXE vsmenu.enu.txt vsmenu.deu.txt)
  return()
endif()
add_executable(vsmenu vsmenu_main.cpp)
target_link_libraries(vsmenu PRIVATE menu_screens)
vs_attach_catalogue(vsmenu vsmenu.enu.txt)
install(TARGETS vsmenu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
vs_catalogue_files(vsmenu vsmenu.enu.txt vsmenu.deu.txt)
