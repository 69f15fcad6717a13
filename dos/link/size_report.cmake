# Prints a DOS program's sizes against its segments' 64 KiB (ELF, NM,
# PROGRAM, MODEL exe or com) and fails when they do not fit; the linker
# scripts also refuse such a program. With RESIDENT_BYTES (a program split
# by link/com_resident.ld.in) it prints the bytes its resident part keeps,
# PSP and own stack included, before what it loads behind them, and fails over
# RESIDENT_BYTES.
# MODEL exe32 (the 32-bit target):
# the stub's bytes and its memory, the image's code, data and BSS, its
# stack and heap and the XMS block they need.
execute_process(COMMAND ${NM} ${ELF} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${PROGRAM}: cannot read the symbols of ${ELF}")
endif()
# Sets a variable of each name given to that symbol's value; fails when the
# program lacks one.
function(read_symbol_values)
  foreach(name IN LISTS ARGN)
    if(NOT symbols MATCHES "([0-9a-f]+) [aAbBdDtT] ${name}\n")
      message(FATAL_ERROR "${PROGRAM}: ${name} is missing from ${ELF}")
    endif()
    math(EXPR value "0x${CMAKE_MATCH_1}")
    set(${name} ${value} PARENT_SCOPE)
  endforeach()
endfunction()
if(MODEL STREQUAL "exe32")
  read_symbol_values(vs_stub_file_bytes vs_stub_memory_end vs_launch_paragraphs vs_code_bytes
                     vs_data_bytes vs_bss_bytes vs_stack_bytes vs_heap_bytes vs_image_kib)
  math(EXPR stub_memory "256 + ${vs_stub_memory_end}")
  math(EXPR launch_memory "${vs_launch_paragraphs} * 16")
  message(STATUS "${PROGRAM}: stub ${vs_stub_file_bytes} bytes (${stub_memory} of conventional memory, "
                 "${launch_memory} while a launched program runs); code ${vs_code_bytes}, "
                 "data ${vs_data_bytes}, BSS ${vs_bss_bytes} bytes; stack ${vs_stack_bytes}, "
                 "heap ${vs_heap_bytes}; XMS ${vs_image_kib} KiB")
  return()
endif()
read_symbol_values(vs_code_bytes vs_data_bytes vs_heap_start vs_heap_end vs_stack_bytes vs_data_top)
math(EXPR heap "${vs_heap_end} - ${vs_heap_start}")
set(segment 65536)
if(MODEL STREQUAL "com")
  math(EXPR used "256 + ${vs_code_bytes} + ${vs_data_bytes}")
  message(STATUS "${PROGRAM}: code ${vs_code_bytes} + data ${vs_data_bytes} bytes (+256 PSP) = ${used} of ${segment}; "
                 "stack ${vs_stack_bytes}, heap ${heap}")
  set(over "")
  if(used GREATER segment)
    set(over "code and data")
  endif()
else()
  message(STATUS "${PROGRAM}: code ${vs_code_bytes} of ${segment} bytes, data ${vs_data_bytes} of ${segment} bytes; "
                 "stack ${vs_stack_bytes}, heap ${heap}")
  set(over "")
  if(vs_code_bytes GREATER segment)
    set(over "code")
  elseif(vs_data_bytes GREATER segment)
    set(over "data")
  endif()
endif()
if(DEFINED RESIDENT_BYTES)
  read_symbol_values(vs_resident_end)
  set(resident ${vs_resident_end})
  message(STATUS "${PROGRAM}: resident ${resident} of ${RESIDENT_BYTES} bytes (its PSP and stack included), "
                 "and what it loads")
  if(resident GREATER RESIDENT_BYTES)
    message(FATAL_ERROR "${PROGRAM}: the resident part is over its ${RESIDENT_BYTES} bytes")
  endif()
endif()
if(over)
  message(FATAL_ERROR "${PROGRAM}: the ${over} is over the 64 KiB limit")
endif()
