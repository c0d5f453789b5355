#include "Tests/Runtime/GfxDevice/opengles/FixedFunctionTestSupport.h"
#include "Tests/Support/Runtime/GLCallCounter.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

namespace
{
GfxFogParams Fog(FogMode mode, float start, float end, float density)
{
    GfxFogParams fog;
    fog.mode = mode;
    fog.color = Vector4f(0.0F, 0.0F, 1.0F, 1.0F);
    fog.start = start;
    fog.end = end;
    fog.density = density;
    return fog;
}

GLint CurrentFogMode()
{
    GLint mode = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    return mode;
}

class FixedFunctionFogTest : public FixedFunctionTest
{
protected:
    // A red quad half a unit away from the eye.
    void DrawRedQuad()
    {
        const float red[4] = {1.0F, 0.0F, 0.0F, 1.0F};
        device().SetColor(red);
        DrawQuad(0, 0, 64, 64, Vector3f(0, 0, 1), -0.5F);
    }
};

TEST_F(FixedFunctionFogTest, ModesGoThroughTheModeTable)
{
    const GLint expected[4] = {GL_LINEAR, GL_LINEAR, GL_EXP, GL_EXP2};
    // Mode 0 last: the cache holds it after invalidation, as fog is off then.
    for (int mode : {1, 2, 3, 0})
    {
        device().EnableFog(Fog(static_cast<FogMode>(mode), 0.0F, 1.0F, 0.5F));
        EXPECT_EQ(CurrentFogMode(), expected[mode]) << mode;
        EXPECT_TRUE(glIsEnabled(GL_FOG));
    }
}

TEST_F(FixedFunctionFogTest, ValuesAreSentOnlyOnChange)
{
    const GfxFogParams fog = Fog(kFogLinear, 1.0F, 5.0F, 0.5F);
    {
        GLCallCounter calls;
        device().EnableFog(fog);
        EXPECT_EQ(calls.Count("glFogx"), 1);
        EXPECT_EQ(calls.Count("glEnable"), 1);
        EXPECT_EQ(calls.Count("glFogf"), 3);
        EXPECT_EQ(calls.Count("glFogfv"), 1);
    }
    {
        GLCallCounter calls;
        device().EnableFog(fog);
        EXPECT_EQ(calls.Total(), 0) << calls.Summary();
    }
    GfxFogParams further = fog;
    further.end = 9.0F;
    GLCallCounter calls;
    device().EnableFog(further);
    EXPECT_EQ(calls.Total(), 1) << calls.Summary();
    GLfloat end = 0.0F;
    glGetFloatv(GL_FOG_END, &end);
    EXPECT_EQ(end, 9.0F);
}

TEST_F(FixedFunctionFogTest, DisablingCachesDensityZero)
{
    const GfxFogParams fog = Fog(kFogExp, 1.0F, 5.0F, 0.5F);
    device().EnableFog(fog);
    {
        GLCallCounter calls;
        device().DisableFog();
        EXPECT_EQ(calls.Count("glFogf"), 1);
        EXPECT_EQ(calls.Count("glDisable"), 1);
        device().DisableFog();
        EXPECT_EQ(calls.Total(), 2) << "a second disable sends nothing";
    }
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    {
        GLCallCounter calls;
        device().EnableFog(fog);
        // Mode, enable and the density; start, end and colour are still known.
        EXPECT_EQ(calls.Count("glFogx"), 1);
        EXPECT_EQ(calls.Count("glEnable"), 1);
        EXPECT_EQ(calls.Count("glFogf"), 1);
        EXPECT_EQ(calls.Total(), 3) << calls.Summary();
    }
    GLfloat density = 0.0F;
    glGetFloatv(GL_FOG_DENSITY, &density);
    EXPECT_EQ(density, 0.5F);
    device().DisableFog();
    GLCallCounter calls;
    device().EnableFog(Fog(kFogExp, 1.0F, 5.0F, 0.0F));
    EXPECT_EQ(calls.Count("glFogf"), 0) << "density 0 is what the cache holds";
}

TEST_F(FixedFunctionFogTest, LinearAndExponentialFogPixels)
{
    struct Case
    {
        const char* name;
        GfxFogParams fog;
        ColorRGBA32 expected;
    };
    // The quad is 0.5 from the eye: linear fog from 0 to 1 leaves half the colour, exponential
    // fog of density 2 leaves e^-1.
    const Case cases[] = {
        {"linear", Fog(kFogLinear, 0.0F, 1.0F, 1.0F), ColorRGBA32(128, 0, 127, 255)},
        {"exponential", Fog(kFogExp, 0.0F, 1.0F, 2.0F), ColorRGBA32(94, 0, 161, 255)},
        {"exponential squared", Fog(kFogExp2, 0.0F, 1.0F, 2.0F), ColorRGBA32(94, 0, 161, 255)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        headless.SetUpPixelSpace();
        device().EnableFog(c.fog);
        DrawRedQuad();
        EXPECT_TRUE(PixelNear(Pixel(32, 32), c.expected, 4));
    }
    device().DisableFog();
    DrawRedQuad();
    EXPECT_TRUE(PixelNear(Pixel(32, 32), ColorRGBA32(255, 0, 0, 255), 1));
}
} // namespace
