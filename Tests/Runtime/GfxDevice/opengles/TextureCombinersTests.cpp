/*
 * Checks how packed combiner words become OpenGL ES 1.x texture environment state. A test gives a
 * property sheet a texture, packs colour and alpha words into TextureBindings, has the device
 * build combiners from them, and applies these with SetTextureCombiners. The outcome is then read
 * back from GL, from a GLCallCounter or from a drawn pixel. Much of the code concerns what may be
 * skipped: unchanged words, the alpha combine beside a dot-3 colour, and a pass repeated inside
 * the render loop. Combiners made through Create are kept by the fixture and deleted in TearDown
 * before the sheet is released.
 */
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "External/shadeform/Library/texenv.h"
#include "External/shadeform/Library/texturebinding.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/TextureCombinersGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/FixedFunctionTestSupport.h"
#include "Tests/Support/Runtime/GLCallCounter.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using ShadeForm::FastPropertyName;
using ShadeForm::TextureBinding;

// Combiner words: scale, first argument, operation, second argument, one byte each from the top.
// An argument is a source (0 previous, 1 texture, 2 constant, 3 primary) plus 4 for its alpha
// and 8 for one minus it; an operation with bit 7 interpolates by the source in its low bits.
uint32_t Word(uint32_t scale, uint32_t first, uint32_t operation, uint32_t second)
{
    return scale << 24 | first << 16 | operation << 8 | second;
}

const uint32_t kPrevious = 0;
const uint32_t kTexture = 1;
const uint32_t kConstant = 2;
const uint32_t kPrimary = 3;
// Combined with a source by OR. As kPrevious is 0, kAlpha on its own means the alpha of the
// previous stage.
const uint32_t kAlpha = 4;
const uint32_t kOneMinus = 8;
const uint32_t kReplace = 0;
const uint32_t kMultiply = 1;
const uint32_t kAdd = 2;
const uint32_t kAddSigned = 3;
const uint32_t kSubtract = 4;
const uint32_t kDot3 = 6;
const uint32_t kDot3RGBA = 7;
// Combined with the interpolating source: kLerp | kTexture is 0x81, and kLerp | kPrimary |
// kOneMinus is 0x8B.
const uint32_t kLerp = 0x80;

// Reads the active texture unit, so it describes the first stage as long as the device leaves unit
// 0 active.
GLint EnvValue(GLenum name)
{
    GLint value = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, name, &value);
    return value;
}

float EnvFloat(GLenum name)
{
    GLfloat value = 0.0F;
    glGetTexEnvfv(GL_TEXTURE_ENV, name, &value);
    return value;
}

class TextureCombinersTest : public FixedFunctionTest
{
protected:
    // The base class sets up first, and ShadeForm is initialised before the first property sheet
    // is made.
    void SetUp() override
    {
        FixedFunctionTest::SetUp();
        // The driver's LOD-bias extension adds the unit's bias to a texture's first bind; the
        // counted texture environment calls here are the combiners' own.
        m_SavedMipLevelBias = gGraphicsCaps.hasMipLevelBias;
        gGraphicsCaps.hasMipLevelBias = false;
        ShadeForm::InitShadeForm();
        sheet = new ShadeForm::PropertySheet();
    }

    // Undoes SetUp from the inside out: combiners, then the sheet, then ShadeForm, with the base
    // class last. EndRenderLoop also runs for tests that never started the loop or have ended it
    // already; it is here so that a test leaving early cannot pass an open loop on to the next.
    void TearDown() override
    {
        for (TextureCombinersGLES* made : m_Combiners)
            device().DeleteTextureCombiners(made);
        sheet->Release();
        ShadeForm::CleanupShadeForm();
        EndRenderLoop();
        gGraphicsCaps.hasMipLevelBias = m_SavedMipLevelBias;
        FixedFunctionTest::TearDown();
    }

    // A texture property of the sheet sampling a raw GL texture.
    FastPropertyName TextureProperty(const char* name, GLuint texture)
    {
        // Using a name again overrides the texture of the existing property instead of adding a
        // second one.
        const FastPropertyName property(name);
        sheet->GetOrCreateTextureProperty(property).texEnv->OverrideTextureInfo(
            static_cast<TextureID>(texture), 1.0F, 1.0F);
        return property;
    }

    TextureBinding Binding(FastPropertyName texture, uint32_t color, uint32_t alpha)
    {
        TextureBinding binding;
        binding.textureName = texture;
        binding.colorCombiner = color;
        binding.alphaCombiner = alpha;
        return binding;
    }

    // The stages are copied into m_Bindings first, so the array given to the device outlives the
    // call. When the outer vector grows, the inner ones are moved and their arrays stay at the
    // same address. A refused creation returns null and is not recorded for deletion.
    TextureCombinersGLES* Create(const std::vector<TextureBinding>& stages)
    {
        m_Bindings.push_back(stages);
        TextureCombinersGLES* made = device().CreateTextureCombiners(
            static_cast<int>(stages.size()), m_Bindings.back().data(), sheet, false, false);
        if (made != nullptr)
            m_Combiners.push_back(made);
        return made;
    }

    // Draws a quad over the surface with one stage on the texture property and primary colour.
    ColorRGBA32 DrawStage(const TextureBinding& stage, const float primary[4])
    {
        headless.SetUpPixelSpace();
        TextureCombinersGLES* combiners = Create({stage});
        EXPECT_NE(combiners, nullptr);
        // The combiners and the primary colour are both set before the quad is drawn, since its
        // pixels depend on both. The quad spans 64x64 and the pixel is taken from its middle.
        device().SetTextureCombiners(combiners, sheet);
        device().SetColor(primary);
        DrawImmediateQuad(0, 0, 64, 64);
        return Pixel(32, 32);
    }

    // Reference counted: released in TearDown, not deleted.
    ShadeForm::PropertySheet* sheet = nullptr;

private:
    // Keeps the arrays passed to CreateTextureCombiners alive until the fixture goes.
    std::vector<std::vector<TextureBinding>> m_Bindings;
    std::vector<TextureCombinersGLES*> m_Combiners;
    bool m_SavedMipLevelBias = false;
};

TEST_F(TextureCombinersTest, CreationRefusals)
{
    const FastPropertyName texture = TextureProperty("_MainTex", UploadColor(ColorRGBA32()));
    const TextureBinding plain = Binding(texture, 0x01010000, 0x01050004);
    EXPECT_NE(Create({plain}), nullptr);
    EXPECT_NE(Create({}), nullptr) << "no stages";
    // One stage beyond the unit count is enough for a refusal, although the stage itself is valid.
    EXPECT_EQ(Create(std::vector<TextureBinding>(gGraphicsCaps.maxTexUnits + 1, plain)), nullptr)
        << "more stages than units";
    // These operations have further high bits set beside bit 7. With kPrimary they become 0xA3,
    // 0xC3 and 0xE3, which are refused in the colour word and accepted in the alpha word.
    for (uint32_t threeSource : {0xA0u, 0xC0u, 0xE0u})
    {
        SCOPED_TRACE(threeSource);
        EXPECT_EQ(Create({Binding(texture, Word(1, kTexture, threeSource | kPrimary, kConstant),
                                  0x01050004)}),
                  nullptr);
        EXPECT_NE(Create({Binding(texture, 0x01010000,
                                  Word(1, kTexture, threeSource | kPrimary, kConstant))}),
                  nullptr)
            << "the alpha word is not tested";
    }

    const FastPropertyName none;
    const FastPropertyName cube("_Cube");
    sheet->InitTextureProperty(
        cube, new ShadeForm::TexEnv(kTexDimensionCube, kTexGenNone, none, none), nullptr);
    // Saved because the test forces the flag both ways, whatever the driver reports.
    const bool savedCubes = gGraphicsCaps.hasCubeMaps;
    gGraphicsCaps.hasCubeMaps = false;
    // The cube texture is in the second stage, so the check has to go through the stages and not
    // stop at the first.
    EXPECT_EQ(Create({plain, Binding(cube, 0x01010000, 0x01050004)}), nullptr)
        << "a dimension the device cannot sample";
    gGraphicsCaps.hasCubeMaps = true;
    EXPECT_NE(Create({plain, Binding(cube, 0x01010000, 0x01050004)}), nullptr);
    gGraphicsCaps.hasCubeMaps = savedCubes;
}

TEST_F(TextureCombinersTest, EveryPartOfAColourWordReachesGL)
{
    struct Case
    {
        const char* name;
        uint32_t word;
        GLint function;
        // In GL's order: first argument, second argument, interpolator. The second is checked even
        // for GL_REPLACE, which does not use it, because the device sends both arguments whatever
        // the function is.
        GLint sources[3];
        GLint operands[3];
        float scale;
    };
    // Marks an argument that is not compared; GL's enum values are not negative.
    const GLint kUnused = -1;
    // The third case packs to 0x0405020E: scale 4, texture alpha (1 + 4), add, and one minus
    // constant alpha (2 + 4 + 8). In the lerp cases the interpolator is read as alpha although
    // kAlpha is not set.
    const Case cases[] = {
        {"texture",
         Word(1, kTexture, kReplace, kPrevious),
         GL_REPLACE,
         {GL_TEXTURE, GL_PREVIOUS, kUnused},
         {GL_SRC_COLOR, GL_SRC_COLOR, kUnused},
         1.0F},
        {"texture * primary double",
         Word(2, kTexture, kMultiply, kPrimary),
         GL_MODULATE,
         {GL_TEXTURE, GL_PRIMARY_COLOR, kUnused},
         {GL_SRC_COLOR, GL_SRC_COLOR, kUnused},
         2.0F},
        {"texture alpha + one minus constant alpha quad",
         Word(4, kTexture | kAlpha, kAdd, kConstant | kAlpha | kOneMinus),
         GL_ADD,
         {GL_TEXTURE, GL_CONSTANT, kUnused},
         {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, kUnused},
         4.0F},
        {"previous +- one minus texture",
         Word(1, kPrevious, kAddSigned, kTexture | kOneMinus),
         GL_ADD_SIGNED,
         {GL_PREVIOUS, GL_TEXTURE, kUnused},
         {GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, kUnused},
         1.0F},
        {"primary - texture",
         Word(1, kPrimary, kSubtract, kTexture),
         GL_SUBTRACT,
         {GL_PRIMARY_COLOR, GL_TEXTURE, kUnused},
         {GL_SRC_COLOR, GL_SRC_COLOR, kUnused},
         1.0F},
        {"dot3",
         Word(1, kTexture, kDot3, kPrimary),
         GL_DOT3_RGB,
         {GL_TEXTURE, GL_PRIMARY_COLOR, kUnused},
         {GL_SRC_COLOR, GL_SRC_COLOR, kUnused},
         1.0F},
        {"dot3rgba",
         Word(1, kTexture, kDot3RGBA, kPrimary),
         GL_DOT3_RGBA,
         {GL_TEXTURE, GL_PRIMARY_COLOR, kUnused},
         {GL_SRC_COLOR, GL_SRC_COLOR, kUnused},
         1.0F},
        {"lerp by texture",
         Word(1, kConstant, kLerp | kTexture, kPrimary),
         GL_INTERPOLATE,
         {GL_CONSTANT, GL_PRIMARY_COLOR, GL_TEXTURE},
         {GL_SRC_COLOR, GL_SRC_COLOR, GL_SRC_ALPHA},
         1.0F},
        {"lerp by one minus primary",
         Word(2, kTexture, kLerp | kPrimary | kOneMinus, kPrevious),
         GL_INTERPOLATE,
         {GL_TEXTURE, GL_PREVIOUS, GL_PRIMARY_COLOR},
         {GL_SRC_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_SRC_ALPHA},
         2.0F},
    };
    const FastPropertyName texture = TextureProperty("_MainTex", UploadColor(ColorRGBA32()));
    const GLenum sourceNames[3] = {GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB};
    const GLenum operandNames[3] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The alpha word stays the same through the loop, so the cases differ in the colour word
        // alone.
        device().SetTextureCombiners(Create({Binding(texture, c.word, 0x01050004)}), sheet);
        EXPECT_EQ(EnvValue(GL_TEXTURE_ENV_MODE), GL_COMBINE);
        EXPECT_EQ(EnvValue(GL_COMBINE_RGB), c.function);
        for (int argument = 0; argument < 3; ++argument)
        {
            if (c.sources[argument] == kUnused)
                continue;
            EXPECT_EQ(EnvValue(sourceNames[argument]), c.sources[argument]) << argument;
            EXPECT_EQ(EnvValue(operandNames[argument]), c.operands[argument]) << argument;
        }
        EXPECT_EQ(EnvFloat(GL_RGB_SCALE), c.scale);
    }
}

// An alpha combine can take nothing but alphas, so a source without kAlpha still becomes
// GL_SRC_ALPHA, and kOneMinus alone becomes GL_ONE_MINUS_SRC_ALPHA.
TEST_F(TextureCombinersTest, AlphaWordsAlwaysReadAlphas)
{
    struct Case
    {
        const char* name;
        uint32_t word;
        GLint function;
        GLint sources[2];
        GLint operands[2];
        float scale;
    };
    const Case cases[] = {
        {"texture alpha",
         Word(1, kTexture | kAlpha, kReplace, kAlpha),
         GL_REPLACE,
         {GL_TEXTURE, GL_PREVIOUS},
         {GL_SRC_ALPHA, GL_SRC_ALPHA},
         1.0F},
        {"colour operands read as alphas",
         Word(2, kConstant, kMultiply, kPrimary | kOneMinus),
         GL_MODULATE,
         {GL_CONSTANT, GL_PRIMARY_COLOR},
         {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
         2.0F},
        {"previous - texture quad",
         Word(4, kPrevious, kSubtract, kTexture),
         GL_SUBTRACT,
         {GL_PREVIOUS, GL_TEXTURE},
         {GL_SRC_ALPHA, GL_SRC_ALPHA},
         4.0F},
    };
    const FastPropertyName texture = TextureProperty("_MainTex", UploadColor(ColorRGBA32()));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        device().SetTextureCombiners(Create({Binding(texture, 0x01010000, c.word)}), sheet);
        EXPECT_EQ(EnvValue(GL_COMBINE_ALPHA), c.function);
        EXPECT_EQ(EnvValue(GL_SRC0_ALPHA), c.sources[0]);
        EXPECT_EQ(EnvValue(GL_OPERAND0_ALPHA), c.operands[0]);
        EXPECT_EQ(EnvValue(GL_SRC1_ALPHA), c.sources[1]);
        EXPECT_EQ(EnvValue(GL_OPERAND1_ALPHA), c.operands[1]);
        EXPECT_EQ(EnvFloat(GL_ALPHA_SCALE), c.scale);
    }
}

TEST_F(TextureCombinersTest, CallOrderAndUnchangedWordsSendNothing)
{
    const FastPropertyName texture = TextureProperty("_MainTex", UploadColor(ColorRGBA32()));
    const TextureBinding lerp =
        Binding(texture, Word(1, kConstant, kLerp | kTexture, kPrimary), 0x01050004);
    TextureCombinersGLES* combiners = Create({lerp});
    GLCallCounter calls;
    device().SetTextureCombiners(combiners, sheet);
    std::vector<std::string> texEnvCalls;
    // Keeps the calls whose names start with glTexEnv; binding and enabling the texture are not
    // part of the expected order.
    for (const char* call : calls.Calls())
        if (std::string(call).rfind("glTexEnv", 0) == 0)
            texEnvCalls.push_back(call);
    // Mode, function, three arguments, scale; then function, two arguments, scale.
    std::vector<std::string> expected(1 + 1 + 6, "glTexEnvi");
    expected.push_back("glTexEnvf");
    expected.insert(expected.end(), 5, "glTexEnvi");
    expected.push_back("glTexEnvf");
    EXPECT_EQ(texEnvCalls, expected) << calls.Summary();

    calls.Reset();
    // Not inside the render loop, so the pass itself is gone through again; it is the unchanged
    // words that keep it silent.
    device().SetTextureCombiners(combiners, sheet);
    EXPECT_EQ(calls.Total(), 0) << calls.Summary();
}

TEST_F(TextureCombinersTest, ADot3ColourSendsNoAlphaUntilTheColourChanges)
{
    const FastPropertyName texture = TextureProperty("_MainTex", UploadColor(ColorRGBA32()));
    const uint32_t alpha = Word(1, kTexture | kAlpha, kReplace, kAlpha);
    {
        GLCallCounter calls;
        device().SetTextureCombiners(
            Create({Binding(texture, Word(1, kTexture, kDot3, kPrimary), alpha)}), sheet);
        // Each combine ends with one glTexEnvf for its scale, so a count of 1 means that the alpha
        // combine was left out.
        EXPECT_EQ(calls.Count("glTexEnvf"), 1) << "the colour scale only";
    }
    // The same alpha word after a plain colour reaches GL now.
    GLCallCounter calls;
    device().SetTextureCombiners(Create({Binding(texture, 0x01010000, alpha)}), sheet);
    // The alpha word equals the one before, yet it has to be sent now. Treating the skipped word
    // as already sent would leave GL with an older alpha combine.
    EXPECT_EQ(calls.Count("glTexEnvf"), 2) << calls.Summary();
    EXPECT_EQ(EnvValue(GL_COMBINE_ALPHA), GL_REPLACE);
}

TEST_F(TextureCombinersTest, TheSamePassIsSkippedOnlyInsideTheRenderLoop)
{
    const FastPropertyName texture = TextureProperty("_MainTex", UploadColor(ColorRGBA32()));
    TextureBinding constant = Binding(texture, Word(1, kConstant, kReplace, kPrevious), 0x01050004);
    // A constant colour makes repeats visible: it is sent again whenever the stage is applied,
    // even though the combiner words are unchanged.
    constant.hasConstantColor = true;
    constant.constantColor.Set(0.0F, 0.5F, 1.0F, 1.0F);
    TextureCombinersGLES* combiners = Create({constant});
    device().SetTextureCombiners(combiners, sheet);
    Vector4f color;
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color.GetPtr());
    EXPECT_EQ(color, Vector4f(0.0F, 0.5F, 1.0F, 1.0F));
    {
        GLCallCounter calls;
        device().SetTextureCombiners(combiners, sheet);
        EXPECT_EQ(calls.Count("glTexEnvfv"), 1) << "every stage again outside the loop";
    }
    StartRenderLoop();
    {
        GLCallCounter calls;
        // Inside the loop, the same combiners with the same sheet are recognised as a whole, and
        // even the constant colour is not sent.
        device().SetTextureCombiners(combiners, sheet);
        EXPECT_EQ(calls.Total(), 0) << calls.Summary();
        device().InvalidatePropertyCache();
        device().SetTextureCombiners(combiners, sheet);
        EXPECT_EQ(calls.Count("glTexEnvfv"), 1) << "forgotten by the property cache";
        // A copy with equal contents is still another sheet: the comparison goes by object, so the
        // pass is applied again and the running count reaches 2.
        ShadeForm::PropertySheet* other = new ShadeForm::PropertySheet(*sheet);
        device().SetTextureCombiners(combiners, other);
        EXPECT_EQ(calls.Count("glTexEnvfv"), 2) << "another sheet";
        other->Release();
    }
    // Deleted combiners are forgotten: new ones made at their address are applied in full.
    TextureCombinersGLES* deleted =
        device().CreateTextureCombiners(1, &constant, sheet, false, false);
    // These combiners were made directly on the device, not through Create, because TearDown would
    // otherwise delete them a second time.
    device().SetTextureCombiners(deleted, sheet);
    device().DeleteTextureCombiners(deleted);
    EXPECT_EQ(deleted, nullptr);
    // If the state kept the old pointer, new combiners at the same address would look like the
    // current pass and be skipped.
    EXPECT_EQ(device().GetGLESState().textureCombiners, nullptr);
    EndRenderLoop();
}

TEST_F(TextureCombinersTest, UnitsPastTheStagesAreSwitchedOffAndUnitZeroLeftActive)
{
    ASSERT_GE(gGraphicsCaps.maxTexUnits, 3) << "the driver has too few texture units";
    const FastPropertyName texture = TextureProperty("_MainTex", UploadColor(ColorRGBA32()));
    const TextureBinding stage = Binding(texture, 0x01010000, 0x01050004);
    // Switches on three units, so the single stage that follows has units 1 and 2 to switch off.
    device().SetTextureCombiners(Create({stage, stage, stage}), sheet);
    for (int unit = 0; unit < 3; ++unit)
        EXPECT_TRUE(device().GetGLESState().textures[unit].textureEnabled) << unit;
    GLCallCounter calls;
    device().SetTextureCombiners(Create({stage}), sheet);
    EXPECT_EQ(calls.Count("glDisable"), 2) << calls.Summary();
    for (int unit = 0; unit < 3; ++unit)
    {
        // Goes straight to GL, past the device's record of the active unit. Unit 0 is selected
        // again after the loop so that GL and the record agree.
        glActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D) == GL_TRUE, unit == 0) << unit;
    }
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(device().GetGLESState().activeTextureUnit, 0);
    calls.Reset();
    device().SetTextureCombiners(nullptr, sheet);
    // Unit 0 is the last one still on; units already known to be off get no second glDisable.
    EXPECT_EQ(calls.Count("glDisable"), 1) << "no combiners switch every unit off";
}

TEST_F(TextureCombinersTest, CombinedPixels)
{
    const float white[4] = {1.0F, 1.0F, 1.0F, 1.0F};
    const float halfRed[4] = {0.5F, 1.0F, 1.0F, 1.0F};
    const float blue[4] = {0.0F, 0.0F, 1.0F, 1.0F};
    const FastPropertyName orange =
        TextureProperty("_Orange", UploadColor(ColorRGBA32(255, 128, 0, 64)));
    const FastPropertyName dim =
        TextureProperty("_Dim", UploadColor(ColorRGBA32(100, 60, 20, 255)));
    const uint32_t textureAlpha = 0x01050004;

    // Red is 255 * 0.5 = 127.5, and green stays 128 because the primary's green is 1. The alpha
    // word takes the texture's alpha, hence 64.
    EXPECT_TRUE(PixelNear(
        DrawStage(Binding(orange, Word(1, kTexture, kMultiply, kPrimary), textureAlpha), halfRed),
        ColorRGBA32(128, 128, 0, 64), 2))
        << "texture times primary";

    TextureBinding constant =
        Binding(orange, Word(1, kConstant, kReplace, kPrevious), textureAlpha);
    constant.hasConstantColor = true;
    constant.constantColor.Set(0.0F, 0.5F, 1.0F, 1.0F);
    EXPECT_TRUE(PixelNear(DrawStage(constant, white), ColorRGBA32(0, 128, 255, 64), 2))
        << "the constant colour";

    TextureBinding lerp =
        Binding(orange, Word(1, kConstant, kLerp | kTexture, kPrimary), textureAlpha);
    lerp.hasConstantColor = true;
    lerp.constantColor.Set(1.0F, 0.0F, 0.0F, 1.0F);
    // The texture's alpha is 64 / 255 = 0.251. Red from the constant gives 255 * 0.251 = 64, and
    // blue from the primary gives 255 * 0.749 = 191.
    EXPECT_TRUE(PixelNear(DrawStage(lerp, blue), ColorRGBA32(64, 0, 191, 64), 3))
        << "constant and primary by the texture's alpha";

    EXPECT_TRUE(PixelNear(
        DrawStage(Binding(dim, Word(2, kTexture, kMultiply, kPrimary), textureAlpha), white),
        ColorRGBA32(200, 120, 40, 255), 2))
        << "Double";
    // Red would be 100 * 4 = 400 and is clamped to 255; 60 and 20 become 240 and 80. The alpha
    // word has its own scale of 1.
    EXPECT_TRUE(PixelNear(
        DrawStage(Binding(dim, Word(4, kTexture, kMultiply, kPrimary), textureAlpha), white),
        ColorRGBA32(255, 240, 80, 255), 2))
        << "Quad";

    // Lerp by the constant's alpha: the colour byte reads as a dot-3 operation, yet the alpha
    // combine (the constant's alpha) must reach GL.
    TextureBinding byConstant =
        Binding(dim, Word(1, kTexture, kLerp | kConstant | kAlpha, kPrimary),
                Word(1, kConstant | kAlpha, kReplace, kAlpha));
    // The operation byte is 0x80 + 2 + 4 = 0x86, whose low bits equal kDot3. A test of those bits
    // that ignores bit 7 would skip the alpha combine and leave the texture's alpha of 255 from
    // the draws above.
    byConstant.hasConstantColor = true;
    byConstant.constantColor.Set(1.0F, 1.0F, 1.0F, 0.25F);
    // Red is 100 * 0.25 = 25, green 60 * 0.25 = 15, and blue 20 * 0.25 + 255 * 0.75 = 196. The
    // alpha of 64 is the constant's 0.25 * 255.
    EXPECT_TRUE(PixelNear(DrawStage(byConstant, blue), ColorRGBA32(25, 15, 196, 64), 3))
        << "texture and primary by the constant's alpha, alpha from the constant";
}
} // namespace
