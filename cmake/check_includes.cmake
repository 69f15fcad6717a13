# The include check: every source of the system folders, and every header it
# reaches, includes only what cmake/system_interfaces.cmake allows for the
# target it is compiled for. The includes are read from the files (every
# #include line, whatever #if it stands in) and followed into the system
# folders' headers and the interface headers of platform/, so that an
# interface header that pulls in a host-only one is caught at the system
# source that includes it.
#
# Included by vs_helpers.cmake: vs_check_includes(), called at the end of the
# top-level CMakeLists.txt, checks the configuration's sources (the host's:
# every file of the system folders; the DOS build's: the system sources its
# targets compile) when configuring, and again in the build (the target
# include_rules) whenever one of the files it read changes.
#
# As a script: cmake -DROOT=<tree> [-DTARGET_KIND=host|dos]
#   [-DSOURCES_FILE=<file of paths under ROOT, one a line>] [-DSTAMP=<file>]
#   (TARGET_KIND also dos32)
#   -P check_includes.cmake
# checks the listed sources (by default every file of the system folders
# under ROOT), fails naming each file and header that breaks the rules, and
# touches STAMP when they hold.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/system_interfaces.cmake)
set(VS_INCLUDE_RULES_DIR ${CMAKE_CURRENT_LIST_DIR})

# The headers of VS_SYSTEM_INTERFACES that `target` offers, in `out`.
function(vs_offered_interfaces target out)
  set(offered "")
  foreach(entry IN LISTS VS_SYSTEM_INTERFACES)
    separate_arguments(words UNIX_COMMAND "${entry}")
    list(POP_FRONT words header)
    if(target IN_LIST words)
      list(APPEND offered ${header})
    endif()
  endforeach()
  set(${out} ${offered} PARENT_SCOPE)
endfunction()

# Every file of the system folders under `root`, relative to it.
function(vs_system_sources root out)
  set(patterns "")
  foreach(folder IN LISTS VS_SYSTEM_FOLDERS)
    list(APPEND patterns ${root}/${folder}/*.h ${root}/${folder}/*.hpp ${root}/${folder}/*.cpp)
  endforeach()
  file(GLOB_RECURSE sources RELATIVE ${root} ${patterns})
  list(SORT sources)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Checks `sources` (paths relative to `root`) and what they include for
# `target`: the broken rules, one line each, in `violations_out`, and every
# file read (absolute) in `read_out`.
function(vs_scan_includes root target violations_out read_out)
  vs_offered_interfaces(${target} offered)
  set(listed "")
  foreach(entry IN LISTS VS_SYSTEM_INTERFACES)
    separate_arguments(words UNIX_COMMAND "${entry}")
    list(GET words 0 header)
    list(APPEND listed ${header})
  endforeach()
  set(standard ${VS_STANDARD_HEADERS})
  if(target MATCHES "^dos")
    list(REMOVE_ITEM standard ${VS_STANDARD_HEADERS_NOT_ON_DOS})
  endif()
  list(JOIN VS_SYSTEM_FOLDERS "|" folders)
  set(system_pattern "^(${folders})/")

  set(queue ${ARGN})
  set(seen ${ARGN})
  set(read "")
  set(violations "")
  # For each file: the system source it is reported at, and the interface
  # headers in between.
  foreach(file IN LISTS queue)
    set("origin_${file}" ${file})
    set("through_${file}" "")
  endforeach()
  while(queue)
    list(POP_FRONT queue file)
    if(NOT EXISTS ${root}/${file})
      continue()
    endif()
    list(APPEND read ${root}/${file})
    set(is_system FALSE)
    if(file MATCHES "${system_pattern}")
      set(is_system TRUE)
    endif()
    set(origin "${origin_${file}}")
    set(through "${through_${file}}")
    set(at "${origin}: ${through}includes")
    file(STRINGS ${root}/${file} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
        list(APPEND violations "${at} an include the check cannot read: ${line}")
        continue()
      endif()
      set(quote "${CMAKE_MATCH_1}")
      set(header "${CMAKE_MATCH_2}")
      if(quote STREQUAL "<")
        set(shown "<${header}>")
      else()
        set(shown "\"${header}\"")
      endif()
      set(follow FALSE)
      if(header MATCHES "^(${VS_HOST_HEADERS})")
        list(APPEND violations
             "${at} ${shown}, a host header: system code reaches the host through platform/")
      elseif(quote STREQUAL "<")
        if(header IN_LIST standard)
          continue()
        elseif(header IN_LIST VS_STANDARD_HEADERS)
          list(APPEND violations "${at} ${shown}, which the ${target} target does not offer")
        else()
          list(APPEND violations "${at} ${shown}, which is not a standard header")
        endif()
      elseif(header MATCHES "^base/")
        set(follow TRUE)
      elseif(file MATCHES "^base/")
        list(APPEND violations "${at} ${shown}: base/ includes only base/ and standard headers")
      elseif(header MATCHES "${system_pattern}" AND is_system)
        set(follow TRUE)
      elseif(header IN_LIST offered)
        set(follow TRUE)
      elseif(header IN_LIST listed)
        list(APPEND violations "${at} ${shown}, which the ${target} target does not offer")
      else()
        list(APPEND violations
             "${at} ${shown}, which is not an interface system code may include")
      endif()
      if(follow AND NOT header IN_LIST seen)
        list(APPEND seen ${header})
        list(APPEND queue ${header})
        if(header MATCHES "${system_pattern}")
          set("origin_${header}" "${header} (included by ${file})")
          set("through_${header}" "")
        else()
          set("origin_${header}" "${origin}")
          set("through_${header}" "${through}${header} ")
        endif()
      endif()
    endforeach()
  endwhile()
  set(${violations_out} ${violations} PARENT_SCOPE)
  set(${read_out} ${read} PARENT_SCOPE)
endfunction()

function(vs_report_include_violations target violations)
  # Indented lines are printed as they are, one a line.
  list(JOIN violations "\n  " report)
  message(FATAL_ERROR "includes outside the allow-list of the ${target} target "
                      "(cmake/system_interfaces.cmake):\n  ${report}")
endfunction()

# The system sources the targets of `dir` and its subdirectories compile
# for `kind`: dos16 (targets without the VS_DOS_KIND property) or dos32.
function(vs_compiled_system_sources dir root kind out)
  list(JOIN VS_SYSTEM_FOLDERS "|" folders)
  set(found "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_property(target_kind TARGET ${target} PROPERTY VS_DOS_KIND)
    if(NOT target_kind)
      set(target_kind dos16)
    endif()
    if(NOT target_kind STREQUAL kind)
      continue()
    endif()
    get_target_property(target_dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    if(NOT sources)
      continue()
    endif()
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${target_dir} NORMALIZE)
      cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${root} OUTPUT_VARIABLE relative)
      if(relative MATCHES "^(${folders})/")
        list(APPEND found ${relative})
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    vs_compiled_system_sources(${subdir} ${root} ${kind} sub_found)
    list(APPEND found ${sub_found})
  endforeach()
  list(REMOVE_DUPLICATES found)
  list(SORT found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Checks this configuration's system sources now, and adds the target
# include_rules to the default build, which checks them again when one of
# the files read changes. The DOS build checks what its 16-bit targets
# compile against `dos` and what its 32-bit ones compile against `dos32`.
function(vs_check_includes)
  set(root ${PROJECT_SOURCE_DIR})
  foreach(entry IN LISTS VS_SYSTEM_INTERFACES)
    separate_arguments(words UNIX_COMMAND "${entry}")
    list(GET words 0 header)
    if(NOT EXISTS ${root}/${header})
      message(FATAL_ERROR "cmake/system_interfaces.cmake lists ${header}, which does not exist")
    endif()
  endforeach()
  set(stamps "")
  if(VS_DOS)
    vs_compiled_system_sources(${root} ${root} dos16 sources)
    vs_check_includes_of(dos "${sources}" stamp)
    list(APPEND stamps ${stamp})
    vs_compiled_system_sources(${root} ${root} dos32 sources)
    if(sources)
      vs_check_includes_of(dos32 "${sources}" stamp)
      list(APPEND stamps ${stamp})
    endif()
  else()
    vs_system_sources(${root} sources)
    # A new file of the system folders configures again.
    foreach(folder IN LISTS VS_SYSTEM_FOLDERS)
      file(GLOB_RECURSE ignored CONFIGURE_DEPENDS ${root}/${folder}/*.h ${root}/${folder}/*.hpp
           ${root}/${folder}/*.cpp)
    endforeach()
    vs_check_includes_of(host "${sources}" stamp)
    list(APPEND stamps ${stamp})
  endif()
  add_custom_target(include_rules ALL DEPENDS ${stamps})
endfunction()

# Checks `sources` against `target` now, and sets `stamp_out` to the stamp
# of the build's check of them.
function(vs_check_includes_of target sources stamp_out)
  set(root ${PROJECT_SOURCE_DIR})
  vs_scan_includes(${root} ${target} violations read ${sources})
  if(violations)
    vs_report_include_violations(${target} "${violations}")
  endif()
  set(dir ${CMAKE_BINARY_DIR}/include_rules)
  if(NOT target MATCHES "^(host|dos)$")
    set(dir ${dir}/${target})
  endif()
  list(JOIN sources "\n" source_lines)
  file(CONFIGURE OUTPUT ${dir}/sources.txt CONTENT "${source_lines}\n")
  add_custom_command(
    OUTPUT ${dir}/checked.stamp
    COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DTARGET_KIND=${target} -DSOURCES_FILE=${dir}/sources.txt
            -DSTAMP=${dir}/checked.stamp -P ${VS_INCLUDE_RULES_DIR}/check_includes.cmake
    DEPENDS ${read} ${dir}/sources.txt ${VS_INCLUDE_RULES_DIR}/check_includes.cmake
            ${VS_INCLUDE_RULES_DIR}/system_interfaces.cmake
    COMMENT "Checking the includes of the system sources (${target})"
    VERBATIM)
  set(${stamp_out} ${dir}/checked.stamp PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT ROOT)
    message(FATAL_ERROR "usage: cmake -DROOT=<tree> [-DTARGET_KIND=host|dos] "
                        "[-DSOURCES_FILE=<file>] [-DSTAMP=<file>] -P check_includes.cmake")
  endif()
  if(NOT TARGET_KIND)
    set(TARGET_KIND host)
  endif()
  if(SOURCES_FILE)
    file(STRINGS ${SOURCES_FILE} sources)
  else()
    vs_system_sources(${ROOT} sources)
  endif()
  vs_scan_includes(${ROOT} ${TARGET_KIND} violations read ${sources})
  if(violations)
    vs_report_include_violations(${TARGET_KIND} "${violations}")
  endif()
  if(STAMP)
    file(TOUCH ${STAMP})
  endif()
endif()
