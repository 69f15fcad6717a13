# The catalogue compiler runs on the build machine: a host build of its own
# (build-dos/host-catcomp), made before the DOS programs that carry
# catalogue blocks; the same build makes the font table generators of the
# graphics layer (VS_HOST_HERSHEY_TABLE, VS_HOST_PSF_TABLE). vs_attach_dos_catalogue(<target> <NAME.EXE> <source>...)
# appends the blocks compiled from the sources to bin/<NAME.EXE> after each
# link, after the MZ load image, where the catalogue search reads them.
include(ExternalProject)
set(VS_HOST_CATCOMP_DIR ${CMAKE_BINARY_DIR}/host-catcomp)
set(VS_HOST_CATCOMP ${VS_HOST_CATCOMP_DIR}/tools/catcomp)
set(VS_HOST_HERSHEY_TABLE ${VS_HOST_CATCOMP_DIR}/tools/hershey_table)
set(VS_HOST_PSF_TABLE ${VS_HOST_CATCOMP_DIR}/tools/psf_table)
ExternalProject_Add(host_catcomp
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${VS_HOST_CATCOMP_DIR}
  CMAKE_ARGS -DVS_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${VS_HOST_CATCOMP_DIR} --target catcomp hershey_table
                psf_table
  BUILD_BYPRODUCTS ${VS_HOST_CATCOMP} ${VS_HOST_HERSHEY_TABLE} ${VS_HOST_PSF_TABLE}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)

function(vs_attach_dos_catalogue target program)
  set(blocks "")
  foreach(source IN LISTS ARGN)
    get_filename_component(stem ${source} NAME_WE)
    set(path ${PROJECT_SOURCE_DIR}/catalogue/${source})
    set(block ${CMAKE_CURRENT_BINARY_DIR}/${source}.blocks)
    add_custom_command(OUTPUT ${block}
                       COMMAND ${VS_HOST_CATCOMP} -o ${block} ${path}
                       DEPENDS host_catcomp ${path}
                       VERBATIM)
    list(APPEND blocks ${block})
  endforeach()
  add_custom_target(${target}_blocks DEPENDS ${blocks})
  add_dependencies(${target} ${target}_blocks)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${blocks})
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND sh -c "cat \"$@\" >> \"$0\"" ${CMAKE_BINARY_DIR}/bin/${program} ${blocks}
                     VERBATIM)
endfunction()
