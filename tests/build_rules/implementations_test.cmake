# Runs vs_implementations over a small tree for each target and checks the
# sources it picks or the failure it reports.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/tree/area)
foreach(file driver.h driver_host.cpp driver_dos16.cpp portable.h portable.cpp
             hostonly.h hostonly_host.cpp both.h both.cpp both_dos16.cpp)
  file(WRITE ${WORK}/tree/area/${file} "")
endforeach()

# One case: the interfaces given to a build of `target`, and what it must
# print (the sources, or the failure).
function(expect target interfaces expected)
  file(WRITE ${WORK}/case.cmake
       "set(PROJECT_SOURCE_DIR ${WORK}/tree)\n"
       "set(VS_DOS ${target})\n"
       "include(${ROOT}/cmake/vs_implementations.cmake)\n"
       "vs_implementations(found area ${interfaces})\n"
       "foreach(source IN LISTS found)\n"
       "  file(RELATIVE_PATH name ${WORK}/tree \${source})\n"
       "  message(STATUS \"picked \${name}\")\n"
       "endforeach()\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -P ${WORK}/case.cmake
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${out}${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${target} build of ${interfaces}: expected \"${expected}\", got:\n${out}${err}")
  endif()
endfunction()

expect(OFF "driver;portable" "picked area/driver_host.cpp\n-- picked area/portable.cpp")
expect(ON "driver;portable" "picked area/driver_dos16.cpp\n-- picked area/portable.cpp")
expect(OFF hostonly "picked area/hostonly_host.cpp")
expect(ON hostonly "area/hostonly.h has no implementation for the dos16 build")
expect(ON both "area/both.h has both both.cpp and both_dos16.cpp")
expect(OFF missing "area/missing.h: no such interface")
