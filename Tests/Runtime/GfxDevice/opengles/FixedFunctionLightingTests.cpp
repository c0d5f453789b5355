#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/FixedFunctionTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/GLCallCounter.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

namespace
{
const float kWhite[4] = {1.0F, 1.0F, 1.0F, 1.0F};
const float kFixedFunctionLightingBlack[4] = {0.0F, 0.0F, 0.0F, 1.0F};
const float kFixedFunctionLightingRed[4] = {1.0F, 0.0F, 0.0F, 1.0F};

GfxVertexLight DirectionalLight(const Vector3f& direction)
{
    GfxVertexLight light{};
    light.position = Vector4f(direction.x, direction.y, direction.z, 0.0F);
    light.color = Vector4f(1.0F, 1.0F, 1.0F, 1.0F);
    light.spotAngle = -1.0F;
    return light;
}

GfxVertexLight SpotLight(const Vector3f& position, const Vector3f& direction, float angle)
{
    GfxVertexLight light{};
    light.position = Vector4f(position.x, position.y, position.z, 1.0F);
    light.spotDirection = Vector4f(direction.x, direction.y, direction.z, 0.0F);
    light.color = Vector4f(1.0F, 1.0F, 1.0F, 1.0F);
    light.spotAngle = angle;
    return light;
}

Vector4f LightValue(int light, GLenum name)
{
    Vector4f value;
    glGetLightfv(GL_LIGHT0 + light, name, value.GetPtr());
    return value;
}

Vector4f MaterialValue(GLenum name)
{
    Vector4f value;
    glGetMaterialfv(GL_FRONT, name, value.GetPtr());
    return value;
}

class FixedFunctionLightingTest : public FixedFunctionTest
{
protected:
    // Lit red material with no ambient, specular or emission, and no ambient light.
    void LightRedMaterial()
    {
        device().SetFFLighting(true, false, kColorMaterialNone);
        device().SetMaterial(kFixedFunctionLightingBlack, kFixedFunctionLightingRed,
                             kFixedFunctionLightingBlack, kFixedFunctionLightingBlack, 0.0F);
        device().SetAmbient(kFixedFunctionLightingBlack);
    }

    // The surface as 8x8 quads facing the viewer.
    void DrawGrid()
    {
        for (int y = 0; y < 64; y += 8)
            for (int x = 0; x < 64; x += 8)
                DrawQuad(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + 8),
                         static_cast<float>(y + 8), Vector3f(0, 0, 1));
    }
};

TEST_F(FixedFunctionLightingTest, PositionsAndSpotParameters)
{
    device().SetLight(0, DirectionalLight(Vector3f(0.0F, -1.0F, 0.0F)));
    EXPECT_EQ(LightValue(0, GL_POSITION), Vector4f(0.0F, 1.0F, 0.0F, 0.0F)) << "towards the light";
    EXPECT_EQ(LightValue(0, GL_SPOT_CUTOFF).x, 180.0F);

    device().SetLight(1, SpotLight(Vector3f(2.0F, 3.0F, 4.0F), Vector3f(0.0F, 0.0F, -1.0F), 60));
    EXPECT_EQ(LightValue(1, GL_POSITION), Vector4f(2.0F, 3.0F, 4.0F, 1.0F)) << "as given";
    EXPECT_EQ(LightValue(1, GL_SPOT_DIRECTION).z, -1.0F);
    EXPECT_EQ(LightValue(1, GL_SPOT_CUTOFF).x, 30.0F);
    EXPECT_FLOAT_EQ(LightValue(1, GL_SPOT_EXPONENT).x, 12.0F);
    EXPECT_EQ(LightValue(1, GL_AMBIENT), Vector4f(0.0F, 0.0F, 0.0F, 0.0F));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));

    GfxVertexLight point = SpotLight(Vector3f(2.0F, 3.0F, 4.0F), Vector3f(), -1.0F);
    point.quadAtten = 0.25F;
    GLCallCounter calls;
    device().SetLight(1, point);
    EXPECT_EQ(LightValue(1, GL_SPOT_CUTOFF).x, 180.0F);
    EXPECT_EQ(LightValue(1, GL_CONSTANT_ATTENUATION).x, 1.0F);
    EXPECT_EQ(LightValue(1, GL_QUADRATIC_ATTENUATION).x, 0.25F);
    // Cut-off, constant and quadratic attenuation; no exponent and no spot direction.
    EXPECT_EQ(calls.Count("glLightf"), 3) << calls.Summary();
    EXPECT_EQ(calls.Count("glLightfv"), 4) << "position and three colours";
}

TEST_F(FixedFunctionLightingTest, ColoursAreSentOnEveryCallAndTheRestOnlyOnChange)
{
    const GfxVertexLight spot = SpotLight(Vector3f(0, 0, 1), Vector3f(0, 0, -1), 40.0F);
    device().SetLight(2, spot);
    GLCallCounter calls;
    device().SetLight(2, spot);
    EXPECT_EQ(calls.Count("glLightfv"), 5) << "position, spot direction and three colours";
    EXPECT_EQ(calls.Count("glLightf"), 0);
    EXPECT_EQ(calls.Count("glEnable"), 0);
    EXPECT_EQ(calls.Total(), 5) << calls.Summary();
}

TEST_F(FixedFunctionLightingTest, DisableLightsTouchesOnlyLightsNotAlreadyOff)
{
    for (int light = 0; light < 4; ++light)
        device().SetLight(light, DirectionalLight(Vector3f(0, 0, -1)));
    device().DisableLights(4);
    {
        GLCallCounter calls;
        device().DisableLights(2);
        EXPECT_EQ(calls.Count("glDisable"), 2) << calls.Summary();
        EXPECT_EQ(calls.Count("glLightfv"), 2);
    }
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT3));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_EQ(LightValue(3, GL_DIFFUSE), Vector4f(0, 0, 0, 0));
    {
        GLCallCounter calls;
        device().DisableLights(0);
        EXPECT_EQ(calls.Count("glDisable"), 2) << "lights 0 and 1";
    }
    device().InvalidateState();
    GLCallCounter calls;
    device().DisableLights(2);
    EXPECT_EQ(calls.Count("glDisable"), 6) << "unknown after invalidation: lights 2 to 7";
}

TEST_F(FixedFunctionLightingTest, MaterialColoursShininessAndTheirCache)
{
    device().SetFFLighting(true, false, kColorMaterialAmbientAndDiffuse);
    const float ambient[4] = {0.1F, 0.2F, 0.3F, 0.4F};
    const float diffuse[4] = {0.5F, 0.6F, 0.7F, 0.5F};
    const float specular[4] = {0.2F, 0.2F, 0.2F, 0.0F};
    const float emissive[4] = {0.0F, 0.1F, 0.0F, 0.3F};
    device().SetFFLighting(true, false, kColorMaterialNone);
    device().SetMaterial(ambient, diffuse, specular, emissive, 2.0F);
    EXPECT_EQ(MaterialValue(GL_AMBIENT).w, 1.0F);
    EXPECT_EQ(MaterialValue(GL_DIFFUSE).w, 0.5F) << "only diffuse keeps its alpha";
    EXPECT_EQ(MaterialValue(GL_SPECULAR).w, 1.0F);
    EXPECT_EQ(MaterialValue(GL_EMISSION), Vector4f(0.0F, 0.1F, 0.0F, 1.0F));
    EXPECT_EQ(MaterialValue(GL_SHININESS).x, 128.0F);
    {
        // Ambient and diffuse are sent again for colour tracking; nothing else changed.
        GLCallCounter calls;
        device().SetMaterial(ambient, diffuse, specular, emissive, 2.0F);
        EXPECT_EQ(calls.Count("glMaterialfv"), 2) << calls.Summary();
        EXPECT_EQ(calls.Count("glMaterialf"), 0);
    }
    device().SetMaterial(ambient, diffuse, specular, emissive, -1.0F);
    EXPECT_EQ(MaterialValue(GL_SHININESS).x, 0.0F);
    device().SetMaterial(ambient, diffuse, specular, emissive, 0.25F);
    EXPECT_EQ(MaterialValue(GL_SHININESS).x, 32.0F);
}

TEST_F(FixedFunctionLightingTest, ColourMaterialModes)
{
    struct Case
    {
        ColorMaterialMode mode;
        bool enabled;
        bool message;
        int resentColours;
    };
    const Case cases[] = {{kColorMaterialAmbientAndDiffuse, true, false, 2},
                          {kColorMaterialEmission, true, true, 1},
                          {kColorMaterialNone, false, false, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        LogCapture log;
        device().SetFFLighting(true, false, c.mode);
        EXPECT_EQ(glIsEnabled(GL_COLOR_MATERIAL) == GL_TRUE, c.enabled);
        EXPECT_EQ(log.Contains("Unsupported color material mode (only AmbientAndDiffuse is "
                               "supported by OpenGLES)!"),
                  c.message);
        device().SetMaterial(kFixedFunctionLightingRed, kFixedFunctionLightingRed,
                             kFixedFunctionLightingBlack, kFixedFunctionLightingBlack, 0.5F);
        GLCallCounter calls;
        device().SetMaterial(kFixedFunctionLightingRed, kFixedFunctionLightingRed,
                             kFixedFunctionLightingBlack, kFixedFunctionLightingBlack, 0.5F);
        EXPECT_EQ(calls.Count("glMaterialfv"), c.resentColours);
        GLCallCounter again;
        device().SetFFLighting(true, false, c.mode);
        EXPECT_EQ(again.Total(), 0);
    }
}

TEST_F(FixedFunctionLightingTest, AmbientAndCurrentColourAreCached)
{
    const float ambient[4] = {0.25F, 0.5F, 0.75F, 1.0F};
    {
        GLCallCounter calls;
        device().SetAmbient(ambient);
        device().SetAmbient(ambient);
        EXPECT_EQ(calls.Count("glLightModelfv"), 1);
    }
    Vector4f model;
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, model.GetPtr());
    EXPECT_EQ(model, Vector4f(0.25F, 0.5F, 0.75F, 1.0F));

    const float green[4] = {0.0F, 1.0F, 0.0F, 1.0F};
    {
        GLCallCounter calls;
        device().SetColor(green);
        device().SetColor(green);
        EXPECT_EQ(calls.Count("glColor4f"), 1);
    }
    Vector4f current;
    glGetFloatv(GL_CURRENT_COLOR, current.GetPtr());
    EXPECT_EQ(current, Vector4f(0.0F, 1.0F, 0.0F, 1.0F));
    // The immediate vertices take the current colour.
    DrawImmediateQuad(0, 0, 64, 64);
    EXPECT_TRUE(PixelNear(Pixel(32, 32), ColorRGBA32(0, 255, 0, 255), 1));
}

TEST_F(FixedFunctionLightingTest, ADirectionalLightLightsAQuadByTheCosineOfItsAngle)
{
    struct Case
    {
        const char* name;
        Vector3f direction;
        int red;
    };
    // The quad faces the viewer (+z); the light travels along the direction.
    const Case cases[] = {{"head on", Vector3f(0, 0, -1), 255},
                          {"at 60 degrees", Vector3f(0.0F, -0.8660254F, -0.5F), 128},
                          {"from behind", Vector3f(0, 0, 1), 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        headless.SetUpPixelSpace();
        LightRedMaterial();
        device().SetLight(0, DirectionalLight(c.direction));
        device().DisableLights(1);
        DrawQuad(0, 0, 64, 64, Vector3f(0, 0, 1));
        EXPECT_TRUE(PixelNear(Pixel(32, 32), ColorRGBA32(c.red, 0, 0, 255), 3));
    }
}

TEST_F(FixedFunctionLightingTest, ASpotLightLightsOnlyInsideItsCone)
{
    LightRedMaterial();
    // Twenty pixels above the middle of the surface, pointing at it, 60 degrees wide. Lighting is
    // computed at the vertices, so the surface is a grid of 8-pixel quads.
    device().SetLight(0, SpotLight(Vector3f(32, 32, 20), Vector3f(0, 0, -1), 60.0F));
    device().DisableLights(1);
    DrawGrid();
    EXPECT_GT(Pixel(32, 32).r, 200);
    EXPECT_TRUE(PixelNear(Pixel(4, 4), ColorRGBA32(0, 0, 0, 255), 1)) << "outside the cone";
    // As a point light the corner is lit too.
    device().SetLight(0, SpotLight(Vector3f(32, 32, 20), Vector3f(0, 0, -1), -1.0F));
    DrawGrid();
    EXPECT_GT(Pixel(4, 4).r, 40);
}

TEST_F(FixedFunctionLightingTest, LightingOffDrawsTheCurrentColour)
{
    LightRedMaterial();
    device().SetLight(0, DirectionalLight(Vector3f(0, 0, 1)));
    device().SetFFLighting(false, false, kColorMaterialNone);
    device().SetColor(kWhite);
    DrawQuad(0, 0, 64, 64, Vector3f(0, 0, 1));
    EXPECT_TRUE(PixelNear(Pixel(10, 10), ColorRGBA32(255, 255, 255, 255), 1));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}
} // namespace
