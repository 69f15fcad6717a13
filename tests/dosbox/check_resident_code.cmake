# Builds tests/dosbox/resident_code with the DOS toolchain in WORK (ROOT is
# the source tree): the program whose resident code is self-contained must
# build and report its resident part; those whose resident code calls other
# code, calls through a table of other code, or has a root vtable that holds
# other code, and the one with a root that matches nothing, must fail,
# naming the fault. Prints SKIPPED when the DOS toolchain is missing.
include(${CMAKE_CURRENT_LIST_DIR}/dos_build_check.cmake)
set(refusal "its resident code is not self-contained")
configure_dos_project(tests/dosbox/resident_code)

expect_build(self_contained TRUE "FINE.EXE: resident code [0-9]+ bytes, [0-9]+ more given to a child")
expect_build(calls_out FALSE "resident _Z13resident_worki \\(code offset [0-9]+\\) refers to _Z10other_worki \\(code offset [0-9]+\\), which is not resident")
expect_build(table_out FALSE "resident _Z13resident_worki \\(code offset [0-9]+\\) uses work_table, which holds _Z10other_worki \\(code offset [0-9]+\\), which is not resident")
expect_build(vtable_out FALSE "_ZTV9OtherPoll holds _ZN9OtherPoll4pollEi \\(code offset [0-9]+\\), which is not resident")
expect_build(no_root FALSE "no symbol matches the resident root \"\\^no_such_symbol\\$\"")
file(REMOVE_RECURSE ${WORK})
