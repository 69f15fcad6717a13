# System code (everything outside platform/) reaches the host only through the
# platform libraries. vs_system_library() creates such a library: its own
# sources find cmake/host_guard before the host's include directories, so
# that SDL, libpng and the POSIX headers the C++ library does not itself need
# stop the build with an error, and it links no host library. The include
# check (check_includes.cmake, vs_check_includes()) holds every system
# source to the headers cmake/system_interfaces.cmake allows.
include(${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake)

function(vs_system_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_include_directories(${name} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/host_guard)
  target_link_libraries(${name} PUBLIC base)
  set_property(TARGET ${name} PROPERTY VS_LAYER system)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY VS_LAYERED_TARGETS ${name})
endfunction()

# In the DOS build: a library only the 32-bit target builds (its program
# links it as <lib>_dos32, vs_dos32_libraries), kept out of the 16-bit
# build and checked by the include check as the 32-bit target's.
function(vs_dos32_only lib)
  set_target_properties(${lib} PROPERTIES EXCLUDE_FROM_ALL TRUE VS_DOS_KIND dos32)
endfunction()

# Platform libraries may use POSIX, SDL2 and libpng; they keep those
# dependencies PRIVATE so that no system library inherits their headers.
function(vs_platform_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC base)
  set_property(TARGET ${name} PROPERTY VS_LAYER platform)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY VS_LAYERED_TARGETS ${name})
endfunction()

# Fails the configuration when a system library links anything but base,
# platform and system libraries, or a platform library links a system one.
function(vs_check_layers)
  get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY VS_LAYERED_TARGETS)
  foreach(target IN LISTS targets)
    get_property(layer TARGET ${target} PROPERTY VS_LAYER)
    get_property(links TARGET ${target} PROPERTY LINK_LIBRARIES)
    get_property(interface_links TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface_links)
      if(link STREQUAL "base" OR link MATCHES "^\\$<")
        continue()
      endif()
      set(link_layer "")
      if(TARGET ${link})
        get_property(link_layer TARGET ${link} PROPERTY VS_LAYER)
      endif()
      if(layer STREQUAL "system" AND NOT link_layer MATCHES "^(system|platform)$")
        message(FATAL_ERROR "system library ${target} links ${link}, which is not a platform or system library")
      endif()
      if(layer STREQUAL "platform" AND link_layer STREQUAL "system")
        message(FATAL_ERROR "platform library ${target} links the system library ${link}")
      endif()
    endforeach()
  endforeach()
endfunction()

# A libFuzzer target, built only with clang. Registered as a test labelled
# "fuzz" that runs a short, fixed number of iterations from its seeds.
# SEEDS are files or directories of files (expanded when configuring);
# ARGS are libFuzzer options for every run. Each target is listed with its
# options and seeds in fuzz_targets.txt of the build tree for tools/fuzz.sh.
set(VS_FUZZ_MANIFEST ${CMAKE_BINARY_DIR}/fuzz_targets.txt)
if(VS_FUZZ)
  add_custom_target(fuzzers)
  file(WRITE ${VS_FUZZ_MANIFEST} "")
endif()
function(vs_fuzz_target name)
  if(NOT VS_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "RUNS" "SOURCES;LIBS;SEEDS;ARGS" ${ARGN})
  if(NOT F_RUNS)
    set(F_RUNS 20000)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  add_dependencies(fuzzers ${name})
  set(seeds "")
  foreach(seed IN LISTS F_SEEDS)
    if(IS_DIRECTORY ${seed})
      file(GLOB found LIST_DIRECTORIES false ${seed}/*)
      list(SORT found)
      list(APPEND seeds ${found})
    else()
      list(APPEND seeds ${seed})
    endif()
  endforeach()
  set(seed_option "")
  set(seed_list "")
  if(seeds)
    list(JOIN seeds "," seed_list)
    set(seed_option -seed_inputs=${seed_list})
  endif()
  list(JOIN F_ARGS " " args_text)
  file(APPEND ${VS_FUZZ_MANIFEST}
       "${name}|${CMAKE_CURRENT_BINARY_DIR}/${name}|${args_text}|${seed_list}\n")
  if(VS_TESTS)
    add_test(NAME ${name} COMMAND ${name} -runs=${F_RUNS} -seed=1 ${F_ARGS} ${seed_option})
    set_tests_properties(${name} PROPERTIES LABELS fuzz)
  endif()
endfunction()

# A GoogleTest executable. Each of PROGRAMS is built first and its path is
# handed to the test as <PROGRAM>_PATH in upper case (VSLAUNCH_PATH, ...).
# LABELS are ctest labels for all its tests.
# RUN_SERIAL runs its tests alone, for those that share a display server with
# programs whose timing a loaded machine disturbs.
function(vs_gtest name)
  cmake_parse_arguments(T "RUN_SERIAL" "" "SOURCES;LIBS;PROGRAMS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  foreach(program IN LISTS T_PROGRAMS)
    string(TOUPPER ${program} macro)
    add_dependencies(${name} ${program})
    target_compile_definitions(${name} PRIVATE ${macro}_PATH="$<TARGET_FILE:${program}>")
  endforeach()
  set(properties "")
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  if(T_RUN_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  if(properties)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/vs_implementations.cmake)
