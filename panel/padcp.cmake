if(VS_DOS)
  # PADCP.EXE, a 32-bit program; the catalogue's English and German blocks
  # follow it. Made once the folder is read: it links the 32-bit variant of
  # panel_screens, which screens.cmake declares.
  function(vs_padcp_dos_program)
    vs_dos32_program(padcp NAME PADCP SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/padcp_main.cpp
                     LIBS panel_screens)
    target_compile_definitions(padcp PRIVATE VS_VERSION="${PROJECT_VERSION}")
    vs_attach_dos_catalogue(padcp PADCP.EXE padcp.enu.txt padcp.deu.txt)
  endfunction()
  cmake_language(DEFER CALL vs_padcp_dos_program)
  return()
endif()
add_executable(padcp padcp_main.cpp)
target_link_libraries(padcp PRIVATE panel_screens)
vs_attach_catalogue(padcp padcp.enu.txt)
install(TARGETS padcp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
vs_catalogue_files(padcp padcp.enu.txt padcp.deu.txt)
