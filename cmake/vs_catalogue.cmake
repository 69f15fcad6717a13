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
