# Appends the catalogue blocks compiled from SOURCES to the program after each
# link. The program is relinked when a source changes. The build RPATH is
# kept off so that installing copies the file unchanged, blocks included.
function(vs_attach_catalogue target)
  set(sources "")
  foreach(source IN LISTS ARGN)
    list(APPEND sources ${PROJECT_SOURCE_DIR}/catalogue/${source})
  endforeach()
  add_dependencies(${target} catcomp)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${sources})
  set_target_properties(${target} PROPERTIES SKIP_BUILD_RPATH ON)
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND $<TARGET_FILE:catcomp> --attach $<TARGET_FILE:${target}> ${sources}
                     VERBATIM)
endfunction()

# Compiles each of SOURCES into a language file named <program>.<code> (the
# code from the source's `language` line), built with the program beside it
# in the build folder and installed beside the installed program, where the
# catalogue search finds it.
function(vs_catalogue_files target)
  set(outputs "")
  foreach(source IN LISTS ARGN)
    set(path ${PROJECT_SOURCE_DIR}/catalogue/${source})
    file(STRINGS ${path} language_line REGEX "^language[ \t]+[A-Za-z]+" LIMIT_COUNT 1)
    string(REGEX REPLACE "^language[ \t]+([A-Za-z]+).*" "\\1" code "${language_line}")
    string(TOUPPER "${code}" code)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}.${code})
    add_custom_command(OUTPUT ${output}
                       COMMAND $<TARGET_FILE:catcomp> -o ${output} ${path}
                       DEPENDS catcomp ${path}
                       VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  add_custom_target(${target}_catalogue_files DEPENDS ${outputs})
  add_dependencies(${target} ${target}_catalogue_files)
  install(FILES ${outputs} DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
