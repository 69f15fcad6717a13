if(VS_DOS)
  # The catalogue's English and German blocks follow the load image.
  vs_dos_program(vslaunch NAME VSLAUNCH SOURCES ${CMAKE_CURRENT_LIST_DIR}/vslaunch_main.cpp
                 LIBS launcher_core)
  target_compile_definitions(vslaunch PRIVATE VS_VERSION="${PROJECT_VERSION}")
  vs_attach_dos_catalogue(vslaunch VSLAUNCH.EXE vslaunch.eng.txt vslaunch.deu.txt)
  return()
endif()
add_executable(vslaunch vslaunch_main.cpp)
target_link_libraries(vslaunch PRIVATE launcher_core)
# The German block follows the English one in the program file as well.
vs_attach_catalogue(vslaunch vslaunch.eng.txt vslaunch.deu.txt)
install(TARGETS vslaunch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
vs_catalogue_files(vslaunch vslaunch.eng.txt vslaunch.deu.txt)

# Commented sample settings files with the launcher's defaults, and the
# driver's settings file with its defaults.
install(FILES
  ${CMAKE_CURRENT_LIST_DIR}/samples/d2.ini
  ${CMAKE_CURRENT_LIST_DIR}/samples/dark.ini
  ${CMAKE_CURRENT_LIST_DIR}/samples/doom.ini
  ${CMAKE_CURRENT_LIST_DIR}/samples/duke3d.ini
  ${CMAKE_CURRENT_LIST_DIR}/samples/heretic.ini
  ${CMAKE_CURRENT_LIST_DIR}/samples/mousedrv.ini
  ${CMAKE_CURRENT_LIST_DIR}/samples/quake.ini
  DESTINATION ${CMAKE_INSTALL_DATADIR}/vsuite/samples)
