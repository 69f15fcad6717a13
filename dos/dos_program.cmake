# vs_dos_program(<target> NAME <NAME> [COM] SOURCES ... [LIBS ...]
#                [STACK_BYTES n] [DATA_TOP n])
# Builds bin/<NAME>.EXE (small model: 64 KiB of code, 64 KiB of data, BSS,
# heap and stack) or, with COM, bin/<NAME>.COM (tiny model: 64 KiB for
# everything), with the runtime. STACK_BYTES (default 8192) is the stack;
# DATA_TOP (default 0xFFF0) the end of the data segment, so the heap is what
# is left of it (above the stack in an .EXE, below it in a .COM). Each link
# prints one line with the program's sizes against its limits and fails
# when a limit is exceeded.
function(vs_dos_program target)
  set(VS_DOS_DIR ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(VS_DOS_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
  cmake_parse_arguments(P "COM" "NAME;STACK_BYTES;DATA_TOP" "SOURCES;LIBS" ${ARGN})
  if(NOT P_STACK_BYTES)
    set(P_STACK_BYTES 8192)
  endif()
  if(NOT P_DATA_TOP)
    set(P_DATA_TOP 0xFFF0)
  endif()
  if(P_COM)
    set(model com)
    set(extension COM)
  else()
    set(model exe)
    set(extension EXE)
  endif()
  set(program ${VS_DOS_BIN_DIR}/${P_NAME}.${extension})
  add_executable(${target} ${P_SOURCES} $<TARGET_OBJECTS:dos_start_${model}>)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${P_NAME}.${extension}.elf
                                             RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${P_LIBS} dos_runtime)
  target_link_options(${target} PRIVATE
      -nostdlib -static -Wl,-m,elf_i386 -Wl,--build-id=none -Wl,--no-warn-rwx-segments -Wl,--gc-sections -Wl,--orphan-handling=error
      -Wl,-T,${VS_DOS_DIR}/link/${model}.ld
      -Wl,--defsym=vs_stack_bytes=${P_STACK_BYTES} -Wl,--defsym=vs_data_top=${P_DATA_TOP})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${VS_DOS_DIR}/link/${model}.ld)
  add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VS_DOS_BIN_DIR}
      COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${program}
      COMMAND ${CMAKE_COMMAND} -DELF=$<TARGET_FILE:${target}> -DNM=${CMAKE_NM}
              -DPROGRAM=${P_NAME}.${extension} -DMODEL=${model}
              -P ${VS_DOS_DIR}/link/size_report.cmake
      VERBATIM)
endfunction()
