# The target a build makes: `host`, or `dos16` in the DOS build, which also
# builds libraries for the 32-bit DOS target, `dos32` (vs_dos32_variant in
# dos/dos_program.cmake). An interface of the platform, <folder>/<name>.h,
# is implemented beside it: by <name>.cpp when one source serves every
# target, else by <name>_<target>.cpp (driver_link_host.cpp,
# driver_link_dos16.cpp, driver_link_dos32.cpp).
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
  cmake_path(GET stem PARENT_PATH dir)
  file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${stem})
  if(NOT EXISTS ${stem}.h)
    message(FATAL_ERROR "${shown}.h: no such interface")
  endif()
  if(EXISTS ${stem}_${target}.cpp AND EXISTS ${stem}.cpp)
    message(FATAL_ERROR "${shown}.h has both ${name}.cpp and ${name}_${target}.cpp: keep one")
  elseif(EXISTS ${stem}_${target}.cpp)
    set(${var} ${stem}_${target}.cpp PARENT_SCOPE)
  elseif(EXISTS ${stem}.cpp)
    set(${var} ${stem}.cpp PARENT_SCOPE)
  else()
    message(FATAL_ERROR "${shown}.h has no implementation for the ${target} build: "
                        "add ${shown}_${target}.cpp, or ${name}.cpp for every target")
  endif()
endfunction()
function(vs_implementations var folder)
  set(sources "")
  foreach(name IN LISTS ARGN)
    vs_implementation_for(source ${PROJECT_SOURCE_DIR}/${folder}/${name} ${VS_TARGET})
    list(APPEND sources ${source})
  endforeach()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()
