#include "Tests/Support/Core/PlayerRun.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// A process standing in for a player: two lines, the second in the other order than awaited,
// then an unfinished last line and its end.
std::unique_ptr<ToolProcess> ShortProcess()
{
    return std::make_unique<ToolProcess>(
        "/bin/sh",
        std::vector<std::string>{"-c", "echo 'b: second'; echo 'a: first'; printf 'c: last'"});
}
} // namespace

TEST(PlayerLineTest, LinesAwaitedTogetherMayComeInAnyOrder)
{
    const std::unique_ptr<ToolProcess> process = ShortProcess();
    std::string transcript;
    EXPECT_TRUE(AwaitPlayerLines(*process, {"a: first", "b: second"}, transcript));
    EXPECT_TRUE(AwaitPlayerLine(*process, "c: last", transcript)) << "the unfinished last line";
}

TEST(PlayerLineTest, AProcessThatEndsStopsTheWaitAtItsEnd)
{
    const std::unique_ptr<ToolProcess> process = ShortProcess();
    std::string transcript;
    bool found = true;
    EXPECT_NONFATAL_FAILURE(found = AwaitPlayerLine(*process, "d: never", transcript),
                            "missing \"d: never\"");
    EXPECT_FALSE(found);
    // Before, an ended process answered empty lines until the minute was up.
    EXPECT_LE(std::count(transcript.begin(), transcript.end(), '\n'), 4) << transcript;
    EXPECT_TRUE(process->OutputEnded());
}
