# Builds tests/dosbox/size_limit with the DOS toolchain in WORK (ROOT is the
# source tree): the programs over the code and the data limit must fail
# with the linker's message, the one that fits must build and report its
# sizes; of the split .COM programs, the one whose resident part calls the
# transient part and the one over its resident limit must fail, naming the
# call and the limit, and the one that fits must report its resident bytes. Prints SKIPPED when the DOS toolchain is missing.
include(${CMAKE_CURRENT_LIST_DIR}/dos_build_check.cmake)
set(refusal "it is over its limit")
configure_dos_project(tests/dosbox/size_limit)

expect_build(too_much_code FALSE "the code is larger than its 64 KiB segment")
expect_build(too_much_data FALSE "data, BSS and stack are larger than the 64 KiB data segment")
expect_build(split_calls_transient FALSE "SPLITREF.COM: the resident part refers to its transient part:.*_Z15transient_valuev \\(from \\.resident_text")
expect_build(split_too_large FALSE "SPLITBIG.COM: the resident part is over its 12288 bytes")
expect_build(split_fits TRUE "SPLIT.COM: resident [0-9]+ of 2048 bytes")
expect_build(too_much_heap FALSE "over the 64 MiB one XMS block holds")
expect_build(fits32 TRUE "FITS32.EXE: stub [0-9]+ bytes .*data 6[0-9][0-9][0-9][0-9], BSS [0-9]+ bytes; stack 65536, heap 1048576; XMS [0-9]+ KiB")
expect_build(fits TRUE "FITS.EXE: code [0-9]+ of 65536 bytes, data 6[0-9][0-9][0-9][0-9] of 65536 bytes; stack 1024, heap [0-9]+")
file(REMOVE_RECURSE ${WORK})
