# The target a build makes: `host`, or `dos16` in the DOS build. An
# interface of the platform, <folder>/<name>.h, is implemented beside it:
# by <name>.cpp when one source serves every target, else by
# <name>_<target>.cpp (driver_link_host.cpp, driver_link_dos16.cpp).
# vs_implementations(<var> <folder> <name>...) sets <var> to the sources
# that implement the named interfaces for this build's target and fails,
# naming the interface, when one has none or has both kinds.
if(VS_DOS)
  set(VS_TARGET dos16)
else()
  set(VS_TARGET host)
endif()
function(vs_implementations var folder)
  set(sources "")
  foreach(name IN LISTS ARGN)
    set(stem ${PROJECT_SOURCE_DIR}/${folder}/${name})
    if(NOT EXISTS ${stem}.h)
      message(FATAL_ERROR "${folder}/${name}.h: no such interface")
    endif()
    if(EXISTS ${stem}_${VS_TARGET}.cpp AND EXISTS ${stem}.cpp)
      message(FATAL_ERROR "${folder}/${name}.h has both ${name}.cpp and ${name}_${VS_TARGET}.cpp: "
                          "keep one")
    elseif(EXISTS ${stem}_${VS_TARGET}.cpp)
      list(APPEND sources ${stem}_${VS_TARGET}.cpp)
    elseif(EXISTS ${stem}.cpp)
      list(APPEND sources ${stem}.cpp)
    else()
      message(FATAL_ERROR "${folder}/${name}.h has no implementation for the ${VS_TARGET} build: "
                          "add ${folder}/${name}_${VS_TARGET}.cpp, or ${name}.cpp for every target")
    endif()
  endforeach()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()
