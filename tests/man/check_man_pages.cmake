# Renders each of PAGES with all of groff's warnings on; any warning, or a
# page that renders to nothing, fails the test.
find_program(GROFF groff REQUIRED)
set(failed "")
foreach(page IN LISTS PAGES)
  execute_process(COMMAND ${GROFF} -ww -z -man -Tutf8 ${page}
                  RESULT_VARIABLE status ERROR_VARIABLE warnings)
  execute_process(COMMAND ${GROFF} -man -Tutf8 ${page}
                  OUTPUT_VARIABLE rendered ERROR_QUIET)
  string(LENGTH "${rendered}" rendered_length)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "" OR rendered_length LESS 200)
    string(APPEND failed "${page}: status ${status}\n${warnings}\n")
  endif()
endforeach()
list(LENGTH PAGES count)
if(count EQUAL 0)
  message(FATAL_ERROR "no manual pages given")
endif()
if(NOT failed STREQUAL "")
  message(FATAL_ERROR "manual pages with warnings:\n${failed}")
endif()
message(STATUS "${count} manual pages render without warnings")
