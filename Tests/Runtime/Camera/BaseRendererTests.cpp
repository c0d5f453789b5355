/*
 * Checks the state a renderer keeps for drawing: its defaults, world bounds recomputed on demand,
 * lightmap index with scale and offset, and custom property blocks. The renderers come from the
 * scene fixture as TestRenderer, whose bounds a test can set and whose transformUpdates counts
 * recomputations. Property blocks are applied to a recorder instead of a real material where the
 * exact calls matter, which works because ApplyPropertiesNamed accepts a type with the same
 * setters.
 */
#include "Runtime/Camera/BaseRenderer.h"

#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Camera/SceneTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> Names;
using ShadeForm::FastPropertyName;

class BaseRendererTest : public SceneTestBase
{
};

TEST_F(BaseRendererTest, ANewRendererHasNoLightmapCastsAndReceivesShadowsAndIsNotVisible)
{
    TestRenderer& renderer = MakeRenderer("R");
    EXPECT_EQ(renderer.GetRendererType(), kRendererMesh);
    // No lightmap is stored as the byte 255, and the int getter reports the same state as -1.
    EXPECT_EQ(renderer.GetLightmapIndex(), 255);
    EXPECT_EQ(renderer.GetLightmapIndexInt(), -1);
    EXPECT_FALSE(renderer.IsLightmappedForRendering());
    // Scale 1 and offset 0 leave lightmap coordinates unchanged.
    EXPECT_EQ(renderer.GetLightmapST(), Vector4f(1.0F, 1.0F, 0.0F, 0.0F));
    EXPECT_TRUE(renderer.GetCastShadows());
    EXPECT_TRUE(renderer.GetReceiveShadows());
    EXPECT_FALSE(renderer.IsVisibleInScene());
    // Both flags start set, so the first bounds query has to compute.
    EXPECT_TRUE(renderer.IsTransformInfoDirty());
    EXPECT_TRUE(renderer.IsBoundsDirty());
    EXPECT_EQ(renderer.GetCustomProperties(), nullptr);
    EXPECT_EQ(renderer.GetSortingFudge(), 0.0F);
    EXPECT_EQ(renderer.GetSubsetIndex(3), 3);
    EXPECT_EQ(renderer.GetSceneHandle(), -1);
    EXPECT_EQ(renderer.GetLODGroup(), nullptr);
}

// Two queries in a row cost one update. Afterwards either flag, set alone, must cause exactly one
// more and be cleared by the query, which makes three in total.
TEST_F(BaseRendererTest, WorldBoundsAreRecomputedOnlyWhileMarkedDirty)
{
    TestRenderer& renderer = MakeRenderer("R");
    renderer.bounds = BoxAt(1.0F, 0.0F, 0.0F);
    AABB bounds;
    renderer.GetWorldAABB(bounds);
    renderer.GetWorldAABB(bounds);
    EXPECT_EQ(renderer.transformUpdates, 1);
    EXPECT_EQ(bounds.GetCenter().x, 1.0F);
    EXPECT_FALSE(renderer.IsTransformInfoDirty() || renderer.IsBoundsDirty());
    for (bool transform : {true, false})
    {
        // The box moves to a new x in each round, 2 and then 3, so bounds left over from the round
        // before would fail the comparison.
        renderer.bounds = BoxAt(transform ? 2.0F : 3.0F, 0.0F, 0.0F);
        if (transform)
            renderer.SetTransformInfoDirty();
        else
            renderer.SetBoundsDirty();
        renderer.GetWorldAABB(bounds);
        EXPECT_EQ(bounds.GetCenter().x, renderer.bounds.GetCenter().x);
        EXPECT_FALSE(renderer.IsTransformInfoDirty() || renderer.IsBoundsDirty());
    }
    EXPECT_EQ(renderer.transformUpdates, 3);
}

// The index is one byte: anything outside -1..255 would wrap onto another lightmap, so it is
// refused and stored as none.
TEST_F(BaseRendererTest, LightmapIndicesOutsideMinusOneTo255AreRefusedAsNone)
{
    struct Case
    {
        int index;
        int stored;
        int readBack;
        bool lightmapped;
        bool error;
    };
    // Stored in a byte unchecked, 256 would become 0, 300 would become 44 and -2 would become 254.
    // The values -1 and 255 both mean none and are accepted without an error. 254 is kept and read
    // back as it is, yet does not count as lightmapped.
    const Case cases[] = {
        {-1, 255, -1, false, false},  {0, 0, 0, true, false},        {7, 7, 7, true, false},
        {253, 253, 253, true, false}, {254, 254, 254, false, false}, {255, 255, -1, false, false},
        {256, 255, -1, false, true},  {300, 255, -1, false, true},   {-2, 255, -1, false, true},
        {-100, 255, -1, false, true},
    };
    TestRenderer& renderer = MakeRenderer("R");
    for (const Case& c : cases)
    {
        // Starts each case from a valid index, so a refused value that merely left the old one in
        // place would read back 5 and fail.
        renderer.SetLightmapIndexIntNoDirty(5);
        LogCapture log;
        renderer.SetLightmapIndexInt(c.index);
        EXPECT_EQ(renderer.GetLightmapIndex(), c.stored) << c.index;
        EXPECT_EQ(renderer.GetLightmapIndexInt(), c.readBack) << c.index;
        EXPECT_EQ(renderer.IsLightmappedForRendering(), c.lightmapped) << c.index;
        EXPECT_EQ(log.Contains("Lightmap index must be less than 256"), c.error) << c.index;
    }
}

TEST_F(BaseRendererTest, AStaticallyBatchedRendererDrawsWithoutLightmapScaleAndOffset)
{
    TestRenderer& renderer = MakeRenderer("R");
    const Vector4f st(0.5F, 0.25F, 0.1F, 0.2F);
    renderer.SetLightmapST(st);
    EXPECT_EQ(renderer.GetLightmapSTForRendering(), st);
    // With a batch index set, the getter for rendering answers scale 1 and offset 0, while the
    // stored value must stay as it was.
    renderer.staticBatchIndex = 42;
    EXPECT_EQ(renderer.GetLightmapSTForRendering(), Vector4f(1.0F, 1.0F, 0.0F, 0.0F));
    EXPECT_EQ(renderer.GetLightmapST(), st);
}

// Records what a material is given.
struct MaterialRecorder
{
    // std::to_string writes six decimals, so 0.5 is logged as "float _Shininess 0.500000".
    void SetFloat(FastPropertyName name, float value)
    {
        calls.push_back(std::string("float ") + name.GetName() + " " + std::to_string(value));
    }
    void SetColor(FastPropertyName name, const ColorRGBAf& color)
    {
        // Only red and alpha are logged, enough to show that the first and last components arrive
        // in their places.
        calls.push_back(std::string("color ") + name.GetName() + " " + std::to_string(color.r) +
                        " " + std::to_string(color.a));
    }
    void SetMatrix(FastPropertyName name, const Matrix4x4f& matrix)
    {
        // Row 0, column 3 stands for the whole matrix; the test puts 3 there in an otherwise
        // identity matrix.
        calls.push_back(std::string("matrix ") + name.GetName() + " " +
                        std::to_string(matrix.Get(0, 3)));
    }
    Names calls;
};

TEST_F(BaseRendererTest, OnlyThePropertiesTheSubShaderUsesAreApplied)
{
    MaterialPropertyBlock block;
    block.AddPropertyFloat(FastPropertyName("_Shininess"), 0.5F);
    block.AddPropertyFloat(FastPropertyName("_Unused"), 9.0F);
    block.AddPropertyVector(FastPropertyName("_Color"), ColorRGBAf(0.25F, 0.0F, 0.0F, 0.75F));
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.Get(0, 3) = 3.0F;
    block.AddPropertyMatrix(FastPropertyName("_Projector"), matrix);
    // Shapes other than a float, a vector and a matrix are passed over.
    const float pair[] = {1.0F, 2.0F};
    block.AddProperty(FastPropertyName("_Pair"), pair, 1, 2, 1);
    // A repeated name is applied each time, in block order.
    block.AddPropertyFloat(FastPropertyName("_Shininess"), 0.125F);

    // Listed in another order than the block, so the expected calls show that the block's order
    // counts. "_Unused" is left out to be skipped by name, while "_Pair" is included so that only
    // its shape can be the reason it is skipped.
    const std::vector<FastPropertyName> names = {
        FastPropertyName("_Projector"), FastPropertyName("_Color"), FastPropertyName("_Shininess"),
        FastPropertyName("_Pair")};
    MaterialRecorder material;
    ApplyPropertiesNamed(block, names, material);
    EXPECT_EQ(material.calls, (Names{"float _Shininess 0.500000", "color _Color 0.250000 0.750000",
                                     "matrix _Projector 3.000000", "float _Shininess 0.125000"}));

    MaterialRecorder untouched;
    ApplyPropertiesNamed(block, {FastPropertyName("_Other")}, untouched);
    EXPECT_EQ(untouched.calls, Names{});
}

// A block always breaks the batch, even when it changes nothing on the material.
TEST_F(BaseRendererTest, CustomPropertiesAreReportedWhetherOrNotAnyApplies)
{
    TestRenderer& renderer = MakeRenderer("R");
    Vektu::Material material(kMemBaseObject, kCreateOnMainThread);
    ShadeForm::PropertySheet* sheet = nullptr;
    // Without a block the answer is false; the empty block set next is enough to make it true.
    EXPECT_FALSE(renderer.ApplyCustomProperties(material, nullptr, 0, sheet));
    MaterialPropertyBlock block;
    renderer.SetCustomProperties(&block);
    EXPECT_TRUE(renderer.ApplyCustomProperties(material, nullptr, 0, sheet));
    block.AddPropertyFloat(FastPropertyName("_Shininess"), 0.5F);
    EXPECT_TRUE(renderer.ApplyCustomProperties(material, nullptr, 0, sheet));
    EXPECT_EQ(sheet, nullptr) << "without a shader nothing is read";
}
} // namespace
