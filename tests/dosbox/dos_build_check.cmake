# What the scripts that build a test project with the DOS toolchain share
# (ROOT is the source tree, WORK the build folder). configure_dos_project
# configures ROOT/<folder> in WORK, printing SKIPPED and returning from the
# script when the DOS toolchain is missing; expect_build builds one target,
# which must build or fail as `succeeds` says and print `pattern`; a target
# that builds when it must not is said to be built although the script's
# `refusal` (what the project's failing targets are).
macro(configure_dos_project folder)
  file(REMOVE_RECURSE ${WORK})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${ROOT}/${folder} -B ${WORK} -G Ninja
                          -DCMAKE_TOOLCHAIN_FILE=${ROOT}/dos/toolchain.cmake -DVS_SOURCE_DIR=${ROOT}
                  RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(failed)
    if(err MATCHES "install g\\+\\+-multilib")
      message("SKIPPED: the DOS toolchain needs g++-multilib (tools/setup.sh installs it)")
      return()
    endif()
    message(FATAL_ERROR "configuring failed:\n${out}${err}")
  endif()
endmacro()

function(expect_build target succeeds pattern)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --target ${target}
                  RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(succeeds AND failed)
    message(FATAL_ERROR "${target} did not build:\n${out}${err}")
  elseif(NOT succeeds AND NOT failed)
    message(FATAL_ERROR "${target} built although ${refusal}:\n${out}${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "${pattern}")
    message(FATAL_ERROR "${target}: no \"${pattern}\" in:\n${out}${err}")
  endif()
endfunction()
