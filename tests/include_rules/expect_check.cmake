# Runs the include check on the fixture tree for TARGET_KIND over SOURCES
# (comma-separated paths under the fixture; none: the whole fixture, as the
# check finds it). With FILE and HEADER it must fail with a line that names
# the file, then the header, then REASON; without, it must pass.
cmake_minimum_required(VERSION 3.25)
set(sources_option "")
if(SOURCES)
  string(REPLACE "," "\n" lines "${SOURCES}")
  file(WRITE ${WORK_DIR}/sources.txt "${lines}\n")
  set(sources_option -DSOURCES_FILE=${WORK_DIR}/sources.txt)
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -DTARGET_KIND=${TARGET_KIND} ${sources_option}
          -P ${CHECK}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT FILE)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the check failed on includes the rules allow:\n${output}")
  endif()
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed; expected it to name ${FILE} and ${HEADER}:\n${output}")
endif()
string(REPLACE "\n" ";" lines "${output}")
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  string(FIND "${line}" "${FILE}: " file_at)
  string(FIND "${line}" "${HEADER}" header_at)
  string(FIND "${line}" "${REASON}" reason_at)
  if(file_at EQUAL 0 AND header_at GREATER file_at AND reason_at GREATER header_at)
    return()
  endif()
endforeach()
message(FATAL_ERROR "no line names ${FILE}, then ${HEADER}, then \"${REASON}\":\n${output}")
