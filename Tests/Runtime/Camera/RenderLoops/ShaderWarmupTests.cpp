/*
 * Checks that WarmupAllShaders draws the ordinary passes of the loaded shaders, reports its counts
 * on the console and leaves the device as it found it. PrintedWarmup matches the report in the
 * captured log, and the draw statistics confirm the number of passes independently of the printed
 * figure.
 */
#include "Runtime/Camera/RenderLoops/ShaderWarmup.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"

#include <gtest/gtest.h>
#include <regex>

namespace
{
typedef RenderLoopTestBase ShaderWarmupTest;

// The figures of the console's warm-up line, which must be the whole line.
::testing::AssertionResult PrintedWarmup(const std::string& console, int shaders, int combinations)
{
    // The counts must match exactly while the time may be any number with three decimals, as in "2
    // shaders 3 combinations 0.012s".
    const std::regex line("Shader warmup: " + std::to_string(shaders) + " shaders " +
                          std::to_string(combinations) + " combinations [0-9]+\\.[0-9]{3}s\n");
    if (std::regex_search(console, line))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "console: " << console;
}

TEST_F(ShaderWarmupTest, WithNoShadersTheLineCountsNothing)
{
    LogCapture log;
    WarmupAllShaders();
    EXPECT_TRUE(PrintedWarmup(log.Console(), 0, 0));
}

TEST_F(ShaderWarmupTest, EveryOrdinaryPassIsDrawnOnceAndTheStateIsPutBack)
{
    // The grab pass is not an ordinary pass.
    MakeShader("Shader \"Test/Two\" { SubShader { Pass { Color (1, 0, 0, 1) } GrabPass { } "
               "Pass { Color (0, 1, 0, 1) } } }");
    MakeShader("Shader \"Test/One\" { SubShader { Pass { Color (0, 0, 1, 1) } } }");
    GfxDevice& gfx = device();
    // Neither matrix is the identity, so a warm-up that merely reset them would be noticed.
    Matrix4x4f projection;
    projection.SetPerspective(50.0F, 1.0F, 1.0F, 10.0F);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0F, 2.0F, 3.0F));
    gfx.SetProjectionMatrix(projection, false);
    gfx.SetViewMatrix(view.GetPtr());
    g_ShaderKeywords.Enable(keywords::Create("LIGHTMAP_ON"));
    // A copy of the set with one keyword on, so that both added and lost keywords show.
    const ShaderKeywordSet keywordsBefore = g_ShaderKeywords;
    // The statistics keep counting, so the test needs the difference.
    const int drawsBefore = gfx.GetFrameStats().GetDrawStats().calls;

    LogCapture log;
    WarmupAllShaders();
    // Two passes of the first shader and one of the second make three combinations; the grab pass
    // adds none.
    EXPECT_TRUE(PrintedWarmup(log.Console(), 2, 3));
    EXPECT_EQ(gfx.GetFrameStats().GetDrawStats().calls - drawsBefore, 3);
    EXPECT_TRUE(g_ShaderKeywords == keywordsBefore);
    EXPECT_EQ(std::vector<float>(gfx.GetViewMatrix().GetPtr(), gfx.GetViewMatrix().GetPtr() + 16),
              std::vector<float>(view.GetPtr(), view.GetPtr() + 16));
    EXPECT_EQ(std::vector<float>(gfx.GetProjectionMatrix().GetPtr(),
                                 gfx.GetProjectionMatrix().GetPtr() + 16),
              std::vector<float>(projection.GetPtr(), projection.GetPtr() + 16));
}
} // namespace
