/*
 * Checks how a batch renderer gathers draws into a run and when it lets them go. Add either keeps
 * a draw in the run or, if it cannot be batched, has its renderer draw it at once; a change of
 * channel assignment or a call to Flush empties the run. DrawNotingRenderer writes its draws into
 * one shared list, so the order of entries shows what was drawn early and what waited. A run of
 * several mesh renderers is checked through the batch counts instead.
 */
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Tests/Runtime/GfxDevice/Batching/BatchingTestSupport.h"
#include "Tests/Support/Runtime/MeshForTests.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <gtest/gtest.h>
#include <string>

// A renderer of the tests that notes each draw as "<name> <subset> at <x>" with the x of the
// device's world matrix at the time. Registered under a class ID no class of the player uses.

class DrawNotingRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(DrawNotingRenderer, Renderer)

public:
    DrawNotingRenderer(MemLabelId label, ObjectCreationMode mode)
        : Renderer(kRendererMesh, label, mode)
    {
    }
    void Render(int subsetIndex, const ShadeForm::ChannelAssigns&) override
    {
        // Element 12 is the x translation of the column-major matrix, so a draw made before the
        // world matrix was set would be noted at the wrong place.
        const float x = GetGfxDevice().GetWorldMatrix()[12];
        Draws().push_back(name + " " + std::to_string(subsetIndex) + " at " +
                          std::to_string(static_cast<int>(x)));
    }
    // Lets a test renderer pass for a line or skinned one without being of that class.
    void SetRendererType(RendererType type) { m_RendererType = static_cast<uint8_t>(type); }

    static std::vector<std::string>& Draws()
    {
        static std::vector<std::string> draws;
        return draws;
    }

    std::string name;
};

IMPLEMENT_CLASS(DrawNotingRenderer)

namespace
{
// Static initialisation registers the class before a test creates one.
const int kRegistered = RegisterClass_DrawNotingRenderer();

class BatchRendererTest : public BatchingTest
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override
    {
        BatchingTest::SetUp();
        DrawNotingRenderer::Draws().clear();
        // The first two assignments have equal contents but are separate objects, and passing the
        // other one still flushes the run: equal channels are not enough to stay in it.
        positions.Bind(kShaderChannelVertex, kVertexCompVertex);
        otherPositions.Bind(kShaderChannelVertex, kVertexCompVertex);
        noPositions.Bind(kShaderChannelColor, kVertexCompColor);
    }
    void TearDown() override
    {
        for (DrawNotingRenderer* renderer : renderers)
            DestroySingleObject(renderer);
        device().SetTextureTransform(0, kTexDimension2D, kTexGenNone, true, nullptr);
        BatchingTest::TearDown();
    }

    DrawNotingRenderer& Make(const std::string& name, RendererType type = kRendererMesh)
    {
        // The vector holds pointers, so references returned earlier stay valid when it grows.
        renderers.push_back(CreateObjectFromCode<DrawNotingRenderer>());
        renderers.back()->name = name;
        renderers.back()->SetRendererType(type);
        return *renderers.back();
    }
    std::vector<std::string>& Draws() { return DrawNotingRenderer::Draws(); }

    BatchRenderer batch;
    ShadeForm::ChannelAssigns positions;
    ShadeForm::ChannelAssigns otherPositions;
    ShadeForm::ChannelAssigns noPositions;
    std::vector<DrawNotingRenderer*> renderers;
};

TEST_F(BatchRendererTest, DrawsThatCannotBeBatchedAreDrawnAtOnceAndLeaveTheRun)
{
    struct Case
    {
        const char* name;
        RendererType type;
        bool withPositions;
        TexGenMode texGen;
    };
    const Case cases[] = {
        {"a line renderer", kRendererLine, true, kTexGenNone},
        {"a skinned renderer", kRendererSkinnedMesh, true, kTexGenNone},
        {"a pass without positions", kRendererMesh, false, kTexGenNone},
        {"coordinates from normals", kRendererMesh, true, kTexGenSphereMap},
        {"coordinates from positions", kRendererMesh, true, kTexGenEyeLinear},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Draws().clear();
        DrawNotingRenderer& gathered = Make("gathered");
        DrawNotingRenderer& other = Make("other", c.type);
        // Leaves one draw waiting, which shows whether the next Add disturbs the run.
        batch.Add(&gathered, 0, &positions, Translation(1, 0), kTransformNoScale);
        // Coordinate generation is device state that affects what Add does, so it is set just for
        // this call and taken back before the run is flushed.
        device().SetTextureTransform(0, kTexDimension2D, c.texGen, true, nullptr);
        batch.Add(&other, 2, c.withPositions ? &positions : &noPositions, Translation(7, 0),
                  kTransformNoScale);
        device().SetTextureTransform(0, kTexDimension2D, kTexGenNone, true, nullptr);
        if (c.withPositions)
        {
            // The later draw comes out first, with its own matrix, and the gathered one still
            // waits.
            EXPECT_EQ(Draws(), (std::vector<std::string>{"other 2 at 7"}));
            EXPECT_EQ(batch.GetBatchInstances().size(), 1u);
        }
        else
        {
            // Another assignment flushed the run first.
            EXPECT_EQ(Draws(), (std::vector<std::string>{"gathered 0 at 1", "other 2 at 7"}));
            EXPECT_TRUE(batch.GetBatchInstances().empty());
        }
        // Empties the run, or "gathered" would still be waiting in the next case.
        batch.Flush();
    }
}

TEST_F(BatchRendererTest, ARunOfOneIsDrawnAloneWithItsMatrix)
{
    DrawNotingRenderer& only = Make("only");
    batch.Add(&only, 3, &positions, Translation(5, 0), kTransformNoScale);
    // Add draws nothing here; the renderer runs in Flush, and the second Flush finds an empty run.
    EXPECT_TRUE(Draws().empty());
    batch.Flush();
    EXPECT_EQ(Draws(), (std::vector<std::string>{"only 3 at 5"}));
    EXPECT_TRUE(batch.GetBatchInstances().empty());
    batch.Flush();
    EXPECT_EQ(Draws().size(), 1u);
}

TEST_F(BatchRendererTest, ANewChannelAssignmentFlushesTheRunFirst)
{
    DrawNotingRenderer& a = Make("a");
    DrawNotingRenderer& b = Make("b");
    DrawNotingRenderer& c = Make("c");
    batch.Add(&a, 0, &positions, Translation(1, 0), kTransformNoScale);
    // The new assignment draws "a", and "b" then opens a run of its own.
    batch.Add(&b, 1, &otherPositions, Translation(2, 0), kTransformNoScale);
    EXPECT_EQ(Draws(), (std::vector<std::string>{"a 0 at 1"}));
    // A different transform type does not end the run.
    batch.Add(&c, 2, &otherPositions, Translation(3, 0), kTransformUniformScale);
    ASSERT_EQ(batch.GetBatchInstances().size(), 2u);
    EXPECT_EQ(batch.GetBatchInstances()[1].renderer, &c);
    EXPECT_EQ(batch.GetBatchInstances()[1].subsetIndex, 2);
    EXPECT_EQ(batch.GetBatchInstances()[1].transformType, kTransformUniformScale);
    EXPECT_EQ(batch.GetBatchInstances()[1].matrix[12], 3.0F);
}

// A run of several goes to the mesh renderers' batching, which draws it as one batch; a run of
// one is drawn by its renderer alone.
TEST_F(BatchRendererTest, ARunOfSeveralIsHandedOnWhole)
{
    Mesh* quad = NewMesh();
    MakeQuad(*quad, 0, 0, 4, 4);
    MeshRenderer* meshRenderers[2];
    for (MeshRenderer*& renderer : meshRenderers)
    {
        renderer = CreateObjectFromCode<MeshRenderer>();
        renderer->SetSharedMesh(quad);
    }
    batch.Add(meshRenderers[0], 0, &positions, Translation(1, 0), kTransformNoScale);
    batch.Add(meshRenderers[1], 0, &positions, Translation(8, 0), kTransformNoScale);
    batch.Flush();
    // Two draws went out as one device call: a single batch that holds both.
    EXPECT_EQ(Stats().batches, 1);
    EXPECT_EQ(Stats().batchedCalls, 2);
    EXPECT_EQ(Stats().calls, 1);
    EXPECT_TRUE(batch.GetBatchInstances().empty());

    DrawNotingRenderer& a = Make("a");
    // After a batch, a single draw still gets its own world matrix.
    batch.Add(&a, 0, &positions, Translation(4, 0), kTransformNoScale);
    batch.Flush();
    EXPECT_EQ(Draws(), (std::vector<std::string>{"a 0 at 4"}));
    // The renderers refer to the mesh, so they go first.
    for (MeshRenderer* renderer : meshRenderers)
        DestroySingleObject(renderer);
    DestroyMesh(quad);
}
} // namespace
