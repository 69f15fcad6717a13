/*
 * Checks the order and the exit status with which end_program runs the registered exit steps. Each
 * case is a death test, so the ending happens in a child process. Steps print a line to stderr,
 * and the anchored pattern fails on a missing, extra or misplaced line.
 */
#include "platform/program_end.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace {

void say(const char* text) {
    std::fputs(text, stderr);
}

TEST(ProgramEnd, RunsTheRegisteredStepsLastFirstAndEndsWithTheStatus) {
    EXPECT_EXIT(
        {
            platform::ExitStep first([] { say("first\n"); });
            platform::ExitStep released([] { say("released\n"); });
            platform::ExitStep second([] { say("second\n"); });
            released.release();
            std::optional<platform::ExitStep> gone(std::in_place, [] { say("gone\n"); });
            gone.reset();
            // Moving keeps the registration and its place in the order.
            platform::ExitStep moved = std::move(second);
            platform::end_program(7);
        },
        ::testing::ExitedWithCode(7), "^second\nfirst\n$");
}

TEST(ProgramEnd, AStepThatReleasesItselfOrEndsAgainDoesNotRunTwice) {
    EXPECT_EXIT(
        {
            static platform::ExitStep self;
            self = platform::ExitStep([] {
                say("self\n");
                // A lambda without captures can name self only because self is static.
                self.release();
            });
            platform::ExitStep again([] {
                say("again\n");
                // Registered last, this step runs first; its nested call still runs self, and
                // status 5 replaces the 9.
                platform::end_program(5);
            });
            platform::end_program(9);
        },
        ::testing::ExitedWithCode(5), "^again\nself\n$");
}

TEST(ProgramEnd, AssigningReleasesTheOldStep) {
    // Were the replaced step still registered, "old" would break the match.
    EXPECT_EXIT(
        {
            platform::ExitStep step([] { say("old\n"); });
            step = platform::ExitStep([] { say("new\n"); });
            EXPECT_TRUE(step.registered());
            platform::end_program(0);
        },
        ::testing::ExitedWithCode(0), "^new\n$");
}

}  // namespace
