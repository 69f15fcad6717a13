# Writes the linker script of <target>'s resident split into <script_var>:
# link/com_resident.ld.in with the input patterns of the inputs that follow
# (objects of the target, or <library>:<source> members of its libraries;
# C++ and assembler objects share their extension).
function(vs_dos_resident_script target script_var)
  set(text "")
  set(data "")
  foreach(input ${ARGN})
    if(input MATCHES "^([^:]+):(.+)$")
      get_filename_component(member ${CMAKE_MATCH_2} NAME)
      set(pattern "*lib${CMAKE_MATCH_1}.a:${member}${CMAKE_CXX_OUTPUT_EXTENSION}")
    else()
      set(pattern "*/${target}.dir/${input}${CMAKE_CXX_OUTPUT_EXTENSION}")
    endif()
    string(APPEND text "${pattern}(.text .text.*)\n    ")
    string(APPEND data "${pattern}(.rodata .rodata.* .data.rel.ro .data.rel.ro.* .data .data.*)\n    "
                       "${pattern}(.bss .bss.* COMMON)\n    ")
  endforeach()
  set(VS_RESIDENT_TEXT "${text}")
  set(VS_RESIDENT_DATA "${data}")
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_resident.ld)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/link/com_resident.ld.in ${script} @ONLY)
  set(${script_var} ${script} PARENT_SCOPE)
endfunction()

# vs_dos_program(<target> NAME <NAME> [COM] SOURCES ... [LIBS ...]
#                [STACK_BYTES n] [DATA_TOP n]
#                [RESIDENT <input>... RESIDENT_BYTES n]
#                [RESIDENT_CODE <input sections>...] [RESIDENT_ROOTS <regex>...])
# Builds bin/<NAME>.EXE (small model: 64 KiB of code, 64 KiB of data, BSS,
# heap and stack) or, with COM, bin/<NAME>.COM (tiny model: 64 KiB for
# everything), with the runtime. STACK_BYTES (default 8192) is the stack;
# DATA_TOP (default 0xFFF0) the end of the data segment, so the heap is what
# is left of it (above the stack in an .EXE, below it in a .COM). Each link
# prints one line with the program's sizes against its limits and fails
# when a limit is exceeded.
#
# RESIDENT (a .COM only) splits the program into a resident part that stays
# when it goes resident and a transient part that goes back to DOS
# (link/com_resident.ld.in): each <input> is one of the program's SOURCES or
# <library>:<source> for a source of one of its LIBS; the runtime's
# resident pieces (resident_runtime, below) join them. The stack
# (STACK_BYTES) and the heap are transient: a resident handler runs on a
# stack in the resident part's own data. The link fails when resident code
# or data refers to anything transient (link/resident_check.cmake) or when
# the resident part with its PSP is over RESIDENT_BYTES.
#
# RESIDENT_CODE (an .EXE only) splits the code: the runtime's interrupt
# entries and child run, and the linker-script input section descriptions
# given ("*liblauncher_handlers.a:*(.text .text.*)", "*(.text._ZN6device*)"),
# come first, the rest after them; while a child runs the rest is given to
# it and read back from the program file afterwards. The link then checks
# that the resident code refers to no other code, and that the symbols
# RESIDENT_ROOTS matches (what is reached through an address held in data:
# functions, or vtables whose every entry) are resident
# (link/resident_code_check.cmake).
function(vs_dos_program target)
  # The runtime's sources a resident part may use: the interrupt entries'
  # dispatch, raising interrupts and far calls, far memory, the segments and
  # ending resident, memcpy and its kin.
  set(resident_runtime
      dos_runtime:far_memory.cpp dos_runtime:interrupt.S
      dos_runtime:interrupts.cpp dos_runtime:residency.cpp dos_runtime:string.cpp
      dos_runtime:vectors.cpp)
  set(VS_DOS_DIR ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(VS_DOS_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
  cmake_parse_arguments(P "COM" "NAME;STACK_BYTES;DATA_TOP;RESIDENT_BYTES"
                        "SOURCES;LIBS;RESIDENT;RESIDENT_CODE;RESIDENT_ROOTS" ${ARGN})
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
  set(linker_script ${VS_DOS_DIR}/link/${model}.ld)
  set(resident_check "")
  set(resident_limit "")
  if(P_RESIDENT)
    if(NOT P_COM OR NOT P_RESIDENT_BYTES)
      message(FATAL_ERROR "vs_dos_program(${target}): RESIDENT needs COM and RESIDENT_BYTES")
    endif()
    vs_dos_resident_script(${target} linker_script ${P_RESIDENT} ${resident_runtime})
    set(resident_check COMMAND ${CMAKE_COMMAND} -DELF=$<TARGET_FILE:${target}> -DNM=${CMAKE_NM}
                               -DREADELF=${CMAKE_READELF} -DPROGRAM=${P_NAME}.${extension}
                               -P ${VS_DOS_DIR}/link/resident_check.cmake)
    set(resident_limit -DRESIDENT_BYTES=${P_RESIDENT_BYTES})
  endif()
  add_executable(${target} ${P_SOURCES} $<TARGET_OBJECTS:dos_start_${model}>)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${P_NAME}.${extension}.elf
                                             RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${P_LIBS} dos_runtime)
  if(NOT P_COM)
    # Before the linker script, whose INCLUDE finds it on the library path.
    _vs_dos_resident_code(${target} "${P_RESIDENT_CODE}")
  endif()
  target_link_options(${target} PRIVATE
      -nostdlib -static -Wl,-m,elf_i386 -Wl,--build-id=none -Wl,--no-warn-rwx-segments -Wl,--gc-sections -Wl,--orphan-handling=error
      -Wl,-T,${linker_script}
      -Wl,--defsym=vs_stack_bytes=${P_STACK_BYTES} -Wl,--defsym=vs_data_top=${P_DATA_TOP})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${linker_script})
  if(P_RESIDENT)
    # The relocations stay in the ELF file for resident_check.cmake; ld
    # counts the relocation sections it writes as orphans, placed as usual.
    target_link_options(${target} PRIVATE -Wl,--emit-relocs -Wl,--orphan-handling=place)
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
      ${resident_check}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VS_DOS_BIN_DIR}
      COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${program}
      COMMAND ${CMAKE_COMMAND} -DELF=$<TARGET_FILE:${target}> -DNM=${CMAKE_NM}
              -DPROGRAM=${P_NAME}.${extension} -DMODEL=${model} ${resident_limit}
              -P ${VS_DOS_DIR}/link/size_report.cmake
      VERBATIM)
  if(P_RESIDENT_CODE)
    string(REPLACE ";" "%" roots "${P_RESIDENT_ROOTS}")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DELF=$<TARGET_FILE:${target}> -DREADELF=${CMAKE_READELF}
                -DPROGRAM=${P_NAME}.${extension} "-DROOTS=${roots}"
                -P ${VS_DOS_DIR}/link/resident_code_check.cmake
        VERBATIM)
  endif()
endfunction()

# The linker-script fragment that names the resident code of <target>'s
# .EXE (exe.ld includes it): without `sections`, all of the code.
function(_vs_dos_resident_code target sections)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_link)
  if(sections)
    set(text "/* The code that stays while a child runs. */\n*(.text.resident .text.resident.*)\n")
    foreach(object IN ITEMS
        "interrupts(.text.vs_* .text._ZN3dos15raise_interrupt* .text._ZN3dos8call_dos* .text._ZN3dos10set_vector* .text._ZN3dos10get_vector* .text._ZN3dos8far_call* .text._ZN12_GLOBAL__N_1*)"
        "vectors(.text._ZN3dos8call_dos* .text._ZN3dos10set_vector* .text._ZN3dos10get_vector*)"
        "string(.text .text.*)" "far_memory(.text .text.*)" "hooked_vectors(.text .text.*)"
        "residency(.text._ZN3dos11psp_segmentEv .text._ZN3dos12code_segmentEv .text._ZN3dos12data_segmentEv .text._ZN3dos17program_registersEv .text._ZN3dos11far_addressEPKv)"
        "heap(.text.free .text._ZdlPv* .text._ZdaPv* .text._ZN12_GLOBAL__N_1*)" "exec(.text._ZN3dos18child_data_segmentEv)")
      string(REPLACE "(" ".cpp.obj(" object "${object}")
      string(APPEND text "*libdos_runtime.a:${object}\n")
    endforeach()
    foreach(section IN LISTS sections)
      string(APPEND text "${section}\n")
    endforeach()
    target_link_options(${target} PRIVATE -Wl,--emit-relocs)
  else()
    set(text "/* All of the code stays while a child runs. */\n*(.text.unlikely .text.unlikely.*)\n")
    string(APPEND text "*(.text.startup .text.startup.*)\n*(.text .text.*)\n")
  endif()
  file(CONFIGURE OUTPUT ${dir}/vs_resident_code.ld CONTENT "${text}" @ONLY)
  target_link_options(${target} PRIVATE -Wl,-L,${dir})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${dir}/vs_resident_code.ld)
endfunction()

# vs_dos32_program(<target> NAME <NAME> SOURCES ... [LIBS ...]
#                  [STACK_BYTES n] [HEAP_BYTES n])
# Builds bin/<NAME>.EXE for the 32-bit target: the real-mode stub and the
# 32-bit image behind it (dos/link/exe32.ld), with dos_runtime32. The image,
# its BSS, a stack of STACK_BYTES (default 65536) and a heap of HEAP_BYTES
# (default 1 MiB) live in one XMS block the stub allocates. LIBS are the
# libraries as the 16-bit programs name them; each is linked in its 32-bit
# variant (vs_dos32_variant). Each link prints the program's sizes.
function(vs_dos32_program target)
  set(VS_DOS_DIR ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(VS_DOS_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
  cmake_parse_arguments(P "" "NAME;STACK_BYTES;HEAP_BYTES" "SOURCES;LIBS" ${ARGN})
  if(NOT P_STACK_BYTES)
    set(P_STACK_BYTES 65536)
  endif()
  if(NOT P_HEAP_BYTES)
    set(P_HEAP_BYTES 1048576)
  endif()
  set(program ${VS_DOS_BIN_DIR}/${P_NAME}.EXE)
  add_executable(${target} ${P_SOURCES} $<TARGET_OBJECTS:dos_start32>)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${P_NAME}.EXE.elf VS_DOS_KIND dos32
                                             RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  vs_dos32_libraries(libs ${P_LIBS})
  target_link_libraries(${target} PRIVATE ${libs} dos_runtime32)
  target_link_options(${target} PRIVATE
      -nostdlib -static -Wl,-m,elf_i386 -Wl,--build-id=none -Wl,--no-warn-rwx-segments -Wl,--gc-sections -Wl,--orphan-handling=error
      -Wl,-T,${VS_DOS_DIR}/link/exe32.ld
      -Wl,--defsym=vs_stack_bytes=${P_STACK_BYTES} -Wl,--defsym=vs_heap_bytes=${P_HEAP_BYTES})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${VS_DOS_DIR}/link/exe32.ld)
  add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VS_DOS_BIN_DIR}
      COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${program}
      COMMAND ${CMAKE_COMMAND} -DELF=$<TARGET_FILE:${target}> -DNM=${CMAKE_NM}
              -DPROGRAM=${P_NAME}.EXE -DMODEL=exe32
              -P ${VS_DOS_DIR}/link/size_report.cmake
      VERBATIM)
endfunction()

# The 32-bit variants of `libs` in `out`: dos_runtime32 for dos_runtime,
# <lib>_dos32 for a library (made by vs_dos32_variant when no folder
# declared it), anything else as it is.
function(vs_dos32_libraries out)
  set(mapped "")
  foreach(lib IN LISTS ARGN)
    if(lib MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
      vs_dos32_libraries(inner ${CMAKE_MATCH_1})
      list(APPEND mapped "$<LINK_ONLY:${inner}>")
    elseif(lib STREQUAL "dos_runtime")
      list(APPEND mapped dos_runtime32)
    elseif(lib MATCHES "^\\$<" OR lib MATCHES "_dos32$" OR lib STREQUAL "dos_runtime32"
           OR lib STREQUAL "dos_target32" OR NOT TARGET ${lib})
      list(APPEND mapped ${lib})
    else()
      if(NOT TARGET ${lib}_dos32)
        vs_dos32_variant(${lib})
      endif()
      list(APPEND mapped ${lib}_dos32)
    endif()
  endforeach()
  set(${out} ${mapped} PARENT_SCOPE)
endfunction()

# <lib>_dos32: the library `lib` of the 16-bit build compiled for the
# 32-bit target, from the same sources but for each <name>_dos16.cpp its
# <name>_dos32.cpp (the configuration stops, naming the interface, when
# there is none), with the same include directories, definitions and
# options, linking the 32-bit variants of what `lib` links. A folder that
# builds its 32-bit library differently declares <lib>_dos32 itself.
function(vs_dos32_variant lib)
  get_target_property(type ${lib} TYPE)
  set(variant ${lib}_dos32)
  if(type STREQUAL "INTERFACE_LIBRARY")
    add_library(${variant} INTERFACE)
  else()
    get_target_property(sources ${lib} SOURCES)
    get_target_property(source_dir ${lib} SOURCE_DIR)
    set(variant_sources "")
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "^\\$<")
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
        if(source MATCHES "^(.*)_dos16\\.cpp$")
          set(stem ${CMAKE_MATCH_1})
          vs_implementation_for(source ${stem} dos32)
        endif()
      endif()
      list(APPEND variant_sources ${source})
    endforeach()
    add_library(${variant} STATIC ${variant_sources})
    foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FEATURES)
      get_target_property(value ${lib} ${property})
      if(value)
        set_property(TARGET ${variant} PROPERTY ${property} ${value})
      endif()
    endforeach()
    get_target_property(links ${lib} LINK_LIBRARIES)
    if(links)
      vs_dos32_libraries(mapped_links ${links})
      set_property(TARGET ${variant} PROPERTY LINK_LIBRARIES ${mapped_links})
    endif()
  endif()
  foreach(property INTERFACE_INCLUDE_DIRECTORIES INTERFACE_COMPILE_DEFINITIONS
                   INTERFACE_COMPILE_OPTIONS INTERFACE_COMPILE_FEATURES)
    get_target_property(value ${lib} ${property})
    if(value)
      set_property(TARGET ${variant} PROPERTY ${property} ${value})
    endif()
  endforeach()
  get_target_property(interface_links ${lib} INTERFACE_LINK_LIBRARIES)
  if(interface_links)
    vs_dos32_libraries(mapped_links ${interface_links})
    set_property(TARGET ${variant} PROPERTY INTERFACE_LINK_LIBRARIES ${mapped_links})
  endif()
  # Even a library that links nothing compiles as 32-bit code.
  target_link_libraries(${variant} INTERFACE dos_target32)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${variant} PRIVATE dos_target32)
  endif()
  set_property(TARGET ${variant} PROPERTY VS_DOS_KIND dos32)
  get_target_property(layer ${lib} VS_LAYER)
  if(layer)
    set_property(TARGET ${variant} PROPERTY VS_LAYER ${layer})
  endif()
endfunction()
