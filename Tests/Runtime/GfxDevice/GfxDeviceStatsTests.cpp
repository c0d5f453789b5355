/*
 * Checks the per-frame figures a device keeps: draw calls, batches, uploads and target changes,
 * along with the memory estimate for the screen. The first tests feed a GfxDeviceStats object by
 * hand and compare its sums, and two free helpers for primitive counts and depth formats are
 * checked on the way. The last test draws through a headless device and follows the figures into
 * the record that the shell receives on PresentFrame. Figures add up until a reset, so each count
 * depends on where the last reset was made.
 */
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <gtest/gtest.h>

namespace
{
TEST(GfxDeviceStatsTest, DrawsAndBatchesAddUpUntilTheFrameIsReset)
{
    GfxDeviceStats stats;
    // The arguments are triangles, vertices, ticks and the triangles of the index list. Over the
    // three calls this gives 10 + 4 + 1 = 15 triangles and 30 + 12 + 3 = 45 vertices.
    stats.AddDrawCall(10, 30, 100, 8);
    // Without an index-list count the reported triangles count in both figures.
    stats.AddDrawCall(4, 12, 50, -1);
    stats.AddDrawCall(1, 3, 0, 0);
    // A batch of 3 calls with 20 triangles and 60 vertices goes into the batch figures alone; the
    // draw calls stay at 3 and the triangles at 15.
    stats.AddBatch(20, 60, 3, 400);
    stats.AddUploadVBO(256);
    stats.AddRenderTargetChange();
    const GfxDeviceStats::DrawStats& draws = stats.GetDrawStats();
    EXPECT_EQ(draws.calls, 3);
    EXPECT_EQ(draws.triangles, 15);
    EXPECT_EQ(draws.indexTriangles, 8 + 4 + 1);
    EXPECT_EQ(draws.vertices, 45);
    EXPECT_EQ(draws.drawTicks, 150u);
    EXPECT_EQ(draws.batches, 1);
    EXPECT_EQ(draws.batchedCalls, 3);
    EXPECT_EQ(draws.batchedTriangles, 20);
    EXPECT_EQ(draws.batchedVertices, 60);
    EXPECT_EQ(draws.batchTicks, 400u);
    EXPECT_EQ(stats.GetStateStats().vboUploads, 1);
    EXPECT_EQ(stats.GetStateStats().vboUploadBytes, 256);
    EXPECT_EQ(stats.GetStateStats().renderTargetChanges, 1);

    // Screen parameters and render texture bytes describe what exists, not what a frame did, so
    // they must survive ResetFrame while the counts go back to 0.
    stats.ChangeRenderTextureBytes(4096);
    stats.SetScreenParams(8, 8, 4, 4, 4, 0);
    stats.ResetFrame();
    EXPECT_EQ(stats.GetDrawStats().calls, 0);
    EXPECT_EQ(stats.GetDrawStats().drawTicks, 0u);
    EXPECT_EQ(stats.GetStateStats().vboUploads, 0);
    EXPECT_EQ(stats.GetScreenParams().width, 8);
    EXPECT_EQ(stats.GetRenderTextureBytes(), 4096);
}

TEST(GfxDeviceStatsTest, ScreenMemoryCountsEverySampleOfColourAndResolve)
{
    struct Case
    {
        int width;
        int height;
        int colorBytes;
        int depthBytes;
        int resolveBytes;
        int samples;
        int bytes;
    };
    // Sample counts 0 and 1 both mean one sample per pixel: 64 * 64 * 12 = 49152 bytes. With 4
    // samples, 4 of the 6 bytes per pixel are held four times and the other 2 once, so a pixel
    // takes 18 bytes and 320 * 480 pixels take 2764800.
    const Case cases[] = {{64, 64, 4, 4, 4, 0, 64 * 64 * 12},
                          {64, 64, 4, 4, 4, 1, 64 * 64 * 12},
                          {320, 480, 2, 2, 2, 4, 320 * 480 * (2 + 4 * 4)},
                          {10, 10, 4, 0, 0, 0, 400}};
    for (const Case& c : cases)
    {
        GfxDeviceStats stats;
        stats.SetScreenParams(c.width, c.height, c.colorBytes, c.depthBytes, c.resolveBytes,
                              c.samples);
        EXPECT_EQ(stats.GetScreenParams().screenBytes, c.bytes) << c.width << "x" << c.height;
        EXPECT_EQ(stats.GetScreenParams().antiAliasing, c.samples);
    }
    // An object that was never given parameters starts with a 64 by 64 screen at 12 bytes per
    // pixel, not with zeros.
    const GfxDeviceStats fresh;
    EXPECT_EQ(fresh.GetScreenParams().width, 64);
    EXPECT_EQ(fresh.GetScreenParams().screenBytes, 64 * 64 * 12);
    EXPECT_EQ(fresh.GetRenderTextureBytes(), 0);
    EXPECT_FALSE(fresh.IsStarted());
}

TEST(GfxDeviceStatsTest, BeginningTheStatisticsNotesTheTime)
{
    GfxDeviceStats stats;
    stats.BeginFrameStats();
    EXPECT_TRUE(stats.IsStarted());
    EXPECT_GT(stats.GetFrameStartTime(), 0.0);
}

TEST(GfxDeviceStatsTest, PrimitiveCountsAndDepthFormats)
{
    // The flag selects strips. A list uses three indices per triangle, 12 / 3 = 4; a strip adds a
    // triangle with each index after the first two, 12 - 2 = 10.
    EXPECT_EQ(GetPrimitiveCount(12, false), 4);
    EXPECT_EQ(GetPrimitiveCount(12, true), 10);
    EXPECT_EQ(GetPrimitiveCount(3, true), 1);
    struct Case
    {
        int bits;
        DepthBufferFormat format;
    };
    // The values sit on both sides of each limit: 0 and below give no depth buffer, 1 to 16 the
    // 16-bit format, and 17 upwards the 24-bit one, which is also the answer for 32.
    const Case cases[] = {{-8, kDepthFormatNone}, {0, kDepthFormatNone}, {1, kDepthFormat16},
                          {16, kDepthFormat16},   {17, kDepthFormat24},  {24, kDepthFormat24},
                          {32, kDepthFormat24}};
    for (const Case& c : cases)
        EXPECT_EQ(DepthBufferFormatFromBits(c.bits), c.format) << c.bits;
}

class GfxDeviceStatsPresentTest : public HeadlessGfxDeviceTest
{
};

TEST_F(GfxDeviceStatsPresentTest, AFramesDrawFiguresArriveInTheShellsPresentRecord)
{
    headless.SetUpPixelSpace();
    // Figures from before this point must not count, since the exact totals are compared below.
    device().ResetFrameStats();
    device().ImmediateBegin(kPrimitiveTriangles);
    // Six vertices make two separate triangles. Their y alternates between 0 and 30 while x moves
    // on by 8, so neither has zero area.
    for (int i = 0; i < 6; ++i)
        device().ImmediateVertex(static_cast<float>(i * 8), static_cast<float>(i % 2) * 30, 0.0F);
    device().ImmediateEnd();
    // The quad counts as two triangles but keeps its four vertices, which is the second half of
    // the sums 2 + 2 and 6 + 4 below.
    device().ImmediateBegin(kPrimitiveQuads);
    for (int i = 0; i < 4; ++i)
        device().ImmediateVertex(static_cast<float>(i / 2) * 8, static_cast<float>(i % 2) * 8,
                                 0.0F);
    device().ImmediateEnd();
    // Immediate drawing adds no batch of its own, so one is entered by hand to follow the batch
    // figures as well.
    device().GetFrameStats().AddBatch(5, 9, 3, 77);

    device().PresentFrame();
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_EQ(headless.GetPresentedStats().size(), 1u);
    const VektuFrameStats& presented = headless.GetPresentedStats().back();
    EXPECT_EQ(presented.drawCalls, 2);
    EXPECT_EQ(presented.triangles, 2 + 2);
    EXPECT_EQ(presented.vertices, 6 + 4);
    EXPECT_EQ(presented.batches, 1);
    EXPECT_EQ(presented.dynamicBatches, 1);
    EXPECT_EQ(presented.dynamicBatchedDrawCalls, 3);
    EXPECT_EQ(presented.batchTime, 77u);
    // The time spent varies from run to run, so it is compared with the device's own figure, which
    // has to be read before the reset below.
    EXPECT_EQ(presented.drawCallTime, device().GetFrameStats().GetDrawStats().drawTicks);

    // The shell's present step resets the figures for the next frame.
    device().ResetFrameStats();
    device().PresentFrame();
    ASSERT_EQ(headless.GetPresentedStats().size(), 2u);
    EXPECT_EQ(headless.GetPresentedStats().back().drawCalls, 0);
    EXPECT_EQ(headless.GetPresentedStats().back().triangles, 0);
}
} // namespace
