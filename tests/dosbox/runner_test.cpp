// The DOSBox runner itself: every exit status comes back, and a batch file
// that never ends is stopped at the time limit.
#include "tests/dosbox/dosbox_runner.h"

namespace {

using vstest::DosboxRun;

TEST(DosboxRunner, ReportsEveryStatusAndStopsAHang) {
    VS_SKIP_WITHOUT_DOSBOX();
    {
        DosboxRun dosbox;
        dosbox.add_program("CHILD.COM");
        for (const int status : {0, 1, 127, 128, 254, 255}) {
            const std::string s = std::to_string(status);
            dosbox.run("S" + s, "CHILD " + s);
        }
        const vstest::DosboxEnd end = dosbox.start();
        ASSERT_FALSE(end.timed_out) << end.log;
        for (const int status : {0, 1, 127, 128, 254, 255})
            EXPECT_EQ(dosbox.status("S" + std::to_string(status)), status);
        EXPECT_EQ(dosbox.status("NEVER"), std::nullopt);
    }
    DosboxRun hang;
    hang.batch_line(":AGAIN");
    hang.batch_line("goto AGAIN");
    const vstest::DosboxEnd end = hang.start(std::chrono::seconds(3));
    EXPECT_TRUE(end.timed_out);
    EXPECT_LT(end.took, std::chrono::seconds(10));
}

}  // namespace
