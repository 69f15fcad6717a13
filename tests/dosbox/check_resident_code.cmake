# Builds tests/dosbox/resident_code with the DOS toolchain in WORK (ROOT is
# the source tree): the program whose resident code is self-contained must
# build and report its resident part; those whose resident code calls other
# code, calls through a table of other code, or has a root vtable that holds
# other code, and the one with a root that matches nothing, must fail,
# naming the fault. Prints SKIPPED when the DOS toolchain is missing.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${ROOT}/tests/dosbox/resident_code -B ${WORK} -G Ninja
                        -DCMAKE_TOOLCHAIN_FILE=${ROOT}/dos/toolchain.cmake -DVS_SOURCE_DIR=${ROOT}
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(failed)
  if(err MATCHES "install g\\+\\+-multilib")
    message("SKIPPED: the DOS toolchain needs g++-multilib (tools/setup.sh installs it)")
    return()
  endif()
  message(FATAL_ERROR "configuring failed:\n${out}${err}")
endif()

function(expect_build target succeeds pattern)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target ${target}
                  RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(succeeds AND failed)
    message(FATAL_ERROR "${target} did not build:\n${out}${err}")
  elseif(NOT succeeds AND NOT failed)
    message(FATAL_ERROR "${target} built although its resident code is not self-contained:\n${out}${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "${pattern}")
    message(FATAL_ERROR "${target}: no \"${pattern}\" in:\n${out}${err}")
  endif()
endfunction()

expect_build(self_contained TRUE "FINE.EXE: resident code [0-9]+ bytes, [0-9]+ more given to a child")
expect_build(calls_out FALSE "resident _Z13resident_worki \\(code offset [0-9]+\\) refers to _Z10other_worki \\(code offset [0-9]+\\), which is not resident")
expect_build(table_out FALSE "resident _Z13resident_worki \\(code offset [0-9]+\\) uses work_table, which holds _Z10other_worki \\(code offset [0-9]+\\), which is not resident")
expect_build(vtable_out FALSE "_ZTV9OtherPoll holds _ZN9OtherPoll4pollEi \\(code offset [0-9]+\\), which is not resident")
expect_build(no_root FALSE "no symbol matches the resident root \"\\^no_such_symbol\\$\"")
file(REMOVE_RECURSE ${WORK})
