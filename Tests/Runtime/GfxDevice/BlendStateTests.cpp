/*
 * Checks how blend states are shared by the device and what they turn into in GL. CreateBlendState
 * returns the object for a set of fields, and SetBlendState applies it together with the reference
 * of the alpha test. The tests then query GL, count the calls made or read pixels back. The device
 * skips state that it believes is already set, so tests that need a state applied afresh call
 * InvalidateState first.
 */
#include "Platform/Shell/GLState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <GLES/gl.h>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace
{
// The first four arguments are the colour and alpha factors; the fields not named here keep their
// defaults, including the write mask.
GfxBlendState Blend(int src, int dst, int srcAlpha, int dstAlpha, int alphaTest = kFuncDisabled)
{
    GfxBlendState state;
    state.srcBlend = src;
    state.dstBlend = dst;
    state.srcBlendAlpha = srcAlpha;
    state.dstBlendAlpha = dstAlpha;
    state.alphaTest = alphaTest;
    return state;
}

class BlendStateTest : public HeadlessGfxDeviceTest
{
protected:
    // The flag is global and the PowerVR test changes it, so it is cleared here for the tests that
    // follow.
    void TearDown() override { gGraphicsCaps.isPowerVRRenderer = false; }

    // A quad over the whole surface in the colour, through immediate mode.
    void FillSurface(float r, float g, float b, float a)
    {
        device().ImmediateBegin(kPrimitiveQuads);
        device().ImmediateColor(r, g, b, a);
        device().ImmediateVertex(0.0F, 0.0F, 0.0F);
        device().ImmediateVertex(0.0F, kSize, 0.0F);
        device().ImmediateVertex(kSize, kSize, 0.0F);
        device().ImmediateVertex(kSize, 0.0F, 0.0F);
        device().ImmediateEnd();
    }

    void ClearTo(float r, float g, float b)
    {
        const float color[4] = {r, g, b, 1.0F};
        // Only the colour flag is passed, so the depth and stencil values have no effect.
        device().Clear(kGfxClearColor, color, 1.0F, 0);
    }
};

TEST_F(BlendStateTest, EqualKeysGiveOneObjectAndEveryFieldMakesADifferentOne)
{
    // Objects are compared by address: the same fields must give the same pointer.
    const GfxBlendState base;
    const DeviceBlendState* created = device().CreateBlendState(base);
    EXPECT_EQ(device().CreateBlendState(base), created);
    EXPECT_EQ(created->sourceState.srcBlend, kBlendOne);
    EXPECT_EQ(created->sourceState.renderTargetWriteMask, kColorWriteAll);

    struct Case
    {
        const char* name;
        std::function<void(GfxBlendState&)> change;
    };
    // Each change touches one field of a fresh copy of base. A field left out of the key would
    // make its case return an object that is already known.
    const Case cases[] = {
        {"source", [](GfxBlendState& s) { s.srcBlend = kBlendSrcAlpha; }},
        {"destination", [](GfxBlendState& s) { s.dstBlend = kBlendOneMinusSrcAlpha; }},
        {"source alpha", [](GfxBlendState& s) { s.srcBlendAlpha = kBlendZero; }},
        {"destination alpha", [](GfxBlendState& s) { s.dstBlendAlpha = kBlendOne; }},
        {"operation", [](GfxBlendState& s) { s.blendOp = 1; }},
        {"alpha operation", [](GfxBlendState& s) { s.blendOpAlpha = 1; }},
        {"write mask", [](GfxBlendState& s) { s.renderTargetWriteMask = kColorWriteR; }},
        {"alpha test", [](GfxBlendState& s) { s.alphaTest = kFuncGreater; }},
        {"alpha to mask", [](GfxBlendState& s) { s.alphaToMask = true; }},
    };
    std::set<const DeviceBlendState*> objects = {created};
    for (const Case& c : cases)
    {
        GfxBlendState changed = base;
        c.change(changed);
        const DeviceBlendState* object = device().CreateBlendState(changed);
        // insert reports false for a pointer already in the set, so each object must differ from
        // the base one and from those of the earlier cases.
        EXPECT_TRUE(objects.insert(object).second) << c.name;
        EXPECT_EQ(device().CreateBlendState(changed), object) << c.name;
    }

    // Depth and raster states are shared by the same rule, tried here with one changed field each.
    GfxDepthState depth;
    const DeviceDepthState* depthObject = device().CreateDepthState(depth);
    EXPECT_EQ(device().CreateDepthState(depth), depthObject);
    depth.depthWrite = false;
    EXPECT_NE(device().CreateDepthState(depth), depthObject);
    GfxRasterState raster;
    const DeviceRasterState* rasterObject = device().CreateRasterState(raster);
    EXPECT_EQ(device().CreateRasterState(raster), rasterObject);
    raster.slopeScaledDepthBias = 0.5F;
    EXPECT_NE(device().CreateRasterState(raster), rasterObject);
}

TEST_F(BlendStateTest, FactorsDecideWhetherBlendingIsOn)
{
    struct Case
    {
        const char* name;
        GfxBlendState state;
        bool blending;
        GLint glSource;
        GLint glDestination;
        const char* message;
    };
    // Blending is off only when one and zero are used for both colour and alpha; a difference in
    // the alpha factors alone turns it on. OpenGL ES 1.1 does not accept the source colour as a
    // source factor or the destination colour as a destination factor. Such a state leaves
    // blending off and logs one message, which names the destination when both factors are
    // unsupported.
    const Case cases[] = {
        {"one and zero, with an alpha test",
         Blend(kBlendOne, kBlendZero, kBlendOne, kBlendZero, kFuncGreater), false, 0, 0, nullptr},
        {"alpha blending", Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kBlendOne, kBlendZero),
         true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, nullptr},
        {"additive", Blend(kBlendOne, kBlendOne, kBlendOne, kBlendOne), true, GL_ONE, GL_ONE,
         nullptr},
        {"one and zero in colour only", Blend(kBlendOne, kBlendZero, kBlendZero, kBlendOne), true,
         GL_ONE, GL_ZERO, nullptr},
        {"source colour as source", Blend(kBlendSrcColor, kBlendZero, kBlendOne, kBlendZero), false,
         0, 0, "Blend mode not supported by OpenGLES! Check source factor"},
        {"destination colour as destination",
         Blend(kBlendOne, kBlendDstColor, kBlendOne, kBlendZero), false, 0, 0,
         "Blend mode not supported by OpenGLES! Check destination factor"},
        {"both unsupported", Blend(kBlendSrcColor, kBlendDstColor, kBlendOne, kBlendZero), false, 0,
         0, "Blend mode not supported by OpenGLES! Check destination factor"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Makes the device apply the whole state again, whatever the previous round left set.
        device().InvalidateState();
        LogCapture log;
        device().SetBlendState(device().CreateBlendState(c.state), 0.5F);
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.blending);
        // The alpha test depends on its own function and not on the blend factors, as the first
        // case shows with blending off.
        EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST) == GL_TRUE, c.state.alphaTest != kFuncDisabled);
        // With blending off the factors in GL do not matter, so the zeros in the table are not
        // compared.
        if (c.blending)
        {
            EXPECT_EQ(shell::GetGLInteger(GL_BLEND_SRC), c.glSource);
            EXPECT_EQ(shell::GetGLInteger(GL_BLEND_DST), c.glDestination);
        }
        if (c.message != nullptr)
        {
            // An assertion, because the next line reads the first message.
            ASSERT_EQ(log.Messages().size(), 1u) << log.Console();
            EXPECT_EQ(log.Messages()[0].text, c.message);
            EXPECT_NE(log.Console().find("Runtime/GfxDevice/opengles/GfxDeviceGLES"),
                      std::string::npos);
        }
        else
        {
            EXPECT_TRUE(log.Messages().empty()) << log.Console();
        }
    }
}

TEST_F(BlendStateTest, BlendedAndUnsupportedStatesDrawAsTheyShould)
{
    headless.SetUpPixelSpace();
    struct Case
    {
        const char* name;
        GfxBlendState state;
        // Alpha blending with 0.5 gives red and green 0.5 * 1 + 0.5 * 0, about 128, and blue 0.5 +
        // 0.5, which is 255. Alpha is 0.5 * 0.5 + 0.5 * 1 = 0.75, about 191. Adding saturates: 0.5
        // + 1 is clamped to 255. Without blending the quad replaces the blue, so its own alpha of
        // 128 remains.
        ColorRGBA32 expected;
    };
    // Half-transparent white over opaque blue; GL ES 1.1 blends alpha with the colour factors.
    const Case cases[] = {
        {"alpha blending", Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kBlendOne, kBlendZero),
         ColorRGBA32(128, 128, 255, 191)},
        {"additive", Blend(kBlendOne, kBlendOne, kBlendOne, kBlendOne),
         ColorRGBA32(255, 255, 255, 255)},
        {"unsupported source: drawn without blending",
         Blend(kBlendSrcColor, kBlendOneMinusSrcAlpha, kBlendOne, kBlendZero),
         ColorRGBA32(255, 255, 255, 128)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The default state writes all channels, so the clear gives each round the same opaque
        // blue to start from.
        device().SetBlendState(device().CreateBlendState(GfxBlendState()), 0.0F);
        ClearTo(0.0F, 0.0F, 1.0F);
        device().SetBlendState(device().CreateBlendState(c.state), 0.0F);
        FillSurface(1.0F, 1.0F, 1.0F, 0.5F);
        EXPECT_TRUE(PixelNear(headless.ReadPixel(20, 40), c.expected, 2));
    }
}

TEST_F(BlendStateTest, TheAlphaTestDiscardsFragmentsBelowItsReference)
{
    headless.SetUpPixelSpace();
    ClearTo(0.0F, 0.0F, 0.0F);
    device().SetBlendState(device().CreateBlendState(
                               Blend(kBlendOne, kBlendZero, kBlendOne, kBlendZero, kFuncGreater)),
                           0.5F);
    // 0.25 is not greater than the reference of 0.5, so the quad is discarded and the black stays,
    // exactly.
    FillSurface(1.0F, 0.0F, 0.0F, 0.25F);
    EXPECT_TRUE(PixelNear(headless.ReadPixel(30, 30), ColorRGBA32(0, 0, 0, 255), 0));
    // 0.75 passes. Blending is off, so the quad's alpha is stored as it is: 0.75 * 255 is about
    // 191.
    FillSurface(0.0F, 1.0F, 0.0F, 0.75F);
    EXPECT_TRUE(PixelNear(headless.ReadPixel(30, 30), ColorRGBA32(0, 255, 0, 191), 1));
    EXPECT_EQ(shell::GetGLInteger(GL_ALPHA_TEST_FUNC), GL_GREATER);
}

TEST_F(BlendStateTest, ARepeatedStateCostsNothingAndANewReferenceOnlyTheAlphaTest)
{
    const DeviceBlendState* state = device().CreateBlendState(
        Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kBlendOne, kBlendZero, kFuncGEqual));
    // The first use sets everything; the counting starts after it.
    device().SetBlendState(state, 0.25F);
    {
        // A block of its own, so that this counter is gone before the next one starts.
        GLCallCounter calls;
        device().SetBlendState(state, 0.25F);
        EXPECT_EQ(calls.Total(), 0) << calls.Summary();
    }
    GLCallCounter calls;
    // Same object, new reference: the alpha function is sent and the test enabled again, but the
    // blend factors are not repeated.
    device().SetBlendState(state, 0.75F);
    EXPECT_EQ(calls.Count("glAlphaFunc"), 1) << calls.Summary();
    EXPECT_EQ(calls.Count("glEnable"), 1);
    EXPECT_EQ(calls.Total(), 2);
    GLfloat reference = 0.0F;
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    EXPECT_FLOAT_EQ(reference, 0.75F);
}

TEST_F(BlendStateTest, PowerVRRenderersSkipAGreaterTestWithATinyReference)
{
    struct Case
    {
        bool powerVR;
        int function;
        float reference;
        bool alphaTest;
    };
    // The limit of 0.01 is inclusive: 0.01 drops the test and 0.0101 keeps it. It concerns only
    // the greater function on PowerVR, so greater-or-equal with 0 and the same 0.01 on another
    // renderer still enable the test.
    const Case cases[] = {{true, kFuncGreater, 0.01F, false},
                          {true, kFuncGreater, 0.0F, false},
                          {true, kFuncGreater, 0.0101F, true},
                          {true, kFuncGEqual, 0.0F, true},
                          {false, kFuncGreater, 0.01F, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "PowerVR " << c.powerVR << ", reference " << c.reference);
        gGraphicsCaps.isPowerVRRenderer = c.powerVR;
        // The renderer flag is not part of the blend state, so the device could not notice that it
        // changed. Without this, a state that looks already set might be skipped.
        device().InvalidateState();
        device().SetBlendState(device().CreateBlendState(
                                   Blend(kBlendOne, kBlendZero, kBlendOne, kBlendZero, c.function)),
                               c.reference);
        EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST) == GL_TRUE, c.alphaTest);
    }
}

TEST_F(BlendStateTest, TheWriteMaskReachesGLChannelByChannel)
{
    struct Case
    {
        int mask;
        GLboolean expected[4];
    };
    // The channels are independent bits, so green and alpha can be combined while red and blue
    // stay off, and 0 turns off all four.
    const Case cases[] = {{kColorWriteAll, {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE}},
                          {kColorWriteR, {GL_TRUE, GL_FALSE, GL_FALSE, GL_FALSE}},
                          {kColorWriteG | kColorWriteA, {GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE}},
                          {kColorWriteB, {GL_FALSE, GL_FALSE, GL_TRUE, GL_FALSE}},
                          {0, {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mask);
        GfxBlendState state;
        state.renderTargetWriteMask = c.mask;
        // Each mask differs from the one before it, so the state is applied without
        // InvalidateState.
        device().SetBlendState(device().CreateBlendState(state), 0.0F);
        GLboolean mask[4] = {};
        // GL returns four values, in the order red, green, blue, alpha, which is also the order of
        // the table.
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(mask[channel], c.expected[channel]) << channel;
    }
}
} // namespace
