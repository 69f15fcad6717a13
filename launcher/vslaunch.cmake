if(VS_DOS)
  # While the game runs VSLAUNCH keeps only the code its interrupt reaches
  # (the handlers, the device reads, the game link's entry): these sections,
  # and the roots reached through addresses held in data.
  vs_dos_program(vslaunch NAME VSLAUNCH SOURCES ${CMAKE_CURRENT_LIST_DIR}/vslaunch_main.cpp
                 LIBS launcher_core
                 RESIDENT_CODE "*liblauncher_handlers.a:*(.text._ZN8launcher*Handler[0-9]* .text._ZNK8launcher*Handler[0-9]* .text._ZN8launcher12_GLOBAL__N_1* .text._ZNK8launcher12_GLOBAL__N_1* .text._ZN8launcher6detail* .text._ZN8launcher20handler_stack_in_useEv)"
                               "*(.text._ZZN8launcher*Handler[0-9]* .text._ZN8launcher13family_layout* .text._ZN8launcher20load_shaper_settings* .text._ZN8launcher10turn_table*)"
                               "*(.text._ZN6device11read_device* .text._ZN6device12DriverReader* .text._ZN6device5block* .text._ZN6device10shape_axis* .text._ZN6device16shape_axis_fixed* .text._ZN6device19scale_turn_by_speed* .text._ZN6device22scale_turn_by_throttle* .text._ZN6device9step_edge* .text._ZN6device11store_moves* .text._ZN6device20striker_doom_buttons* .text._ZN6device23striker_heretic_buttons* .text._ZN6device13striker_moves* .text._ZN6device15turn_from_table* .text._ZN6device12_GLOBAL__N_1*)"
                               "*libplatform_link.a:driver_link_dos16.cpp.obj(.text._ZN8platform6driver11call_driver* .text._ZN8platform6driver11record_areaEv .text._ZN8platform6driver17driver_vector_setEv .text._ZN8platform6driver12_GLOBAL__N_1*)"
                               "*libplatform_link.a:game_link_dos16.cpp.obj(.text._ZN8platform9game_link12_GLOBAL__N_16Served* .text._ZNK8platform9game_link12SharedMemory*)"
                               "*(.text._ZN8launcher12_GLOBAL__N_113control_entryEPv)"
                 RESIDENT_ROOTS "^_ZTVN8launcher" "^_ZTVN6device" "^_ZTVN8platform9game_link"
                                "^_ZN8launcher12_GLOBAL__N_113control_entryEPv$")
  target_compile_definitions(vslaunch PRIVATE VS_VERSION="${PROJECT_VERSION}")
  # The catalogue's English and German blocks follow the load image.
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
