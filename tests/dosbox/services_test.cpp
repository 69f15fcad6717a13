// The DOS services of the runtime in DOSBox: interrupt entries serving a
// hooked vector, EXEC of a child with its exit status (from both targets),
// and a resident program that serves a later one and removes itself.
#include "tests/dosbox/dosbox_runner.h"

namespace {

using vstest::DosboxRun;

TEST(DosServices, HookedVectorIsServedByCxx) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    dosbox.add_program("INTTEST.EXE");
    dosbox.run("INTTEST", "INTTEST");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.output("INTTEST"),
              "ok raise_interrupt\nok int on the program's stack\nok int on a foreign stack\n"
              "ok far call\nok chain\nok nested\nok slots\nok restore\n");
    EXPECT_EQ(dosbox.status("INTTEST"), 0);
}

TEST(DosServices, ExecRunsAChildAndTakesItsStatus) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    dosbox.add_program("EXECTEST.EXE");
    dosbox.add_program("EXECT32.EXE");
    dosbox.add_program("CHILD.COM");
    dosbox.add_program("TSR.COM");
    dosbox.add_program("TSRUSE.EXE");
    dosbox.run("EXECTEST", "EXECTEST");
    dosbox.run("EXECT32", "EXECT32");
    dosbox.run("CHILD", "CHILD 12 alone");
    dosbox.run("RESIDENT", "EXECTEST resident");
    dosbox.run("USE", "TSRUSE");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    // The child writes to the handle it inherits, between the parent's lines;
    // the 32-bit parent waits in its XMS block.
    for (const std::string program : {"EXECTEST", "EXECT32"}) {
        EXPECT_EQ(dosbox.output(program),
                  "parent: before\n"
                  "child: 3 arguments, tiny model\nchild: [7]\nchild: [two]\nchild: [words]\n"
                  "child: error 0 status 7 end 0\n"
                  "child: 1 arguments, tiny model\nchild: [300]\n"
                  "wrapped status: error 0 status 44 end 0\n"
                  "missing: error 2 status 0 end 0\n"
                  "long tail: error 256 status 0 end 0\n"
                  "child: 1 arguments, tiny model\nchild: [" +
                      std::string(125, 'y') +
                      "]\n"
                      "longest tail: error 0 status 0 end 0\n"
                      "parent: the parent's heap survives its child\n"
                      "parent: the heap is whole after its children\n")
            << program;
    }
    EXPECT_EQ(dosbox.status("EXECTEST"), 0);
    EXPECT_EQ(dosbox.status("EXECT32"), 0);
    EXPECT_EQ(dosbox.status("CHILD"), 12);
    // A child that stays resident just above the parent keeps what the
    // parent lent it; the parent's heap serves what it had needed.
    EXPECT_EQ(dosbox.output("RESIDENT"),
              "resident on vector 0x60\n"
              "resident: error 0 status 0 end 3\n"
              "parent: the heap serves what it needed after a resident child\n");
    EXPECT_EQ(dosbox.status("RESIDENT"), 0);
    EXPECT_EQ(dosbox.output("USE"), "found on vector 0x60\nok resident\n");
}

// TSR.COM's output is redirected like any program's: going resident closes
// the file, so it is complete while TSR.COM stays in memory.
TEST(DosServices, ResidentServesALaterProgramAndLeaves) {
    VS_SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    dosbox.add_program("TSR.COM");
    dosbox.add_program("TSRUSE.EXE");
    dosbox.run("TSR", "TSR");
    dosbox.run("USE", "TSRUSE");
    dosbox.run("AGAIN", "TSRUSE");
    const vstest::DosboxEnd end = dosbox.start();
    ASSERT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.output("TSR"), "resident on vector 0x60\n");
    EXPECT_EQ(dosbox.status("TSR"), 0);
    EXPECT_EQ(dosbox.output("USE"), "found on vector 0x60\nok resident\n");
    EXPECT_EQ(dosbox.status("USE"), 0);
    EXPECT_EQ(dosbox.output("AGAIN"), "no resident found\n");
    EXPECT_EQ(dosbox.status("AGAIN"), 1);
}

}  // namespace
