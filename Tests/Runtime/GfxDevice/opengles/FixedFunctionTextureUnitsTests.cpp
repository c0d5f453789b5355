/*
 * Checks how the OpenGL ES 1.1 device turns requests for texture bindings, sampler parameters, LOD
 * bias, texture matrices and coordinate generation into GL calls. The tests set state through the
 * device and then compare the calls a GLCallCounter saw, the values GL reports, the device's
 * cached unit state, or the pixels drawn. Texture matrices reach GL in BeforeDrawCall, so the
 * tests that read GL_TEXTURE_MATRIX call it first. Later steps within a test often rely on the
 * cache that earlier steps left behind, so their order matters.
 */
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/FixedFunctionTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/GLCallCounter.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace
{
const ColorRGBA32 kFixedFunctionTextureUnitsRed(255, 0, 0, 255);
const ColorRGBA32 kGreen(0, 255, 0, 255);
const ColorRGBA32 kBlue(0, 0, 255, 255);

// If GL rejects the name it writes nothing, and the zero set here comes back.
GLint Integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Reads the texture bound on the active unit, so the texture under test must be bound there when
// this is called.
GLint BoundParameter(GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// Compares bits, not values: an element of -0.0 where identity holds 0.0 makes the matrices
// differ.
bool IsIdentity(const Matrix4x4f& matrix)
{
    return std::memcmp(matrix.GetPtr(), Matrix4x4f::identity.GetPtr(), sizeof(matrix)) == 0;
}

Matrix4x4f Scale(float x, float y)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.SetScale(Vector3f(x, y, 1.0F));
    return matrix;
}

class FixedFunctionTextureUnitsTest : public FixedFunctionTest
{
protected:
    // Gives the device's cached record of a unit, not GL's own state, so a test can tell what the
    // device believes from what the driver was told.
    const TextureUnitStateGLES& Unit(int unit) { return device().GetGLESState().textures[unit]; }

    // Samples `texture` on unit 0 with the coordinate generation and matrix given, replacing the
    // colour.
    void UseTexture(GLuint texture, TexGenMode texGen, const Matrix4x4f& matrix, bool identity)
    {
        device().SetTexture(0, static_cast<TextureID>(texture), kTexDimension2D);
        device().SetTextureTransform(0, kTexDimension2D, texGen, identity, matrix.GetPtr());
        // The environment belongs to the active unit, so this relies on unit 0 being active after
        // the device calls above. With GL_REPLACE an opaque texel reaches the pixel unchanged,
        // which lets the tests compare pixels with texture colours directly.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    }
};

TEST_F(FixedFunctionTextureUnitsTest, BindingAndEnablingPerUnitOnlyOnChange)
{
    ASSERT_GE(gGraphicsCaps.maxTexUnits, 2) << "the driver has one texture unit";
    const GLuint first = UploadColor(kFixedFunctionTextureUnitsRed);
    const GLuint second = UploadColor(kGreen);
    {
        // The counter lives in its own block so that the GL queries after it are not part of the
        // count.
        GLCallCounter calls;
        // Unit 1 is neither active nor enabled yet, so the first texture on it costs one call of
        // each kind.
        device().SetTexture(1, static_cast<TextureID>(first), kTexDimension2D);
        EXPECT_EQ(calls.Count("glActiveTexture"), 1);
        EXPECT_EQ(calls.Count("glEnable"), 1);
        EXPECT_EQ(calls.Count("glBindTexture"), 1);
    }
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(first));
    {
        GLCallCounter calls;
        device().SetTexture(1, static_cast<TextureID>(first), kTexDimension2D);
        // The same texture on the same unit is answered from the cache without a single GL call.
        EXPECT_EQ(calls.Total(), 0) << calls.Summary();
        device().SetTexture(1, static_cast<TextureID>(second), kTexDimension2D);
        EXPECT_EQ(calls.Count("glBindTexture"), 1);
        // Unit 1 is still the active one, so swapping its texture needs the bind alone.
        EXPECT_EQ(calls.Count("glActiveTexture"), 0);
    }
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(second));

    // Deleting forgets the texture on every unit that held it.
    device().DeleteTexture(static_cast<TextureID>(second));
    // -1 is how the cache marks a unit without a texture. If the old id stayed, a later texture
    // given the same id would look already bound and its bind would be skipped.
    EXPECT_EQ(Unit(1).texture, -1);
    EXPECT_FALSE(Unit(1).textureEnabled);
    EXPECT_FALSE(glIsTexture(second));
}

TEST_F(FixedFunctionTextureUnitsTest, SamplerParametersPerFilterModeAndMipState)
{
    struct Case
    {
        TextureFilterMode filter;
        bool mipMap;
        TextureWrapMode wrap;
        GLint minFilter;
        GLint magFilter;
        GLint wrapMode;
    };
    // Mipmaps change the result only for the trilinear filter: with them it minifies with
    // GL_LINEAR_MIPMAP_LINEAR, without them it falls back to GL_LINEAR. A mipmap filter on a
    // texture lacking its smaller levels would leave the texture incomplete, and GL would then
    // draw as if texturing were off.
    const Case cases[] = {
        {kTexFilterNearest, false, kTexWrapRepeat, GL_NEAREST, GL_NEAREST, GL_REPEAT},
        {kTexFilterNearest, true, kTexWrapClamp, GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE},
        {kTexFilterBilinear, false, kTexWrapRepeat, GL_LINEAR, GL_LINEAR, GL_REPEAT},
        {kTexFilterBilinear, true, kTexWrapRepeat, GL_LINEAR, GL_LINEAR, GL_REPEAT},
        {kTexFilterTrilinear, false, kTexWrapClamp, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE},
        {kTexFilterTrilinear, true, kTexWrapRepeat, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT},
    };
    const GLuint texture = UploadColor(kFixedFunctionTextureUnitsRed);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "filter " << c.filter << " mips " << c.mipMap);
        // One texture goes through all the cases, so each call must also replace what the case
        // before it set, such as the clamp of the second case by the repeat of the third.
        device().SetTextureParams(static_cast<TextureID>(texture), kTexDimension2D, c.filter,
                                  c.wrap, 1, c.mipMap, 0);
        // BoundParameter reads the active unit, so the checks below depend on the texture being
        // left bound on unit 0.
        EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
        EXPECT_EQ(BoundParameter(GL_TEXTURE_MIN_FILTER), c.minFilter);
        EXPECT_EQ(BoundParameter(GL_TEXTURE_MAG_FILTER), c.magFilter);
        EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_S), c.wrapMode);
        EXPECT_EQ(BoundParameter(GL_TEXTURE_WRAP_T), c.wrapMode);
    }
}

TEST_F(FixedFunctionTextureUnitsTest, LodBiasOnlyWhereTheDeviceHasIt)
{
    // The capability record is global, so the value is put back at the end. The checks in between
    // are EXPECTs, which do not leave the test, so a failed one still lets the restore run.
    const bool saved = gGraphicsCaps.hasMipLevelBias;
    device().SetTexture(0, static_cast<TextureID>(UploadColor(kFixedFunctionTextureUnitsRed)),
                        kTexDimension2D);
    gGraphicsCaps.hasMipLevelBias = false;
    {
        GLCallCounter calls;
        device().SetTextureBias(0, -0.5F);
        EXPECT_EQ(calls.Total(), 0);
    }
    EXPECT_EQ(Unit(0).bias, -0.5F) << "cached either way";
    gGraphicsCaps.hasMipLevelBias = true;
    {
        GLCallCounter calls;
        device().SetTextureBias(0, 1.5F);
        // The second call repeats the cached value and must add nothing to the count.
        device().SetTextureBias(0, 1.5F);
        EXPECT_EQ(calls.Count("glTexEnvf"), 1);
    }
    // The capability was forced on above, so the extension itself is asked before its enums go to
    // GL.
    if (QueryExtension("GL_EXT_texture_lod_bias"))
    {
        GLfloat bias = 0.0F;
        glGetTexEnvfv(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, &bias);
        EXPECT_EQ(bias, 1.5F);
    }
    gGraphicsCaps.hasMipLevelBias = saved;
}

TEST_F(FixedFunctionTextureUnitsTest, TextureMatricesBeforeEachDraw)
{
    const GLuint texture = UploadColor(kFixedFunctionTextureUnitsRed);
    UseTexture(texture, kTexGenNone, Scale(2.0F, 3.0F), false);
    // Two draws without a change in between show that a matrix other than identity is not skipped
    // as already loaded.
    for (int draw = 0; draw < 2; ++draw)
    {
        GLCallCounter calls;
        device().BeforeDrawCall(false);
        EXPECT_EQ(calls.Count("glLoadMatrixf"), 1) << "a matrix goes out on every draw";
        // One switch selects the texture matrix and the other returns to the model-view matrix,
        // which the query below confirms. Code that loads a model-view matrix later would
        // otherwise overwrite the texture matrix.
        EXPECT_EQ(calls.Count("glMatrixMode"), 2);
    }
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
    Matrix4x4f loaded;
    glGetFloatv(GL_TEXTURE_MATRIX, loaded.GetPtr());
    // Both elements lie on the diagonal, so the check holds for row and column order alike.
    EXPECT_EQ(loaded.Get(0, 0), 2.0F);
    EXPECT_EQ(loaded.Get(1, 1), 3.0F);

    UseTexture(texture, kTexGenNone, Matrix4x4f::identity, true);
    {
        GLCallCounter calls;
        device().BeforeDrawCall(false);
        EXPECT_EQ(calls.Count("glLoadIdentity"), 1);
        device().BeforeDrawCall(false);
        // The total covers both draws. Three calls fit one glLoadIdentity between two glMatrixMode
        // calls, all from the first draw, so the second adds none.
        EXPECT_EQ(calls.Total(), 3) << "identity is loaded once: " << calls.Summary();
    }
    glGetFloatv(GL_TEXTURE_MATRIX, loaded.GetPtr());
    EXPECT_TRUE(IsIdentity(loaded));
}

TEST_F(FixedFunctionTextureUnitsTest, TexGenMasksFollowTheUnits)
{
    ASSERT_GE(gGraphicsCaps.maxTexUnits, 2);
    const GLuint texture = UploadColor(kFixedFunctionTextureUnitsRed);
    EXPECT_FALSE(device().IsPositionRequiredForTexGen());
    // The matrix may be null here because the identity flag is set.
    device().SetTextureTransform(1, kTexDimension2D, kTexGenEyeLinear, true, nullptr);
    EXPECT_TRUE(device().IsPositionRequiredForTexGen());
    // Without an argument the question covers the generation modes alone, while with a unit it
    // also needs that unit to be enabled. Setting a texture on unit 1 below turns this answer to
    // true.
    EXPECT_FALSE(device().IsPositionRequiredForTexGen(1)) << "the unit is not enabled";
    device().SetTexture(1, static_cast<TextureID>(texture), kTexDimension2D);
    EXPECT_TRUE(device().IsPositionRequiredForTexGen(1));
    EXPECT_FALSE(device().IsNormalRequiredForTexGen());
    device().SetTextureTransform(0, kTexDimension2D, kTexGenSphereMap, true, nullptr);
    device().SetTexture(0, static_cast<TextureID>(texture), kTexDimension2D);
    EXPECT_TRUE(device().IsNormalRequiredForTexGen());
    EXPECT_TRUE(device().IsNormalRequiredForTexGen(0));
    // Each mask has one bit per unit: eye linear on unit 1 gives 1 << 1 = 2, and the sphere map on
    // unit 0 gives 1 << 0 = 1.
    EXPECT_EQ(device().GetGLESState().texgenPositionMask, 2u);
    EXPECT_EQ(device().GetGLESState().texgenNormalMask, 1u);
    // Object linear coordinates come from positions too, so the bit of unit 1 stays set. Only the
    // change to kTexGenNone below clears it.
    device().SetTextureTransform(1, kTexDimension2D, kTexGenObject, true, nullptr);
    EXPECT_EQ(device().GetGLESState().texgenPositionMask, 2u);
    device().SetTextureTransform(1, kTexDimension2D, kTexGenNone, true, nullptr);
    EXPECT_EQ(device().GetGLESState().texgenPositionMask, 0u);
}

TEST_F(FixedFunctionTextureUnitsTest, ObjectAndEyeLinearCoordinatesFromPositions)
{
    const GLuint quadrants = UploadQuadrants();
    // The quad spans 0..32 x 0..64 in object space and is drawn moved 32 to the right.
    Matrix4x4f world = Matrix4x4f::identity;
    world.SetPosition(Vector3f(32.0F, 0.0F, 0.0F));

    // Object linear: the texture moves with the quad; one texture across it.
    UseTexture(quadrants, kTexGenObject, Scale(1.0F / 32, 1.0F / 64), false);
    device().SetWorldMatrix(world.GetPtr());
    DrawQuad(0, 0, 32, 64, Vector3f(0, 0, 1));
    // Pixel (40, 16) is object position (8, 16), giving coordinates 8 / 32 = 0.25 and 16 / 64 =
    // 0.25, the red quadrant. Pixel 56 is object x 24, so 0.75 and green.
    EXPECT_TRUE(PixelNear(Pixel(40, 16), kFixedFunctionTextureUnitsRed, 1));
    EXPECT_TRUE(PixelNear(Pixel(56, 16), kGreen, 1));
    EXPECT_TRUE(PixelNear(Pixel(40, 48), kBlue, 1));

    // Eye linear: the texture stays with the screen; one texture across the surface.
    headless.SetUpPixelSpace();
    UseTexture(quadrants, kTexGenEyeLinear, Scale(1.0F / 64, 1.0F / 64), false);
    device().SetWorldMatrix(world.GetPtr());
    DrawQuad(0, 0, 32, 64, Vector3f(0, 0, 1));
    // The same pixel now gets 40 / 64 = 0.625 across, because the world offset counts in eye
    // space. That moves it from the red quadrant into the green one.
    EXPECT_TRUE(PixelNear(Pixel(40, 16), kGreen, 1));
    EXPECT_TRUE(PixelNear(Pixel(40, 48), ColorRGBA32(255, 255, 255, 255), 1));
    EXPECT_TRUE(PixelNear(Pixel(16, 16), ColorRGBA32(0, 0, 0, 255), 1)) << "nothing drawn there";
}

TEST_F(FixedFunctionTextureUnitsTest, SphereMapCoordinatesFromNormals)
{
    const GLuint quadrants = UploadQuadrants();
    // A uniform scale of the world changes nothing: the normals are brought back to unit length.
    Matrix4x4f world = Matrix4x4f::identity;
    world.SetScale(Vector3f(2.0F, 2.0F, 2.0F));
    UseTexture(quadrants, kTexGenSphereMap, Matrix4x4f::identity, true);
    device().SetWorldMatrix(world.GetPtr());
    // Eye-space normals (0.6, -0.6) and (-0.6, 0.6) look up (0.8, 0.2) and (0.2, 0.8).
    DrawQuad(0, 0, 16, 32, Vector3f(0.6F, -0.6F, 0.53F));
    // A normal component n becomes n / 2 + 0.5, so 0.6 gives 0.8 and -0.6 gives 0.2. The third
    // component, 0.53, brings the normals close to unit length.
    DrawQuad(16, 0, 32, 32, Vector3f(-0.6F, 0.6F, 0.53F));
    // The world scale doubles the quads to 0..32 and 32..64 across and 0..64 high, so both samples
    // sit at the centre of their quad.
    EXPECT_TRUE(PixelNear(Pixel(16, 32), kGreen, 1));
    EXPECT_TRUE(PixelNear(Pixel(48, 32), kBlue, 1));
}

TEST_F(FixedFunctionTextureUnitsTest, CubeModesAreReportedOnEveryDrawWithIdentity)
{
    const GLuint texture = UploadColor(kFixedFunctionTextureUnitsRed);
    // The scale by 4 is there to be ignored: the matrix read back at the end must be identity.
    UseTexture(texture, kTexGenCubeReflect, Scale(4.0F, 4.0F), false);
    for (int draw = 0; draw < 2; ++draw)
    {
        // A fresh capture for each draw proves that the message is repeated, not printed once.
        LogCapture log;
        GLCallCounter calls;
        device().BeforeDrawCall(false);
        EXPECT_TRUE(log.Contains("TexGen cube modes are not supported by OpenGLES!"));
        // Unlike a plain identity matrix, which is loaded once, this one is loaded again on the
        // second draw.
        EXPECT_EQ(calls.Count("glLoadIdentity"), 1);
    }
    Matrix4x4f loaded;
    glGetFloatv(GL_TEXTURE_MATRIX, loaded.GetPtr());
    EXPECT_TRUE(IsIdentity(loaded));
}
} // namespace

TEST_F(FixedFunctionTextureUnitsTest, DrawsLoadMatricesOfTheUnitsStillEnabled)
{
    ASSERT_GE(gGraphicsCaps.maxTexUnits, 2);
    const TextureID first = static_cast<TextureID>(UploadColor(kFixedFunctionTextureUnitsRed));
    const TextureID second = static_cast<TextureID>(UploadColor(kFixedFunctionTextureUnitsRed));
    const Matrix4x4f scale = Scale(2.0F, 3.0F);
    // Gives the unit a matrix other than identity, which has to be loaded on every draw, so the
    // number of loads equals the number of enabled units.
    const auto enable = [&](int unit, TextureID texture)
    {
        device().SetTexture(unit, texture, kTexDimension2D);
        device().SetTextureTransform(unit, kTexDimension2D, kTexGenNone, false, scale.GetPtr());
    };
    struct Step
    {
        const char* what;
        std::function<void()> change;
        int matrixLoads;
    };
    // The steps run in order and each starts from the state the one before it left. The third puts
    // the first texture on both units, so that the fourth empties both with a single deletion.
    const Step steps[] = {
        {"both units enabled",
         [&]
         {
             enable(0, first);
             enable(1, second);
         },
         2},
        {"the second unit's texture deleted", [&] { device().DeleteTexture(second); }, 1},
        {"the second unit enabled again", [&] { enable(1, first); }, 2},
        {"the texture of both units deleted", [&] { device().DeleteTexture(first); }, 0},
        {"a unit enabled, then the state invalidated",
         [&]
         {
             enable(1, second);
             device().InvalidateState();
         },
         0},
    };
    for (const Step& step : steps)
    {
        step.change();
        // Counting starts after the change, so only the calls of the draw are seen.
        GLCallCounter calls;
        device().BeforeDrawCall(false);
        // Both ways of loading are added up, so a unit that is no longer enabled cannot hide
        // behind an identity load.
        EXPECT_EQ(calls.Count("glLoadMatrixf") + calls.Count("glLoadIdentity"), step.matrixLoads)
            << step.what;
    }
}
