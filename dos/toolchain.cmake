# Builds the suite's DOS programs with the host's GNU compiler: 16-bit
# real-mode code (-m16) for an i386, linked by GNU ld with the linker
# scripts in dos/link/ into .EXE (small model) and .COM (tiny model) files.
# Use: cmake -S . -B build-dos -G Ninja -DCMAKE_TOOLCHAIN_FILE=dos/toolchain.cmake
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(VS_DOS ON)

find_program(VS_DOS_GCC NAMES gcc REQUIRED)
find_program(VS_DOS_GXX NAMES g++ REQUIRED)
set(CMAKE_C_COMPILER ${VS_DOS_GCC})
set(CMAKE_CXX_COMPILER ${VS_DOS_GXX})
set(CMAKE_ASM_COMPILER ${VS_DOS_GCC})

# There is no DOS C library to link a test program against.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# -m16 takes the 64-bit libstdc++ configuration; the 32-bit one (g++-multilib)
# describes this target: 32-bit size_t and pointers holding 16-bit offsets.
execute_process(COMMAND ${VS_DOS_GXX} -m32 -print-multi-directory
                OUTPUT_VARIABLE vs_multi_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${VS_DOS_GXX} -dumpversion
                OUTPUT_VARIABLE vs_gxx_version OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${VS_DOS_GXX} -dumpmachine
                OUTPUT_VARIABLE vs_gxx_machine OUTPUT_STRIP_TRAILING_WHITESPACE)
set(VS_DOS_CXX_CONFIG_DIR /usr/include/${vs_gxx_machine}/c++/${vs_gxx_version}/${vs_multi_dir})
if(NOT EXISTS ${VS_DOS_CXX_CONFIG_DIR}/bits/c++config.h)
  message(FATAL_ERROR "the DOS build needs the 32-bit C++ headers (${VS_DOS_CXX_CONFIG_DIR}): "
                      "install g++-multilib (tools/setup.sh)")
endif()

set(vs_dos_flags "-m16 -march=i386 -ffreestanding -fno-pic -fno-stack-protector \
-fno-asynchronous-unwind-tables -ffunction-sections -fdata-sections -isystem ${VS_DOS_CXX_CONFIG_DIR}")
set(CMAKE_C_FLAGS_INIT "${vs_dos_flags}")
set(CMAKE_CXX_FLAGS_INIT "${vs_dos_flags} -fno-exceptions -fno-rtti -fno-threadsafe-statics")
set(CMAKE_ASM_FLAGS_INIT "-m16")
