/*
 * Checks how the device turns its state objects, matrices and clears into OpenGL ES calls, and
 * when it leaves a call out because the value is already set. Two means are used: GLCallCounter
 * counts the calls made while it is alive, and GL queries or pixel reads show what the calls
 * achieved. Because the device remembers what it set last, the order of steps matters: a test that
 * counts calls first brings that memory to a known point through InvalidateState, a null state or
 * an earlier set.
 */
#include "Platform/Shell/GLState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <GLES/gl.h>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// Adds short builders for depth and raster states to the headless device. Fields not named in a
// builder keep the defaults of the state structs, and the tests use the returned pointers without
// freeing them.
class GfxDeviceStateTest : public HeadlessGfxDeviceTest
{
protected:
    const DeviceDepthState* Depth(bool write, CompareFunction function)
    {
        GfxDepthState state;
        state.depthWrite = write;
        state.depthFunc = function;
        return device().CreateDepthState(state);
    }

    // The bias arrives in GL as the polygon offset units and slopeBias as the factor; leaving both
    // at 0 switches the offset off.
    const DeviceRasterState* Raster(CullMode cull, int bias = 0, float slopeBias = 0.0F)
    {
        GfxRasterState state;
        state.cullMode = cull;
        state.depthBias = bias;
        state.slopeScaledDepthBias = slopeBias;
        return device().CreateRasterState(state);
    }
};

TEST_F(GfxDeviceStateTest, ASetterReachesGLOnlyWhenItsValueChanges)
{
    // The set action runs twice per row: firstCalls is the expected count of entryPoint after the
    // caches were dropped, repeatedCalls the count when the same value is set again.
    struct Case
    {
        const char* name;
        std::function<void(GfxDevice&)> set;
        const char* entryPoint;
        int firstCalls;
        int repeatedCalls;
    };
    // Both states are created once, before the loop, so that the two passes of a row hand the
    // device the same pointer.
    const DeviceDepthState* depth = Depth(false, kFuncLEqual);
    const DeviceRasterState* raster = Raster(kCullFront, 2, 1.5F);
    // Two rows may share an action and look at different entry points. The scissor rectangle and
    // the viewport are sent again on the repeat, hence 1 and 1, while the enable that belongs to
    // the scissor test is left out.
    const Case cases[] = {
        {"depth test", [&](GfxDevice& d) { d.SetDepthState(depth); }, "glDepthFunc", 1, 0},
        {"depth write", [&](GfxDevice& d) { d.SetDepthState(depth); }, "glDepthMask", 1, 0},
        {"cull face", [&](GfxDevice& d) { d.SetRasterState(raster); }, "glCullFace", 1, 0},
        {"polygon offset", [&](GfxDevice& d) { d.SetRasterState(raster); }, "glPolygonOffset", 1,
         0},
        {"normalisation",
         [](GfxDevice& d) { d.SetNormalizationBackface(kNormalizationFull, false); }, "glEnable", 1,
         0},
        {"user back faces", [](GfxDevice& d) { d.SetUserBackfaceMode(true); }, "glFrontFace", 1, 0},
        {"scissor test", [](GfxDevice& d) { d.SetScissorRect(1, 2, 3, 4); }, "glEnable", 1, 0},
        {"scissor rectangle", [](GfxDevice& d) { d.SetScissorRect(1, 2, 3, 4); }, "glScissor", 1,
         1},
        {"viewport", [](GfxDevice& d) { d.SetViewport(0, 0, 8, 8); }, "glViewport", 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        device().InvalidateState();
        // InvalidateState alone keeps the current depth state, and setting the same pointer again
        // is then skipped. Without the null states the depth write row, which follows a row using
        // the same state, would count 0 calls on its first pass instead of 1.
        device().SetDepthState(nullptr);
        device().SetRasterState(nullptr);
        {
            // The inner scope ends this counter before the second one starts, so each pass is
            // counted by itself.
            GLCallCounter calls;
            c.set(device());
            EXPECT_EQ(calls.Count(c.entryPoint), c.firstCalls) << calls.Summary();
        }
        GLCallCounter calls;
        c.set(device());
        EXPECT_EQ(calls.Count(c.entryPoint), c.repeatedCalls) << calls.Summary();
    }
}

TEST_F(GfxDeviceStateTest, StatesReachGLWithTheirValues)
{
    device().SetDepthState(Depth(false, kFuncGreater));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(shell::GetGLInteger(GL_DEPTH_FUNC), GL_GREATER);
    GLboolean depthWrite = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    EXPECT_EQ(depthWrite, GL_FALSE);
    // kFuncDisabled switches the depth test off as a whole, even though depth writing is asked for
    // here.
    device().SetDepthState(Depth(true, kFuncDisabled));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));

    device().SetRasterState(Raster(kCullFront, 3, 0.5F));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(shell::GetGLInteger(GL_CULL_FACE_MODE), GL_FRONT);
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    GLfloat factor = 0.0F;
    GLfloat units = 0.0F;
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    EXPECT_EQ(factor, 0.5F);
    EXPECT_EQ(units, 3.0F);
    // A state without culling and bias has to undo both enables left by the state before it.
    device().SetRasterState(Raster(kCullOff));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));

    device().SetScissorRect(2, 3, 5, 7);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    // Each value is a single digit, so the sum keeps them apart: 2 + 3 * 10 + 5 * 100 + 7 * 1000 =
    // 7532. A swapped pair of values would give another number.
    EXPECT_EQ(box[0] + box[1] * 10 + box[2] * 100 + box[3] * 1000, 7532);
    device().DisableScissor();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

    device().SetViewport(4, 5, 20, 30);
    int viewport[4] = {};
    device().GetViewport(viewport);
    glGetIntegerv(GL_VIEWPORT, box);
    // The device's own record of the viewport is compared with what GL holds. Two arrays left at
    // zero would also agree, so the width is checked against 20 afterwards.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(viewport[i], box[i]) << i;
    EXPECT_EQ(viewport[2], 20);
}

TEST_F(GfxDeviceStateTest, InvalidateStateIssuesItsCallsAndMakesTheNextSetsReachGL)
{
    // The unit count is a global shared with other tests, so it is put back at the end. The checks
    // in between are EXPECTs, which do not leave the test early; an ASSERT here could skip the
    // restore.
    const int savedUnits = gGraphicsCaps.maxTexUnits;
    // With two units the call counts below are fixed, whatever number of units the driver reports.
    gGraphicsCaps.maxTexUnits = 2;
    const DeviceBlendState* blend = device().CreateBlendState(GfxBlendState());
    const DeviceDepthState* depth = Depth(true, kFuncLess);
    // The states are set before invalidating so that there is something remembered, and the sets
    // after it can show what was forgotten.
    device().SetBlendState(blend, 0.5F);
    device().SetDepthState(depth);
    device().SetScissorRect(0, 0, 4, 4);

    GLCallCounter calls;
    device().InvalidateState();
    // Per texture unit: select it and switch texturing off, then select unit 0 again; every
    // light and lighting off; fog off with density 0; the client arrays of two units off.
    EXPECT_EQ(calls.Count("glActiveTexture"), 3) << calls.Summary();
    EXPECT_EQ(calls.Count("glDisable"), 2 + 8 + 1 + 1);
    EXPECT_EQ(calls.Count("glHint"), 1);
    EXPECT_EQ(calls.Count("glLightModelf"), 1);
    EXPECT_EQ(calls.Count("glFrontFace"), 1);
    EXPECT_EQ(calls.Count("glFogf"), 1);
    EXPECT_EQ(calls.Count("glClientActiveTexture"), 2);
    EXPECT_EQ(calls.Count("glDisableClientState"), 3 + 2);
    // The total repeats the single counts, 26 in all, so a GL call of another kind added to
    // InvalidateState fails here even though no line above counts it.
    EXPECT_EQ(calls.Total(), 3 + 12 + 1 + 1 + 1 + 1 + 2 + 5);

    // The blend state stays current, but its cached alpha reference is gone: it applies again.
    // The depth state is skipped by its pointer, the scissor test is set again.
    calls.Reset();
    EXPECT_EQ(device().GetCurrentBlendState(), blend);
    device().SetBlendState(blend, 0.5F);
    EXPECT_EQ(calls.Count("glColorMask"), 1) << calls.Summary();
    EXPECT_EQ(calls.Count("glDisable"), 2); // blending and the alpha test
    device().SetDepthState(depth);
    EXPECT_EQ(calls.Count("glDepthFunc"), 0);
    device().SetScissorRect(0, 0, 4, 4);
    // The rectangle would be sent in any case; the enable shows that the scissor test was
    // forgotten by InvalidateState.
    EXPECT_EQ(calls.Count("glEnable"), 1);
    gGraphicsCaps.maxTexUnits = savedUnits;
}

TEST_F(GfxDeviceStateTest, ClearResetsTheColourMaskAndDepthWriteItClearsWith)
{
    GfxBlendState noColour;
    // A write mask of 0 lets no colour channel through, so a clear under this state would leave
    // the pixels as they were unless the mask is opened first.
    noColour.renderTargetWriteMask = 0;
    const DeviceBlendState* masked = device().CreateBlendState(noColour);
    const DeviceBlendState* full = device().CreateBlendState(GfxBlendState());
    const DeviceDepthState* noWrite = Depth(false, kFuncLess);
    const float red[4] = {1.0F, 0.0F, 0.0F, 1.0F};

    device().SetBlendState(masked, 0.0F);
    device().SetDepthState(noWrite);
    device().Clear(kGfxClearColor | kGfxClearDepth, red, 1.0F, 0);
    // A red pixel proves that Clear opened the colour mask by itself.
    EXPECT_TRUE(PixelNear(headless.ReadPixel(10, 10), ColorRGBA32(255, 0, 0, 255), 0));
    // Clear has changed the mask and the depth write behind the two states, so neither may still
    // count as current. If the pointers stayed, setting the same states again would be skipped and
    // GL would keep writing colour and depth.
    EXPECT_EQ(device().GetCurrentBlendState(), nullptr);
    EXPECT_EQ(device().GetCurrentDepthState(), nullptr);
    {
        // Both states apply again in full.
        GLCallCounter calls;
        device().SetBlendState(masked, 0.0F);
        device().SetDepthState(noWrite);
        EXPECT_EQ(calls.Count("glColorMask"), 1) << calls.Summary();
        EXPECT_EQ(calls.Count("glDepthMask"), 1);
    }

    // With the mask already whole, clearing keeps the blend state current: no call repeats it.
    device().SetBlendState(full, 0.0F);
    device().Clear(kGfxClearColor, red, 1.0F, 0);
    EXPECT_EQ(device().GetCurrentBlendState(), full);
    GLCallCounter calls;
    device().SetBlendState(full, 0.0F);
    EXPECT_EQ(calls.Total(), 0) << calls.Summary();
}

TEST_F(GfxDeviceStateTest, AClearWithoutFlagsStillClearsNothing)
{
    const float green[4] = {0.0F, 1.0F, 0.0F, 1.0F};
    const float blue[4] = {0.0F, 0.0F, 1.0F, 1.0F};
    // The green clear gives a known background; if the blue of the second call were used, the
    // pixel read at the end would show it.
    device().Clear(kGfxClearColor, green, 1.0F, 0);
    GLCallCounter calls;
    device().Clear(0, blue, 1.0F, 0);
    // The call still reaches glClear, but with no buffer chosen, so the colour need not be set
    // either.
    EXPECT_EQ(calls.Count("glClear"), 1);
    EXPECT_EQ(calls.Count("glClearColor"), 0);
    EXPECT_TRUE(PixelNear(headless.ReadPixel(3, 3), ColorRGBA32(0, 255, 0, 255), 0));
}

TEST_F(GfxDeviceStateTest, WindingAndNormalisationFollowTheTransformType)
{
    struct Case
    {
        const char* name;
        int transformType;
        bool userBackface;
        bool normalize;
        bool rescale;
        GLint frontFace;
    };
    // The front face is GL_CW unless exactly one of mirroring and user back faces applies; with
    // both, the two flips cancel out and it is GL_CW again. A uniform scale gets by with rescaling
    // the normals, but as soon as the non-uniform flag is set full normalisation takes over, also
    // when both flags are present.
    const Case cases[] = {
        {"unscaled", kTransformNoScale, false, false, false, GL_CW},
        {"uniform scale", kTransformUniformScale, false, false, true, GL_CW},
        {"non-uniform scale", kTransformNonUniformScale, false, true, false, GL_CW},
        {"both scales", kTransformUniformScale | kTransformNonUniformScale, false, true, false,
         GL_CW},
        {"mirrored", kTransformNonUniformScale | kTransformOddNegativeScale, false, true, false,
         GL_CCW},
        {"inverted culling", kTransformNoScale, true, false, false, GL_CCW},
        {"inverted culling of a mirror", kTransformNonUniformScale | kTransformOddNegativeScale,
         true, true, false, GL_CW},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        device().SetUserBackfaceMode(c.userBackface);
        // The matrix is the identity in each row, so the results come from the transform type
        // passed with it and not from the matrix elements.
        device().SetWorldMatrixAndType(Matrix4x4f::identity.GetPtr(),
                                       static_cast<TransformType>(c.transformType));
        EXPECT_EQ(glIsEnabled(GL_NORMALIZE) == GL_TRUE, c.normalize);
        EXPECT_EQ(glIsEnabled(GL_RESCALE_NORMAL) == GL_TRUE, c.rescale);
        EXPECT_EQ(shell::GetGLInteger(GL_FRONT_FACE), c.frontFace);
    }
}

TEST_F(GfxDeviceStateTest, MirroringUnderACullingStateChangesOnlyTheWinding)
{
    // Set before the counter starts, so that its own glCullFace call is not counted.
    device().SetRasterState(Raster(kCullBack));
    GLCallCounter calls;
    device().SetNormalizationBackface(kNormalizationDisabled, true);
    EXPECT_EQ(calls.Count("glFrontFace"), 1) << calls.Summary();
    EXPECT_EQ(calls.Count("glCullFace"), 0);
    // The culled side stays GL_BACK; turning the winding round is what makes the other side count
    // as the back.
    EXPECT_EQ(shell::GetGLInteger(GL_FRONT_FACE), GL_CCW);
    EXPECT_EQ(shell::GetGLInteger(GL_CULL_FACE_MODE), GL_BACK);
}

TEST_F(GfxDeviceStateTest, MatricesReachGLAndTheMatrixModeStaysModelView)
{
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0F, 2.0F, 3.0F));
    Matrix4x4f world;
    world.SetScale(Vector3f(2.0F, 2.0F, 2.0F));
    Matrix4x4f projection;
    projection.SetOrtho(-1.0F, 1.0F, -2.0F, 2.0F, 0.5F, 10.0F);

    device().SetProjectionMatrix(projection, false);
    // The projection is loaded in another matrix mode, which must be switched back, since later
    // world and view matrices are loaded without the caller choosing a mode.
    EXPECT_EQ(shell::GetGLInteger(GL_MATRIX_MODE), GL_MODELVIEW);
    Matrix4x4f read;
    glGetFloatv(GL_PROJECTION_MATRIX, read.GetPtr());
    EXPECT_TRUE(CompareApproximately(read, projection, 1e-6F));
    EXPECT_TRUE(CompareApproximately(device().GetProjectionMatrix(), projection, 1e-9F));

    device().SetViewMatrix(view.GetPtr());
    device().SetWorldMatrix(world.GetPtr());
    EXPECT_EQ(shell::GetGLInteger(GL_MATRIX_MODE), GL_MODELVIEW);
    // GL holds one combined matrix, view times world. The order matters: the world scale by 2
    // applies first and leaves the translation (1, 2, 3) unscaled, where the reverse order would
    // give (2, 4, 6).
    Matrix4x4f modelView = view;
    modelView *= world;
    device().GetMatrix(read.GetPtr());
    EXPECT_TRUE(CompareApproximately(read, modelView, 1e-6F));

    // A new view matrix drops the world matrix.
    device().SetViewMatrix(view.GetPtr());
    EXPECT_TRUE(device().GetWorldMatrix().IsIdentity(1e-9F));
    EXPECT_TRUE(CompareApproximately(device().GetViewMatrix(), view, 1e-9F));
    device().GetMatrix(read.GetPtr());
    EXPECT_TRUE(CompareApproximately(read, view, 1e-6F));

    // The identity world matrix, after another one, gives the view set last.
    Matrix4x4f turned;
    turned.SetScale(Vector3f(1.0F, -3.0F, 0.5F));
    device().SetViewMatrix(turned.GetPtr());
    device().SetWorldMatrix(world.GetPtr());
    device().SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    EXPECT_TRUE(device().GetWorldMatrix().IsIdentity(1e-9F));
    device().GetMatrix(read.GetPtr());
    EXPECT_TRUE(CompareApproximately(read, turned, 1e-6F));
}

TEST_F(GfxDeviceStateTest, DeviceProjectionMatrixMapsClipDepthForOtherTextureCoordinates)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0F, 1.5F, 0.3F, 100.0F);
    projection[12] = 0.25F; // a value in every row
    struct Case
    {
        const char* name;
        bool openGLCoordinates;
        bool invertY;
    };
    const Case cases[] = {{"OpenGL coordinates", true, true},
                          {"depth mapped", false, false},
                          {"depth mapped and flipped", false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The device changes the matrix in place, so each case works on its own copy and
        // projection stays as the reference.
        Matrix4x4f m = projection;
        device().CalculateDeviceProjectionMatrix(m, c.openGLCoordinates, c.invertY);
        if (c.openGLCoordinates)
        {
            // For OpenGL coordinates the matrix must come back bit for bit, even though this case
            // also asks for a flipped y.
            EXPECT_EQ(std::memcmp(&m, &projection, sizeof(m)), 0);
            continue;
        }
        for (int column = 0; column < 4; ++column)
        {
            EXPECT_EQ(m.Get(0, column), projection.Get(0, column));
            EXPECT_EQ(m.Get(1, column),
                      c.invertY ? -projection.Get(1, column) : projection.Get(1, column));
            // Clip depth goes from the range -w to w to the range 0 to w by taking half of z plus
            // half of w. For w = 2, a depth of -2 becomes 0 and a depth of 2 becomes 2, which
            // after the division gives 0 and 1.
            EXPECT_EQ(m.Get(2, column),
                      projection.Get(2, column) * 0.5F + projection.Get(3, column) * 0.5F);
            EXPECT_EQ(m.Get(3, column), projection.Get(3, column));
        }
        // A point on the near plane lands at clip depth 0, one on the far plane at 1.
        const Vector4f nearPoint(0.0F, 0.0F, -0.3F, 1.0F);
        // With x and y at 0, only the third and fourth columns contribute, so two products replace
        // a full transform. The camera looks along negative z, hence the near plane at -0.3 and
        // the far plane at -100.
        const float nearZ = m.Get(2, 2) * nearPoint.z + m.Get(2, 3);
        const float nearW = m.Get(3, 2) * nearPoint.z + m.Get(3, 3);
        EXPECT_NEAR(nearZ / nearW, 0.0F, 1e-5F);
        const float farZ = m.Get(2, 2) * -100.0F + m.Get(2, 3);
        const float farW = m.Get(3, 2) * -100.0F + m.Get(3, 3);
        EXPECT_NEAR(farZ / farW, 1.0F, 1e-5F);
    }
}
} // namespace
