# The target a build makes: `host`, or `dos16` in the DOS build, which also
# builds libraries for the 32-bit DOS target, `dos32` (vs_dos32_variant in
# dos/dos_program.cmake). An interface of the platform, <folder>/<name>.h,
# is implemented beside it: by <name>.cpp when one source serves every
# target, by <name>_dos.cpp when one serves both DOS targets, else by
# <name>_<target>.cpp (driver_link_host.cpp, driver_link_dos16.cpp,
# driver_link_dos32.cpp).
# vs_implementations(<var> <folder> <name>...) sets <var> to the sources
# that implement the named interfaces for this build's target and fails,
# naming the interface, when one has none or has both kinds;
# vs_implementation_for(<var> <stem> <target>) does it for one interface
# (<stem>: its path without .h) and any target.
if(VS_DOS)
  set(VS_TARGET dos16)
else()
  set(VS_TARGET host)
endif()
function(vs_implementation_for var stem target)
  cmake_path(GET stem FILENAME name)
  file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${stem})
  if(NOT EXISTS ${stem}.h)
    message(FATAL_ERROR "${shown}.h: no such interface")
  endif()
  set(kinds ${name}_${target}.cpp)
  if(target MATCHES "^dos")
    list(APPEND kinds ${name}_dos.cpp)
  endif()
  list(APPEND kinds ${name}.cpp)
  set(found "")
  foreach(kind IN LISTS kinds)
    cmake_path(REPLACE_FILENAME stem ${kind} OUTPUT_VARIABLE candidate)
    if(EXISTS ${candidate})
      list(APPEND found ${candidate})
    endif()
  endforeach()
  list(LENGTH found count)
  if(count EQUAL 0)
    message(FATAL_ERROR "${shown}.h has no implementation for the ${target} build: "
                        "add ${shown}_${target}.cpp, or ${name}.cpp for every target")
  elseif(count GREATER 1)
    list(TRANSFORM found REPLACE "^.*/" "")
    list(SORT found)
    list(JOIN found " and " both)
    message(FATAL_ERROR "${shown}.h has both ${both}: keep one")
  endif()
  set(${var} ${found} PARENT_SCOPE)
endfunction()
function(vs_implementations var folder)
  set(sources "")
  foreach(name IN LISTS ARGN)
    vs_implementation_for(source ${PROJECT_SOURCE_DIR}/${folder}/${name} ${VS_TARGET})
    list(APPEND sources ${source})
  endforeach()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()
