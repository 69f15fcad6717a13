# Runs vs_implementations over a small tree for each target and checks the
# sources it picks or the failure it reports.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/tree/area)
foreach(file driver.h driver_host.cpp driver_dos16.cpp driver_dos32.cpp portable.h portable.cpp
             hostonly.h hostonly_host.cpp both.h both.cpp both_dos16.cpp
             dosboth.h dosboth_host.cpp dosboth_dos.cpp twice.h twice_dos.cpp twice_dos16.cpp)
  file(WRITE ${WORK}/tree/area/${file} "")
endforeach()

# One case: the interfaces given to a build of `target` (OFF: the host, ON:
# the 16-bit DOS build, dos32: the DOS build's 32-bit libraries), and what
# it must print (the sources, or the failure).
function(expect target interfaces expected)
  if(target STREQUAL "dos32")
    string(CONCAT pick "foreach(name ${interfaces})\n"
           "  vs_implementation_for(source ${WORK}/tree/area/\${name} dos32)\n"
           "  list(APPEND found \${source})\n"
           "endforeach()\n")
    set(target ON)
  else()
    set(pick "vs_implementations(found area ${interfaces})\n")
  endif()
  file(WRITE ${WORK}/case.cmake
       "set(PROJECT_SOURCE_DIR ${WORK}/tree)\n"
       "set(VS_DOS ${target})\n"
       "include(${ROOT}/cmake/vs_implementations.cmake)\n"
       "${pick}"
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
expect(dos32 "driver;portable" "picked area/driver_dos32.cpp\n-- picked area/portable.cpp")
expect(dos32 hostonly "area/hostonly.h has no implementation for the dos32 build")
# <name>_dos.cpp serves both DOS targets, not the host.
expect(ON dosboth "picked area/dosboth_dos.cpp")
expect(dos32 dosboth "picked area/dosboth_dos.cpp")
expect(OFF dosboth "picked area/dosboth_host.cpp")
expect(ON twice "area/twice.h has both twice_dos.cpp and twice_dos16.cpp")
