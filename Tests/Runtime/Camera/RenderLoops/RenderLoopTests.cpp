/*
 * Drives the fixture's camera through its render loop and checks how visible renderers become
 * entries of the opaque and transparent lists, what those entries hold and which rendering paths
 * draw them. Renderers made by the fixture note their draws in Draws(), while the lists are read
 * straight from the camera's RenderLoop after the frame. DrawLoop runs the loop with a path given
 * by the test, and RenderCamera goes through the camera's own choice of path. The last tests
 * follow temporary buffers from the pool into the loop and back.
 */
#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include "Runtime/Camera/RenderLoops/ForwardVertexRenderLoop.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The alias gives these tests a suite name of their own on the shared fixture.
typedef RenderLoopTestBase RenderLoopTest;

// Searched for in the captured log, so both must match the loop's messages to the letter.
const char* const kForwardError = "Forward rendering loop should never happen on this platform!";
const char* const kPrePassError = "Pre-pass rendering loop should never happen on this platform!";

TEST_F(RenderLoopTest, TheOpaquePassEndsAtQueue2500)
{
    // Transparent stands for queue 3000 and the suffix is added to it: 3000 - 500 = 2500 and 3000
    // - 499 = 2501, the two sides of the border.
    Vektu::Material& last = MakeColorMaterial("1, 0, 0, 1", "Transparent-500");
    Vektu::Material& first = MakeColorMaterial("0, 1, 0, 1", "Transparent-499");
    ASSERT_EQ(last.GetRenderQueue(), 2500);
    ASSERT_EQ(first.GetRenderQueue(), 2501);
    MakeRenderer("last opaque", Vector3f(0, 0, 0), &last);
    MakeRenderer("first transparent", Vector3f(0, 0, 1), &first);
    DrawLoop();
    RenderLoop& loop = camera().GetRenderLoop();
    // An assertion rather than an expectation, since the next line indexes the list.
    ASSERT_EQ(loop.opaqueObjects.size(), 1U);
    EXPECT_EQ(loop.opaqueObjects[0].queue, 2500);
    ASSERT_EQ(loop.transparentObjects.size(), 1U);
    EXPECT_EQ(loop.transparentObjects[0].queue, 2501);
    EXPECT_EQ(Draws(), (std::vector<std::string>{"last opaque", "first transparent"}));
}

TEST_F(RenderLoopTest, EachMaterialOfARendererIsAnEntryWithItsQueueAndSubMesh)
{
    Vektu::Material& opaque = MakeColorMaterial("1, 0, 0, 1", "Geometry");
    Vektu::Material& transparent = MakeColorMaterial("0, 1, 0, 1", "Transparent");
    RecordingRenderer& renderer = MakeRenderer("three", Vector3f(0, 0, 0), &opaque);
    renderer.materials.push_back(PPtr<Vektu::Material>(&transparent));
    renderer.materials.push_back(PPtr<Vektu::Material>(&opaque));
    // Subset i belongs to material i. The values differ from the indices, so an entry that mixed
    // up the two would show.
    renderer.subsets = {2, 0, 1};
    DrawLoop();
    RenderLoop& loop = camera().GetRenderLoop();
    ASSERT_EQ(loop.opaqueObjects.size(), 2U);
    EXPECT_EQ(loop.opaqueObjects[0].materialIndex, 0);
    EXPECT_EQ(loop.opaqueObjects[0].subsetIndex, 2);
    EXPECT_EQ(loop.opaqueObjects[1].materialIndex, 2);
    EXPECT_EQ(loop.opaqueObjects[1].subsetIndex, 1);
    ASSERT_EQ(loop.transparentObjects.size(), 1U);
    EXPECT_EQ(loop.transparentObjects[0].materialIndex, 1);
    EXPECT_EQ(loop.transparentObjects[0].queue, 3000);
    // A sub-mesh other than 0 is added to the noted name. Material 0 draws subset 2 and material 2
    // subset 1 in the opaque pass; material 1 with subset 0 follows in the transparent one.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"three/2", "three/1", "three"}));
}

TEST_F(RenderLoopTest, EachEntryCarriesItsOwnMaterialsShader)
{
    // More materials than objects share them in a frame, in an order that revisits each.
    std::vector<Vektu::Material*> materials;
    for (int m = 0; m < 40; ++m)
        materials.push_back(&MakeColorMaterial("1, 0, " + std::to_string(m) + ", 1", "Geometry"));
    // 7 and 40 have no common factor, so any 40 renderers in a row use 40 different materials.
    // Renderers 0, 40 and 80 share material 0, which brings a material back long after its first
    // use.
    for (int i = 0; i < 120; ++i)
        MakeRenderer("renderer " + std::to_string(i), Vector3f(0, 0, static_cast<float>(i)),
                     materials[(i * 7) % materials.size()]);
    DrawLoop();
    const RenderObjectDataContainer& objects = camera().GetRenderLoop().opaqueObjects;
    ASSERT_EQ(objects.size(), 120U);
    // Compares an entry with its own material, so the order in which the list was sorted doesn't
    // matter.
    for (const RenderObjectData& object : objects)
        EXPECT_EQ(object.shader, object.material->GetShader());
}

TEST_F(RenderLoopTest, AnEmptySlotDrawsWithTheDefaultMaterial)
{
    // The renderer gets one slot that holds no material, which must still lead to an entry.
    MakeRenderer("empty", Vector3f(0, 0, 0), nullptr).materials.push_back(PPtr<Vektu::Material>());
    DrawLoop();
    RenderLoop& loop = camera().GetRenderLoop();
    ASSERT_EQ(loop.opaqueObjects.size(), 1U);
    EXPECT_EQ(loop.opaqueObjects[0].material, Vektu::Material::GetDefault());
    EXPECT_EQ(loop.opaqueObjects[0].shader, Vektu::Material::GetDefault()->GetShader());
}

TEST_F(RenderLoopTest, SortDistancesAndViewDepthsFollowTheProjection)
{
    Vektu::Material& material = MakeColorMaterial("1, 1, 1, 1", "Geometry");
    RecordingRenderer& renderer = MakeRenderer("at 3 1 5", Vector3f(3, 1, 5), &material);
    // The fudge is taken off the sort distance in both projections, but it must leave the view
    // depth alone.
    renderer.sortingFudge = 2.0F;
    struct Case
    {
        const char* name;
        bool orthographic;
        float sortDistance;
    };
    // The camera stands at (0, 0, -5): the centre is 10 in front of it, 9 + 1 + 100 squared away.
    const Case cases[] = {{"perspective", false, -110.0F - 2.0F},
                          {"orthographic", true, -10.0F - 2.0F}};
    // Perspective sorts by the negated squared distance, -110 - 2 = -112, and orthographic by the
    // negated depth, -10 - 2 = -12. The view depth stays 10 in both, neither squared nor negated.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        camera().SetOrthographic(c.orthographic);
        DrawLoop();
        const RenderObjectData& object = camera().GetRenderLoop().opaqueObjects[0];
        EXPECT_NEAR(object.sortDistance, c.sortDistance, 1e-3F);
        EXPECT_NEAR(object.viewDepth, 10.0F, 1e-4F);
    }
}

TEST_F(RenderLoopTest, ListsKeepTheirStorageFromFrameToFrame)
{
    Vektu::Material& opaque = MakeColorMaterial("1, 0, 0, 1", "Geometry");
    Vektu::Material& transparent = MakeColorMaterial("0, 1, 0, 1", "Transparent");
    // Even numbers are opaque and odd ones transparent, which puts ten entries in both lists.
    for (int i = 0; i < 20; ++i)
        MakeRenderer("renderer " + std::to_string(i), Vector3f(0, 0, static_cast<float>(i)),
                     i % 2 == 0 ? &opaque : &transparent);
    DrawLoop();
    RenderLoop& loop = camera().GetRenderLoop();
    // The reference is read again after the second frame, so the loop must keep the same
    // forwardLoop object.
    const ForwardVertexRenderLoop& forward = *loop.forwardLoop;
    // The order must match the array taken after the second frame, as the two are compared index
    // by index.
    const size_t rooms[] = {loop.opaqueObjects.capacity(), loop.transparentObjects.capacity(),
                            forward.objectData.capacity(), forward.passData.capacity(),
                            forward.sortedPasses.capacity()};
    // The second frame has one opaque object and no transparent one. A list that was rebuilt or
    // shrunk to fit would now have room for fewer than ten.
    renderers.clear();
    MakeRenderer("alone", Vector3f(0, 0, 1), &opaque);
    DrawLoop();
    const size_t after[] = {loop.opaqueObjects.capacity(), loop.transparentObjects.capacity(),
                            forward.objectData.capacity(), forward.passData.capacity(),
                            forward.sortedPasses.capacity()};
    for (size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_GE(rooms[i], 10U);
        EXPECT_GE(after[i], rooms[i]);
    }
}

TEST_F(RenderLoopTest, OnlyTheVertexLitPathDrawsTheOtherPathsReportTheirError)
{
    MakeRenderer("opaque", Vector3f(0, 0, 0), &MakeColorMaterial("1, 0, 0, 1", "Geometry"));
    MakeRenderer("transparent", Vector3f(0, 0, 1), &MakeColorMaterial("0, 1, 0, 1", "Transparent"));
    struct Case
    {
        RenderingPath path;
        std::vector<std::string> draws;
        bool forwardError;
        bool prePassError;
    };
    // The pre-pass case expects both messages: the forward error is logged on that path too.
    const Case cases[] = {
        {kRenderPathVertex, {"opaque", "transparent"}, false, false},
        {kRenderPathForward, {}, true, false},
        {kRenderPathPrePass, {}, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Draws() gathers across frames, so the notes of the previous case have to go first. The
        // log capture starts anew with the loop body.
        Draws().clear();
        LogCapture log;
        DrawLoop(c.path);
        EXPECT_EQ(Draws(), c.draws);
        EXPECT_EQ(log.Contains(kForwardError), c.forwardError);
        EXPECT_EQ(log.Contains(kPrePassError), c.prePassError);
    }
}

TEST_F(RenderLoopTest, EveryStoredPathDrawsVertexLitAndTheStoredPathIsKept)
{
    MakeRenderer("drawn", Vector3f(0, 0, 0), &MakeColorMaterial("1, 0, 0, 1", "Geometry"));
    // Covers stored values on both sides of zero and well beyond the small ones; the camera must
    // hand them back unchanged although it renders with the vertex path.
    for (int path : {-1, 0, 1, 2, 7, -40})
    {
        SCOPED_TRACE(path);
        Draws().clear();
        camera().SetRenderingPath(path);
        LogCapture log;
        RenderCamera();
        EXPECT_EQ(camera().CalculateRenderingPath(), kRenderPathVertex);
        EXPECT_EQ(camera().GetRenderingPath(), path);
        EXPECT_EQ(Draws(), std::vector<std::string>{"drawn"});
        // This part is common to the forward and the pre-pass message, so one search rules out
        // both.
        EXPECT_FALSE(log.Contains("rendering loop should never happen"));
    }
}

TEST_F(RenderLoopTest, TemporaryBuffersGoBackToThePoolAndANinthIsRefused)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    RenderLoop& loop = camera().GetRenderLoop();
    std::vector<RenderTexture*> taken;
    // No buffer is released between the requests, so nine equal requests give nine different
    // textures.
    for (int i = 0; i < 9; ++i)
        taken.push_back(pool.GetTempBuffer(16, 16, kDepthFormatNone, kRTFormatARGB32, false, false,
                                           kRTReadWriteLinear));
    for (int i = 0; i < RenderLoop::kMaxTemporaryBuffers; ++i)
        EXPECT_TRUE(AddRenderLoopTemporaryBuffer(loop, taken[i]));
    {
        LogCapture log;
        // The ninth has to be turned down with a message and must not be counted, as the count of
        // 8 below shows.
        EXPECT_FALSE(AddRenderLoopTemporaryBuffer(loop, taken[8]));
        EXPECT_TRUE(log.Contains("at most 8 temporary render textures"));
    }
    EXPECT_EQ(loop.temporaryBufferCount, 8);
    // Cleanup hands the buffers back to the pool and sets the count to zero.
    CleanupAfterRenderLoop(loop);
    EXPECT_EQ(loop.temporaryBufferCount, 0);
    // The eight are free again; the refused one is still the caller's.
    LogCapture log;
    // Releasing a buffer that the pool has not lent out logs a message, which is how the test
    // learns that cleanup has already returned it.
    for (int i = 0; i < 8; ++i)
        pool.ReleaseTempBuffer(taken[i]);
    EXPECT_TRUE(log.Contains("not gotten as a temp buffer"));
    // Drops the messages about the eight, which would otherwise be found by the next check.
    log.Clear();
    pool.ReleaseTempBuffer(taken[8]);
    EXPECT_FALSE(log.Contains("not gotten as a temp buffer"));
}

TEST_F(RenderLoopTest, ACameraRenderReturnsTheTemporaryBuffersTakenDuringIt)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    RenderTexture* lent = nullptr;
    RecordingRenderer& renderer =
        MakeRenderer("borrower", Vector3f(0, 0, 0), &MakeColorMaterial("1, 0, 0, 1", "Geometry"));
    // Runs while the renderer is being drawn, so the buffer is taken and registered in the middle
    // of the camera's render. The capture by reference lets the test see the texture afterwards.
    renderer.onRender = [&]()
    {
        lent = pool.GetTempBuffer(16, 16, kDepthFormatNone, kRTFormatARGB32, false, false,
                                  kRTReadWriteLinear);
        EXPECT_TRUE(AddRenderLoopTemporaryBuffer(camera().GetRenderLoop(), lent));
    };
    RenderCamera();
    ASSERT_NE(lent, nullptr);
    EXPECT_EQ(camera().GetRenderLoop().temporaryBufferCount, 0);
    // The same request gets the same texture again, which the pool can do just because the render
    // gave it back.
    EXPECT_EQ(pool.GetTempBuffer(16, 16, kDepthFormatNone, kRTFormatARGB32, false, false,
                                 kRTReadWriteLinear),
              lent);
}
} // namespace
