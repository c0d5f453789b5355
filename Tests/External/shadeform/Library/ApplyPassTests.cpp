/*
 * Draws quads through applied passes on a headless device and checks the pixels read back or the
 * GL calls made. A test loads shader text, makes a property sheet from the shader's defaults, puts
 * textures and values into it, applies the first pass and then draws. The applied state stays on
 * the device, so several quads can follow one apply. Colour and depth also stay from one quad to
 * the next until ClearTo resets both, so the order of draws within a test matters.
 */
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Tests/External/shadeform/Library/RuntimeShaderTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/FixedFunctionTestSupport.h"
#include "Tests/Support/Core/TestFolders.h"
#include "Tests/Support/Runtime/GLCallCounter.h"

#include <GLES/gl.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>

using namespace ShadeForm;

namespace
{
const ColorRGBA32 kBlack(0, 0, 0, 255);
const ColorRGBA32 kRed(255, 0, 0, 255);
const ColorRGBA32 kGreen(0, 255, 0, 255);
const ColorRGBA32 kBlue(0, 0, 255, 255);
const ColorRGBA32 kWhite(255, 255, 255, 255);
// Room for rounding on the way to bytes: half of 255 is 127.5, which may be stored as 127 or 128.
const int kTolerance = 3;

// Passes applied to the headless device and quads drawn with them: what the project's shader
// texts put on screen.
class ApplyPassTest : public FixedFunctionTest, protected ShaderConverter
{
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the shader library and the clear below
        // run within the device's lifetime.
        FixedFunctionTest::SetUp();
        InitShadeForm();
        ClearTo(kBlack);
    }

    void TearDown() override
    {
        // Gives back the references MaterialSheet collected, while the shader library is still
        // initialised.
        for (PropertySheet* sheet : m_Sheets)
            sheet->Release();
        Clear();
        // The fog mode is a global that outlives the fixture. Left at linear by the fog test, it
        // would tint the quads of later tests.
        g_GlobalFogMode = kFogDisabled;
        // TheStepsReachGLInOrder starts the loop and leaves ending it to this call. The other
        // tests arrive here without having started one.
        EndRenderLoop();
        CleanupShadeForm();
        FixedFunctionTest::TearDown();
    }

    // One of the texts of Runtime/Shaders/BuiltinShaders, loaded.
    IntShader& LoadProjectShader(const char* file)
    {
        // Read as binary so that the parser gets the file's bytes unchanged, line ends included. A
        // file that cannot be opened gives an empty text to Load.
        std::ifstream in(std::filesystem::path(GetSourceFolderForTests()) /
                             "Runtime/Shaders/BuiltinShaders" / file,
                         std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return Load(text.str());
    }

    // A material's sheet: the shader's defaults, kept until the test ends.
    PropertySheet& MaterialSheet(const IntShader& shader)
    {
        // The vector holds pointers, so a sheet reference returned earlier stays valid when a
        // later call makes the vector grow.
        m_Sheets.push_back(shader.MakeProperties());
        return *m_Sheets.back();
    }

    static void BindTexture(PropertySheet& sheet, const char* name, GLuint texture)
    {
        // The property is created if the sheet lacks it, so this also works for names the shader
        // text uses in SetTexture without declaring them, such as _Dummy.
        sheet.GetOrCreateTextureProperty(FastPropertyName(name))
            .texEnv->OverrideTextureInfo(static_cast<TextureID>(texture), 1.0F, 1.0F);
    }

    // Applies the first pass of the shader's first sub-shader with the sheet.
    const ChannelAssigns* Apply(IntShader& shader, PropertySheet& sheet)
    {
        // Sub-shader 0 is taken directly, not the one chosen for a lighting path, so a test's
        // shader must have its pass there.
        return shader.GetSubShader(0).GetPass(0)->ApplyPass(&sheet);
    }

    // A quad over the surface at depth z, wound clockwise on screen (front facing) or not, with
    // texture coordinates 0 to 1.
    void DrawQuadAt(float z, bool clockwise = true)
    {
        // With y pointing up, this order runs bottom left, top left, top right, bottom right,
        // which is clockwise. Reading it backwards gives the same quad seen from its back. Larger
        // z is nearer the viewer: a quad at 0.8 covers one at 0.5, and one at -0.5 is hidden by
        // it.
        const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        device().ImmediateBegin(kPrimitiveQuads);
        for (int i = 0; i < 4; ++i)
        {
            const float* corner = corners[clockwise ? i : 3 - i];
            // Set before the vertex that takes it. It comes from the corner itself, so the texture
            // lies the same way in either winding.
            device().ImmediateTexCoordAll(corner[0], corner[1], 0);
            device().ImmediateVertex(corner[0] * kSize, corner[1] * kSize, z);
        }
        device().ImmediateEnd();
    }

    void ClearTo(const ColorRGBA32& color)
    {
        const float value[4] = {color.r / 255.0F, color.g / 255.0F, color.b / 255.0F,
                                color.a / 255.0F};
        // Depth goes back to 1, the far end, along with the colour. Without that, quads drawn
        // before the clear could still hide the next one.
        device().Clear(kGfxClearColor | kGfxClearDepth, value, 1.0F, 0);
    }

    void SetAmbient(float level)
    {
        const float ambient[4] = {level, level, level, 1.0F};
        device().SetAmbient(ambient);
    }

    ColorRGBA32 Centre() const { return Pixel(kSize / 2, kSize / 2); }

private:
    std::vector<PropertySheet*> m_Sheets;
};

TEST_F(ApplyPassTest, TheStepsReachGLInOrder)
{
    // Blend, ZTest and Cull get values other than a pass's defaults of One Zero, LEqual and Back,
    // so applying them has something to change.
    IntShader& shader = Load(OneSubShader(R"(Pass {
        Fog { Mode Linear Range 0, 10 }
        Lighting On Material { Diffuse (1, 1, 1, 1) }
        Color (1, 0, 0, 1)
        Blend SrcAlpha One ZTest Greater Cull Front Offset 1, 1
        SetTexture [_MainTex] { Combine texture * primary }
    })"));
    PropertySheet& sheet = MaterialSheet(shader);
    BindTexture(sheet, "_MainTex", UploadColor(kWhite));
    // Starts counting after the upload, whose own glBindTexture would otherwise be found as the
    // first one and spoil the order.
    GLCallCounter calls;
    const ChannelAssigns* channels = Apply(shader, sheet);
    EXPECT_EQ(channels, &shader.GetSubShader(0).GetPass(0)->GetChannels());

    const std::vector<const char*>& made = calls.Calls();
    // Gives the position of the earliest call bearing one of the names, or -1 if none was made.
    // Fog takes three names because its values can be set through different entry points.
    auto firstOf = [&made](std::initializer_list<const char*> names)
    {
        for (size_t i = 0; i < made.size(); ++i)
            for (const char* name : names)
                if (std::string(made[i]) == name)
                    return static_cast<int>(i);
        return -1;
    };
    const int steps[] = {firstOf({"glFogx", "glFogf", "glFogfv"}),
                         firstOf({"glMaterialfv"}),
                         firstOf({"glColor4f"}),
                         firstOf({"glBlendFunc"}),
                         firstOf({"glDepthFunc"}),
                         firstOf({"glCullFace"}),
                         firstOf({"glBindTexture"}),
                         firstOf({"glTexEnvi"})};
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        SCOPED_TRACE(i);
        // A missing step must be caught here, since its -1 would pass as smaller than the step
        // after it.
        EXPECT_NE(steps[i], -1) << calls.Summary();
        EXPECT_TRUE(i == 0 || steps[i - 1] < steps[i]) << calls.Summary();
    }

    // Inside the render loop the same pass and sheet again leave the texture stages alone.
    StartRenderLoop();
    // The first apply inside the loop may still set the stages. The counter is reset after it, so
    // the check covers the repeat alone.
    Apply(shader, sheet);
    calls.Reset();
    Apply(shader, sheet);
    EXPECT_EQ(calls.Count("glBindTexture") + calls.Count("glTexEnvi"), 0) << calls.Summary();
}

TEST_F(ApplyPassTest, ColourAndTextureCombine)
{
    IntShader& colour = Load(OneSubShader("Pass { Color (0, 0, 1, 1) }"));
    Apply(colour, MaterialSheet(colour));
    DrawQuadAt(0.0F);
    EXPECT_TRUE(PixelNear(Centre(), kBlue, kTolerance));

    IntShader& unlit = LoadProjectShader("UnlitTexture.shadeform");
    PropertySheet& unlitSheet = MaterialSheet(unlit);
    BindTexture(unlitSheet, "_MainTex", UploadColor(kRed));
    Apply(unlit, unlitSheet);
    // Drawn at the depth of the blue quad with no clear between, so this also relies on an equal
    // depth passing the depth test.
    DrawQuadAt(0.0F);
    EXPECT_TRUE(PixelNear(Centre(), kRed, kTolerance));

    // Half ambient light on a green material, doubled by the combiner: full green.
    IntShader& lit = LoadProjectShader("LitTexture.shadeform");
    PropertySheet& litSheet = MaterialSheet(lit);
    BindTexture(litSheet, "_MainTex", UploadColor(kWhite));
    litSheet.SetVector(FastPropertyName("_Color"), 0.0F, 1.0F, 0.0F, 1.0F);
    SetAmbient(0.5F);
    Apply(lit, litSheet);
    DrawQuadAt(0.0F);
    EXPECT_TRUE(PixelNear(Centre(), kGreen, kTolerance));
}

TEST_F(ApplyPassTest, BlendedAndAdditiveTransparency)
{
    IntShader& blended = LoadProjectShader("BlendedLitTexture.shadeform");
    PropertySheet& blendedSheet = MaterialSheet(blended);
    BindTexture(blendedSheet, "_MainTex", UploadColor(ColorRGBA32(255, 255, 255, 128)));
    ClearTo(kBlue);
    SetAmbient(0.5F);
    Apply(blended, blendedSheet);
    DrawQuadAt(0.0F);
    // The source alpha is 128/255, about 0.502. Red is 255 x 0.502 = 128, blue is 128 + 255 x
    // 0.498 = 255, and alpha is 128 x 0.502 + 255 x 0.498 = 191.
    EXPECT_TRUE(PixelNear(Centre(), ColorRGBA32(128, 128, 255, 191), kTolerance))
        << "alpha blends the same way";

    // Tint times vertex colour, times the texture doubled, added to what is behind.
    IntShader& additive = LoadProjectShader("AdditiveParticle.shadeform");
    PropertySheet& additiveSheet = MaterialSheet(additive);
    BindTexture(additiveSheet, "_MainTex", UploadColor(kRed));
    additiveSheet.SetVector(FastPropertyName("_Color"), 0.25F, 0.25F, 0.25F, 0.5F);
    ClearTo(kBlue);
    Apply(additive, additiveSheet);
    const float white[4] = {1.0F, 1.0F, 1.0F, 1.0F};
    // DrawQuadAt gives no colour per vertex, so the quad takes the device's current one. It is set
    // after the apply so that nothing done there replaces it.
    device().SetColor(white);
    DrawQuadAt(0.0F);
    // Red is 0.25 x 1 x 1 x 2 = 0.5, weighted by a source alpha of 0.5 x 1 x 2 = 1, which gives
    // 128. The blue behind is added in full.
    EXPECT_TRUE(PixelNear(Centre(), ColorRGBA32(128, 0, 255, 255), kTolerance));
}

TEST_F(ApplyPassTest, AlphaTestAgainstTheCutoff)
{
    IntShader& cutout = LoadProjectShader("CutoutLitTexture.shadeform");
    PropertySheet& sheet = MaterialSheet(cutout);
    // The left texel has alpha 64/255, about 0.25, and the right one 1. The pixel at x 16 shows
    // the left texel and the one at x 48 the right.
    BindTexture(sheet, "_MainTex", UploadTexture(2, 1, {ColorRGBA32(255, 255, 255, 64), kWhite}));
    SetAmbient(0.5F);
    Apply(cutout, sheet);
    DrawQuadAt(0.0F);
    EXPECT_TRUE(PixelNear(Pixel(16, 32), kBlack, kTolerance)) << "a quarter is not above half";
    EXPECT_TRUE(PixelNear(Pixel(48, 32), kWhite, kTolerance));

    // Now 0.25 is above the cutoff of 0.2 and the left half is drawn. Its alpha of 64 arrives
    // unchanged because the pass does not blend.
    sheet.SetFloat(FastPropertyName("_Cutoff"), 0.2F);
    Apply(cutout, sheet);
    DrawQuadAt(0.0F);
    EXPECT_TRUE(PixelNear(Pixel(16, 32), ColorRGBA32(255, 255, 255, 64), kTolerance));
}

TEST_F(ApplyPassTest, DepthTestAndCulling)
{
    IntShader& unlit = LoadProjectShader("UnlitTexture.shadeform");
    // Two sheets of one shader keep separate textures, so the colour on screen tells which quad
    // won.
    PropertySheet& red = MaterialSheet(unlit);
    BindTexture(red, "_MainTex", UploadColor(kRed));
    PropertySheet& green = MaterialSheet(unlit);
    BindTexture(green, "_MainTex", UploadColor(kGreen));
    ClearTo(kBlack);
    Apply(unlit, red);
    DrawQuadAt(0.5F);
    Apply(unlit, green);
    DrawQuadAt(-0.5F);
    EXPECT_TRUE(PixelNear(Centre(), kRed, kTolerance)) << "behind what is drawn";
    DrawQuadAt(0.8F);
    EXPECT_TRUE(PixelNear(Centre(), kGreen, kTolerance)) << "in front";

    // Back faces are culled, unless the pass turns culling off.
    ClearTo(kBlack);
    Apply(unlit, red);
    // The culled quad must leave depth untouched as well as colour, as the front-facing one
    // follows at the same z without a clear.
    DrawQuadAt(0.0F, false);
    EXPECT_TRUE(PixelNear(Centre(), kBlack, kTolerance));
    DrawQuadAt(0.0F, true);
    EXPECT_TRUE(PixelNear(Centre(), kRed, kTolerance));

    IntShader& cutout = LoadProjectShader("CutoutLitTexture.shadeform");
    PropertySheet& both = MaterialSheet(cutout);
    BindTexture(both, "_MainTex", UploadColor(kWhite));
    SetAmbient(0.5F);
    ClearTo(kBlack);
    Apply(cutout, both);
    DrawQuadAt(0.0F, false);
    EXPECT_TRUE(PixelNear(Centre(), kWhite, kTolerance));
}

TEST_F(ApplyPassTest, TheGlobalFogModeFogsPassesThatFollowIt)
{
    IntShader& unlit = LoadProjectShader("UnlitTexture.shadeform");
    PropertySheet& sheet = MaterialSheet(unlit);
    BindTexture(sheet, "_MainTex", UploadColor(kRed));
    // Set before the first draw, to show that the fog values have no effect while the mode is off.
    device().GetBuiltinParamValues().SetVectorParam(kShaderVecVektuFogStart,
                                                    Vector4f(0.0F, 0.0F, 0.0F, 0.0F));
    device().GetBuiltinParamValues().SetVectorParam(kShaderVecVektuFogEnd,
                                                    Vector4f(1.0F, 1.0F, 1.0F, 1.0F));
    device().GetBuiltinParamValues().SetVectorParam(kShaderVecVektuFogColor,
                                                    Vector4f(0.0F, 0.0F, 1.0F, 1.0F));
    Apply(unlit, sheet);
    DrawQuadAt(-0.5F);
    EXPECT_TRUE(PixelNear(Centre(), kRed, kTolerance)) << "fog is off";

    g_GlobalFogMode = kFogLinear;
    Apply(unlit, sheet);
    DrawQuadAt(-0.5F);
    // The quad at z -0.5 is 0.5 away, so with fog from 0 to 1 the factor is (1 - 0.5) / (1 - 0) =
    // 0.5: half red and half blue.
    EXPECT_TRUE(PixelNear(Centre(), ColorRGBA32(128, 0, 128, 255), kTolerance))
        << "halfway into the fog";
}

TEST_F(ApplyPassTest, TheDefaultShaderIsFlatMagenta)
{
    IntShader& shader =
        Load("Shader \"Default\" {\tSubShader { Tags { \"ForceSupported\" = \"True\" } Pass{ Cull "
             "Off SetTexture[_Dummy] { constantColor (1,0,1,1) combine constant }}}\t \n}");
    // GL ignores a stage without a complete texture; the engine binds its default texture
    // there, which the built-in textures provide and a texture of the test stands for here.
    PropertySheet& sheet = MaterialSheet(shader);
    BindTexture(sheet, "_Dummy", UploadColor(kBlack));
    Apply(shader, sheet);
    // Wound backwards, so the quad appears only if Cull Off took effect. The black texture does
    // not show, because the combiner uses the constant alone.
    DrawQuadAt(0.0F, false);
    EXPECT_TRUE(PixelNear(Centre(), ColorRGBA32(255, 0, 255, 255), kTolerance));
}
} // namespace
