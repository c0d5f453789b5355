/*
 * Checks what SetupObjectLightmaps leaves behind for one object: the global lightmap keywords, the
 * lightmap texture slots, the scale and offset vector and the lightmap matrix. A test fills the
 * fixture's lightmap list, makes the call and reads the results back from g_ShaderKeywords and the
 * device's builtin parameter values. Both outlive a single call, so the tests set or save the
 * earlier state first and compare against it afterwards.
 */
#include "Runtime/Camera/RenderLoops/ObjectLightmaps.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"

#include <gtest/gtest.h>

namespace
{
class ObjectLightmapsTest : public RenderLoopTestBase
{
protected:
    void SetUp() override
    {
        RenderLoopTestBase::SetUp();
        // The black texture that the tests expect in slots without a lightmap comes from these.
        builtintex::GenerateBuiltinTextures();
    }

    Texture2D& MakeTexture()
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        Keep(*texture);
        texture->InitTexture(4, 4, kTextureFormatARGB32, kTextureInitNoMipMap, 1);
        texture->UpdateImageData();
        return *texture;
    }

    static bool On(const char* keyword)
    {
        return g_ShaderKeywords.IsEnabled(keywords::Create(keyword));
    }

    static TextureID Slot(BuiltinShaderTexEnvParam slot)
    {
        return GetGfxDevice().GetBuiltinParamValues().GetTexEnvParam(slot).GetTextureID();
    }
};

TEST_F(ObjectLightmapsTest, WithoutALightmapOnlyTheOffKeywordsAreSet)
{
    lightmaps().SetLightmaps({LightmapData{PPtr<Texture2D>(&MakeTexture()), {}, {}}});
    // Switched on beforehand, so that the checks below show the call turning them off, not just
    // leaving them alone.
    g_ShaderKeywords.Enable(keywords::Create("LIGHTMAP_ON"));
    g_ShaderKeywords.Enable(keywords::Create("DIRLIGHTMAP_ON"));
    // The list holds one lightmap, so 0 is its one valid index; 1 is the first past the end.
    for (uint32_t index : {255U, 254U, 1U})
    {
        SCOPED_TRACE(index);
        const TextureID before = Slot(kShaderTexEnvVektuLightmap);
        EXPECT_FALSE(SetupObjectLightmaps(lightmaps(), index, Vector4f(2, 2, 0, 0), true));
        EXPECT_TRUE(On("LIGHTMAP_OFF"));
        EXPECT_TRUE(On("DIRLIGHTMAP_OFF"));
        EXPECT_FALSE(On("LIGHTMAP_ON"));
        EXPECT_FALSE(On("DIRLIGHTMAP_ON"));
        EXPECT_EQ(Slot(kShaderTexEnvVektuLightmap), before);
    }
}

TEST_F(ObjectLightmapsTest, ALightmapBindsItsTexturesScaleAndOffsetAndMatrix)
{
    Texture2D& far = MakeTexture();
    Texture2D& near = MakeTexture();
    struct Case
    {
        const char* name;
        int mode;
        bool withNear;
        bool directional;
    };
    // The mode alone decides the directional keyword: the last case has no second texture and
    // still expects DIRLIGHTMAP_ON.
    const Case cases[] = {{"single", 0, true, false},
                          {"dual", 1, true, false},
                          {"directional without its second texture", 2, false, true}};
    const TextureID black = builtintex::GetBlackTextureID();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        lightmaps().SetLightmapsMode(c.mode);
        lightmaps().SetLightmaps({LightmapData{
            PPtr<Texture2D>(&far), c.withNear ? PPtr<Texture2D>(&near) : PPtr<Texture2D>(), {}}});
        // Four different values show a swapped component, and as sums of powers of two they
        // compare exactly.
        const Vector4f st(0.5F, 0.25F, 0.125F, 0.75F);
        EXPECT_TRUE(SetupObjectLightmaps(lightmaps(), 0, st, true));
        EXPECT_TRUE(On("LIGHTMAP_ON"));
        EXPECT_FALSE(On("LIGHTMAP_OFF"));
        EXPECT_EQ(On("DIRLIGHTMAP_ON"), c.directional);
        EXPECT_EQ(On("DIRLIGHTMAP_OFF"), !c.directional);
        EXPECT_EQ(Slot(kShaderTexEnvVektuLightmap), far.GetTextureID());
        EXPECT_EQ(Slot(kShaderTexEnvVektuLightmapInd), c.withNear ? near.GetTextureID() : black);
        EXPECT_EQ(Slot(kShaderTexEnvVektuLightmapThird), black);
        const BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
        EXPECT_EQ(values.GetVectorParam(kShaderVecVektuLightmapST), st);
        // The vector holds the scale in x and y and the offset in z and w. Elements 0 and 5 scale
        // and 12 and 13 shift, so the point (1, 1) goes to (0.625, 1).
        Matrix4x4f expected = Matrix4x4f::identity;
        expected[0] = 0.5F;
        expected[5] = 0.25F;
        expected[12] = 0.125F;
        expected[13] = 0.75F;
        EXPECT_EQ(
            std::vector<float>(values.GetMatrixParam(kShaderMatVektuLightmapMatrix).GetPtr(),
                               values.GetMatrixParam(kShaderMatVektuLightmapMatrix).GetPtr() + 16),
            std::vector<float>(expected.GetPtr(), expected.GetPtr() + 16));
    }
}

TEST_F(ObjectLightmapsTest, WithoutTheMatrixFlagTheLightmapMatrixStays)
{
    lightmaps().SetLightmaps({LightmapData{PPtr<Texture2D>(&MakeTexture()), {}, {}}});
    // A copy, not a reference: a reference into the device's values would follow a change and hide
    // it.
    const Matrix4x4f before =
        GetGfxDevice().GetBuiltinParamValues().GetMatrixParam(kShaderMatVektuLightmapMatrix);
    // The call still succeeds without the flag; just the matrix is left out.
    EXPECT_TRUE(SetupObjectLightmaps(lightmaps(), 0, Vector4f(3, 3, 1, 1), false));
    const Matrix4x4f& after =
        GetGfxDevice().GetBuiltinParamValues().GetMatrixParam(kShaderMatVektuLightmapMatrix);
    EXPECT_EQ(std::vector<float>(after.GetPtr(), after.GetPtr() + 16),
              std::vector<float>(before.GetPtr(), before.GetPtr() + 16));
}
} // namespace
