// What a camera draws through the vertex-lit loop, read back from Mesa's surface: mesh renderers
// of the level culled and drawn with their materials, lights, ambient light, fog, lightmaps and
// renderers' own property blocks.
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/MeshForTests.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"

#include <gtest/gtest.h>

namespace
{
const ColorRGBA32 kBlack(0, 0, 0, 255);
const ColorRGBA32 kRed(255, 0, 0, 255);
const ColorRGBA32 kGreen(0, 255, 0, 255);
const ColorRGBA32 kBlue(0, 0, 255, 255);
const ColorRGBA32 kWhite(255, 255, 255, 255);

// The camera stands at (0, 0, -5) looking along +z with a 60 degree view: at z = 0 a unit is
// about 11 pixels and the origin is the centre of the surface.
class ForwardVertexRenderLoopPixelTest : public RenderLoopTestBase
{
protected:
    void SetUp() override
    {
        RenderLoopTestBase::SetUp();
        settings().SetAmbientLight(ColorRGBAf(0, 0, 0, 1));
    }

    // A 2 x 2 quad around the origin facing the camera, normals towards it, texture coordinates
    // 0 to 1 in both sets.
    Mesh& Quad()
    {
        Mesh& mesh = MakeMesh();
        MakeLitQuad(mesh, -1, -1, 1, 1);
        return mesh;
    }

    // White, lit per vertex: what reaches it is the light the device was given.
    Vektu::Material& LitWhite()
    {
        return MakeMaterial(MakeShader("Shader \"Test/Lit\" { SubShader { Pass { Material { "
                                       "Diffuse (1, 1, 1, 1) Ambient (1, 1, 1, 1) } Lighting On "
                                       "} } }"));
    }

    Vektu::Material& BlendedColor(const std::string& color)
    {
        return MakeColorMaterial(color, "Transparent",
                                 "ZWrite Off Blend SrcAlpha OneMinusSrcAlpha");
    }

    ColorRGBA32 Pixel(int x, int y) { return headless.ReadPixel(x, y); }
    ColorRGBA32 Centre() { return Pixel(kSize / 2, kSize / 2); }
};

TEST_F(ForwardVertexRenderLoopPixelTest, TheNearerOfTwoOpaqueObjectsWinsWhicheverDrawsFirst)
{
    Mesh& quad = Quad();
    // The material made last has the lower instance ID and draws first whatever the distance: so
    // once the nearer object draws first and the farther one must fail the depth test.
    struct Case
    {
        const char* name;
        bool nearMaterialFirst;
    };
    for (const Case& c :
         {Case{"the far object draws first", true}, Case{"the near object draws first", false}})
    {
        SCOPED_TRACE(c.name);
        Vektu::Material* nearMaterial = nullptr;
        Vektu::Material* farMaterial = nullptr;
        if (c.nearMaterialFirst)
        {
            nearMaterial = &MakeColorMaterial("1, 0, 0, 1", "Geometry");
            farMaterial = &MakeColorMaterial("0, 1, 0, 1", "Geometry");
        }
        else
        {
            farMaterial = &MakeColorMaterial("0, 1, 0, 1", "Geometry");
            nearMaterial = &MakeColorMaterial("1, 0, 0, 1", "Geometry");
        }
        MeshRenderer& nearer = MakeMeshRenderer("near", quad, *nearMaterial, Vector3f(0, 0, 0));
        MeshRenderer& farther = MakeMeshRenderer("far", quad, *farMaterial, Vector3f(1.5F, 0, 2));
        RenderLevel();
        EXPECT_TRUE(PixelNear(Centre(), kRed, 2));
        // Where only the farther one is, it shows.
        EXPECT_TRUE(PixelNear(Pixel(kSize / 2 + 16, kSize / 2), kGreen, 2));
        DestroyObjectHighLevel(nearer.GetGameObject());
        DestroyObjectHighLevel(farther.GetGameObject());
    }
}

TEST_F(ForwardVertexRenderLoopPixelTest, TransparentObjectsBlendBackToFront)
{
    Mesh& quad = Quad();
    // Made first and nearer: list order and material order both put it first.
    MakeMeshRenderer("near red", quad, BlendedColor("1, 0, 0, 0.5"), Vector3f(0, 0, 0));
    MakeMeshRenderer("far blue", quad, BlendedColor("0, 0, 1, 0.5"), Vector3f(0, 0, 2));
    RenderLevel();
    // Blue over black, then red over that: half red, a quarter blue (the other order would give
    // a quarter red and half blue); alpha blends alike, 0.75 and then 0.625.
    EXPECT_TRUE(PixelNear(Centre(), ColorRGBA32(128, 0, 64, 159), 3));
}

TEST_F(ForwardVertexRenderLoopPixelTest, APointLightBrightensTheSideFacingItAndNotTheFarSide)
{
    Mesh& cube = MakeMesh();
    MakeCube(cube, 2.0F);
    // Turned 45 degrees about y: one face looks at the camera's left, one at its right.
    MakeMeshRenderer("cube", cube, LitWhite(), Vector3f(0, 0, 0),
                     AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI / 4));
    Light& light = MakeLight("lamp", kLightPoint, Vector3f(-3, 0, -3), Quaternionf::identity);
    light.SetRange(20.0F);
    RenderLevel();
    const ColorRGBA32 left = Pixel(kSize / 2 - 8, kSize / 2);
    const ColorRGBA32 right = Pixel(kSize / 2 + 8, kSize / 2);
    EXPECT_GT(left.r, 100);
    EXPECT_EQ(left.r, left.g) << "a white light on white";
    EXPECT_TRUE(PixelNear(right, kBlack, 2));
    EXPECT_TRUE(PixelNear(Pixel(2, 2), kBlack, 0)) << "the background";
}

TEST_F(ForwardVertexRenderLoopPixelTest, TheAmbientColourReachesTheDeviceHalved)
{
    settings().SetAmbientLight(ColorRGBAf(0.8F, 0.4F, 1.0F, 1.0F));
    MakeMeshRenderer("lit", Quad(), LitWhite(), Vector3f(0, 0, 0));
    RenderLevel();
    EXPECT_TRUE(PixelNear(Centre(), ColorRGBA32(102, 51, 128, 255), 3));
}

TEST_F(ForwardVertexRenderLoopPixelTest, FogDarkensDistantObjects)
{
    settings().SetFogColor(ColorRGBAf(0, 0, 0, 1));
    settings().SetFogMode(kFogLinear);
    settings().SetLinearFogStart(5.0F);
    settings().SetLinearFogEnd(15.0F);
    settings().SetUseFog(true);
    Vektu::Material& white = MakeColorMaterial("1, 1, 1, 1", "Geometry");
    Mesh& quad = Quad();
    // Five units away on the left, twelve on the right (made larger, so that it covers as much).
    MakeMeshRenderer("near", quad, white, Vector3f(-1.2F, 0, 0));
    MeshRenderer& farther = MakeMeshRenderer("far", quad, white, Vector3f(3.0F, 0, 7));
    farther.GetGameObject()->GetComponentT<Transform>().SetLocalScale(Vector3f(2, 2, 2));
    RenderLevel();
    const ColorRGBA32 nearPixel = Pixel(kSize / 2 - 13, kSize / 2);
    const ColorRGBA32 farPixel = Pixel(kSize / 2 + 13, kSize / 2);
    EXPECT_TRUE(PixelNear(nearPixel, kWhite, 3));
    // Three tenths of the way from the fog's end: 0.3 of white.
    EXPECT_TRUE(PixelNear(farPixel, ColorRGBA32(77, 77, 77, 255), 8));

    settings().SetUseFog(false);
    RenderLevel();
    EXPECT_TRUE(PixelNear(Pixel(kSize / 2 + 13, kSize / 2), kWhite, 3)) << "without fog";
}

TEST_F(ForwardVertexRenderLoopPixelTest, ALightmappedObjectShowsItsLightmap)
{
    // A 2 x 2 lightmap: red and green along the bottom, blue and white along the top.
    Texture2D* lightmap = CreateObjectFromCode<Texture2D>();
    Keep(*lightmap);
    ASSERT_TRUE(lightmap->InitTexture(2, 2, kTextureFormatRGBA32));
    const ColorRGBA32 texels[4] = {kRed, kGreen, kBlue, kWhite};
    lightmap->SetPixels32(0, texels);
    lightmap->SetFilterMode(kTexFilterNearest);
    lightmap->SetWrapMode(kTexWrapClamp);
    lightmap->UpdateImageData();
    LightmapData data;
    data.m_Lightmap = PPtr<Texture2D>(lightmap);
    lightmaps().SetLightmaps({data});

    // Grey without a lightmap; with one, the lightmap through its scale and offset from the
    // second set of texture coordinates.
    const std::string lightmapPass =
        "Lighting Off BindChannels { Bind \"Vertex\", vertex Bind \"texcoord1\", texcoord0 } "
        "SetTexture [vektu_Lightmap] { Matrix [vektu_LightmapMatrix] Combine texture } }";
    Vektu::Material& material = MakeMaterial(MakeShader(
        "Shader \"Test/Lightmapped\" { SubShader { "
        "Pass { Tags { \"LightMode\" = \"Vertex\" } Lighting Off Color (0.5, 0.5, 0.5, 1) } "
        "Pass { Tags { \"LightMode\" = \"VertexLM\" } " +
        lightmapPass + " Pass { Tags { \"LightMode\" = \"VertexLMRGBM\" } " + lightmapPass +
        " } }"));
    Mesh& quad = Quad();
    MakeMeshRenderer("plain", quad, material, Vector3f(1.2F, 0, 0));
    MeshRenderer& lit = MakeMeshRenderer("lightmapped", quad, material, Vector3f(-1.2F, 0, 0));
    // The lower right quarter of the lightmap: all green.
    lit.SetLightmapIndexInt(0);
    lit.SetLightmapST(Vector4f(0.5F, 0.5F, 0.5F, 0.0F));
    RenderLevel();
    EXPECT_TRUE(PixelNear(Pixel(kSize / 2 - 13, kSize / 2), kGreen, 2));
    EXPECT_TRUE(PixelNear(Pixel(kSize / 2 + 13, kSize / 2), ColorRGBA32(128, 128, 128, 255), 2));

    // The whole lightmap over the quad: its four texels in their corners.
    lit.SetLightmapST(Vector4f(1.0F, 1.0F, 0.0F, 0.0F));
    RenderLevel();
    const int x = kSize / 2 - 13;
    const int y = kSize / 2;
    EXPECT_TRUE(PixelNear(Pixel(x - 5, y - 5), kRed, 2));
    EXPECT_TRUE(PixelNear(Pixel(x + 5, y - 5), kGreen, 2));
    EXPECT_TRUE(PixelNear(Pixel(x - 5, y + 5), kBlue, 2));
    EXPECT_TRUE(PixelNear(Pixel(x + 5, y + 5), kWhite, 2));
}

// A renderer's block reaches its own draw and no other: the material is an asset the second
// renderer shares, drawn after the first in the same frame and again in the next.
TEST_F(ForwardVertexRenderLoopPixelTest, ARenderersPropertyBlockColoursOnlyItsOwnDraw)
{
    // The stage of "_Dummy" samples the engine's default texture, so that it is switched on.
    builtintex::GenerateBuiltinTextures();
    Vektu::Material& material = MakeMaterial(MakeShader(
        "Shader \"Test/Tinted\" { Properties { _Color (\"Main\", Color) = (1, 1, 1, 1) _Tint "
        "(\"Tint\", Color) = (1, 1, 1, 1) } SubShader { Pass { Lighting Off Color [_Color] "
        "SetTexture [_Dummy] { constantColor [_Tint] combine constant * primary } } } }"));
    const ShadeForm::FastPropertyName color("_Color");
    const ShadeForm::FastPropertyName tint("_Tint");
    const ShadeForm::FastPropertyName unused("_Unused");
    Mesh& quad = Quad();
    // Nearer, so drawn first.
    MeshRenderer& custom = MakeMeshRenderer("custom", quad, material, Vector3f(-1.2F, 0, 0));
    MakeMeshRenderer("plain", quad, material, Vector3f(1.2F, 0, 1));
    const int customX = kSize / 2 - 13;
    const int plainX = kSize / 2 + 10;
    {
        GLCallCounter counter;
        RenderLevel();
        ASSERT_EQ(counter.Count("glDrawElements"), 1) << "without a block the two batch";
    }

    struct Case
    {
        const char* name;
        ShadeForm::FastPropertyName property;
        ColorRGBAf value;
        ColorRGBA32 customPixel;
    };
    const Case cases[] = {
        {"the pass colour", color, ColorRGBAf(0, 1, 0, 1), kGreen},
        {"a texture stage's constant", tint, ColorRGBAf(0, 0, 1, 1), kBlue},
        {"a property no pass reads", unused, ColorRGBAf(1, 0, 0, 1), kWhite},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MaterialPropertyBlock block;
        block.AddPropertyVector(c.property, c.value);
        custom.SetCustomProperties(&block);
        for (int frame = 0; frame < 2; ++frame)
        {
            GLCallCounter counter;
            RenderLevel();
            EXPECT_EQ(counter.Count("glDrawElements"), 2) << "a block breaks the batch";
            EXPECT_TRUE(PixelNear(Pixel(customX, kSize / 2), c.customPixel, 2));
            EXPECT_TRUE(PixelNear(Pixel(plainX, kSize / 2), kWhite, 2));
        }
        custom.SetCustomProperties(nullptr);
        for (ShadeForm::FastPropertyName name : {color, tint})
        {
            const ColorRGBAf stored = material.GetColor(name);
            EXPECT_EQ(stored, ColorRGBAf(1, 1, 1, 1)) << name.GetName();
            EXPECT_EQ(material.GetSavedProperties().m_Colors.at(name), ColorRGBAf(1, 1, 1, 1));
        }
        EXPECT_FALSE(material.HasProperty(unused));
    }
}
} // namespace
