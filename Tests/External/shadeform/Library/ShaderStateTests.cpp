/*
 * Checks which shader states the device accepts and what reaches GL when one is applied. A shader
 * state gathers blend, depth and raster objects made by the device, GPU programs, and values that
 * may refer to a property sheet. The support tests change the global capability flags, so the
 * fixture saves and restores them. The application tests read GL state back or look at the
 * recorded sequence of GL calls.
 */
#include "External/shadeform/Library/intchannels.h"
#include "External/shadeform/Library/program.h"
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadererrors.h"
#include "External/shadeform/Library/shaderstate.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/External/shadeform/Library/ShadeFormTestSupport.h"
#include "Tests/Support/Runtime/GLCallCounter.h"

#include <GLES/gl.h>
#include <algorithm>
#include <iterator>
#include <string>

using ShadeForm::ChannelAssigns;
using ShadeForm::FastPropertyName;
using ShadeForm::Program;
using ShadeForm::PropertySheet;
using ShadeForm::ShaderState;

namespace
{
// Colour factors come first, then the alpha ones. Both operations default to 0, so callers pass
// them just when a blend operation is under test.
GfxBlendState Blend(int src, int dst, int srcAlpha, int dstAlpha, int op = 0, int opAlpha = 0)
{
    GfxBlendState state;
    state.srcBlend = src;
    state.dstBlend = dst;
    state.srcBlendAlpha = srcAlpha;
    state.dstBlendAlpha = dstAlpha;
    state.blendOp = op;
    state.blendOpAlpha = opAlpha;
    return state;
}

// A program that counts its destructions.
class CountedProgram : public Program
{
public:
    // The counter stays the caller's and must outlive the program, since the destructor writes
    // through this pointer.
    explicit CountedProgram(int* destroyed)
        : Program(1)
        , m_Destroyed(destroyed)
    {
    }
    ~CountedProgram() override { ++*m_Destroyed; }

private:
    int* m_Destroyed;
};

// The capabilities are global, so they are copied once the base set-up is done and put back before
// the base tear-down runs. Tests may then change any flag freely.
class ShaderStateTest : public ShadeFormDeviceTest
{
protected:
    void SetUp() override
    {
        ShadeFormDeviceTest::SetUp();
        saved = gGraphicsCaps;
    }
    void TearDown() override
    {
        gGraphicsCaps = saved;
        ShadeFormDeviceTest::TearDown();
    }

    GraphicsCaps saved;
};

TEST_F(ShaderStateTest, BlendStatesNeedTheCapabilitiesTheyUse)
{
    struct Case
    {
        const char* name;
        GfxBlendState blend;
        bool bothColorFactors;
        bool separateAlpha;
        bool operations;
        bool supported;
    };
    const int one = kBlendOne, zero = kBlendZero;
    // Colour factors are refused by the side they are used on: source colour as the source factor
    // or destination colour as the destination factor needs the capability, while the two swapped
    // round do not. Alpha factors or an alpha operation that differ from the colour ones need
    // separate alpha, so operation 0 with alpha operation 1 is refused even where blend operations
    // exist.
    const Case cases[] = {
        {"one zero", Blend(one, zero, one, zero), false, false, false, true},
        {"alpha blending",
         Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kBlendSrcAlpha, kBlendOneMinusSrcAlpha),
         false, false, false, true},
        {"source colour as source", Blend(kBlendSrcColor, zero, kBlendSrcColor, zero), false, false,
         false, false},
        {"one minus source colour as source",
         Blend(kBlendOneMinusSrcColor, zero, kBlendOneMinusSrcColor, zero), false, false, false,
         false},
        {"destination colour as destination", Blend(one, kBlendDstColor, one, kBlendDstColor),
         false, false, false, false},
        {"one minus destination colour as destination",
         Blend(one, kBlendOneMinusDstColor, one, kBlendOneMinusDstColor), false, false, false,
         false},
        {"colour factors with the capability",
         Blend(kBlendSrcColor, kBlendDstColor, kBlendSrcColor, kBlendDstColor), true, false, false,
         true},
        {"colour factors where GL ES takes them",
         Blend(kBlendDstColor, kBlendSrcColor, kBlendDstColor, kBlendSrcColor), false, false, false,
         true},
        {"separate alpha factors", Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, one, zero), false,
         false, false, false},
        {"separate alpha factors with the capability",
         Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, one, zero), false, true, false, true},
        {"a separate alpha operation", Blend(one, one, one, one, 0, 1), false, false, true, false},
        {"an operation", Blend(one, one, one, one, 1, 1), false, false, false, false},
        {"an operation with the capability", Blend(one, one, one, one, 1, 1), false, false, true,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All three flags are written for each row, so nothing carries over from the row before.
        gGraphicsCaps.hasBothColorBlendFactors = c.bothColorFactors;
        gGraphicsCaps.hasSeparateAlphaBlend = c.separateAlpha;
        gGraphicsCaps.hasBlendOperations = c.operations;
        ShaderState state;
        state.m_BlendState = device().CreateBlendState(c.blend);
        EXPECT_EQ(state.IsShaderStateSupported(), c.supported);
    }
    // With no blend state there are no factors or operations to check, so the flags left by the
    // last row do not matter.
    ShaderState withoutBlend;
    EXPECT_TRUE(withoutBlend.IsShaderStateSupported());
}

TEST_F(ShaderStateTest, AnUnusableProgramIsNotKeptAndMakesTheStateUnsupported)
{
    // Declared outside the block so that it can still be read after the state has been destroyed.
    int destroyed = 0;
    {
        ShaderState state;
        ChannelAssigns channels;
        // A null program means that none was given, which is different from one that cannot run:
        // the state stays supported.
        state.SetProgram(ShadeForm::kShaderVertex, nullptr, channels);
        EXPECT_FALSE(state.HasUnsupportedProgram());
        EXPECT_TRUE(state.IsShaderStateSupported());

        // Offered no variant the device can run, as every program on this device.
        CountedProgram* program = new CountedProgram(&destroyed);
        ShaderErrors errors;
        program->AddSubProgram(new ShadeForm::SubProgram("!!GLES\nvoid main() {}", errors),
                               ShaderKeywordSet());
        EXPECT_FALSE(program->IsSupported());
        state.SetProgram(ShadeForm::kShaderVertex, program, channels);
        EXPECT_TRUE(state.HasUnsupportedProgram());
        EXPECT_FALSE(state.IsShaderStateSupported());
        EXPECT_EQ(state.GetProgram(ShadeForm::kShaderVertex), nullptr);
        // The count is still the single reference made by new, so the refused program was not
        // retained and remains the caller's to release.
        EXPECT_EQ(program->GetRefCount(), 1);
        // A refused program must not leave its channels behind in the caller's assignments either.
        EXPECT_EQ(channels.GetTargetMap(), 0u);
        EXPECT_FALSE(state.GetSupportsFullForwardShadows());
        program->Release();
        EXPECT_EQ(destroyed, 1) << "the conversion's release is the only one";
    }
    // The state's destructor has run by now, after the program was already gone, so a release from
    // it would have been one too many.
    EXPECT_EQ(destroyed, 1) << "the state releases nothing it did not keep";
}

TEST_F(ShaderStateTest, AppliedStatesReachTheDeviceWithTheirReferenceResolved)
{
    PropertySheet* sheet = new PropertySheet();
    const FastPropertyName cutoff("_Cutoff");
    sheet->SetFloat(cutoff, 0.25F);
    GfxBlendState alphaTested = Blend(kBlendOne, kBlendZero, kBlendOne, kBlendZero);
    // The comparison function lives in the blend state and the reference value in the shader
    // state, but GL takes both in one glAlphaFunc call.
    alphaTested.alphaTest = kFuncGreater;
    GfxDepthState depth;
    depth.depthFunc = kFuncLEqual;
    GfxRasterState raster;
    raster.cullMode = kCullOff;

    ShaderState state;
    state.m_BlendState = device().CreateBlendState(alphaTested);
    state.m_DepthState = device().CreateDepthState(depth);
    state.m_RasterState = device().CreateRasterState(raster);
    // Stored as a name, so the 0.25 read back from GL below can only have come from the sheet
    // handed to ApplyShaderState.
    state.m_AlphaRef.SetVar(cutoff);
    state.ApplyShaderState(sheet);

    EXPECT_EQ(device().GetCurrentBlendState(), state.m_BlendState);
    EXPECT_EQ(device().GetCurrentDepthState(), state.m_DepthState);
    EXPECT_EQ(device().GetCurrentRasterState(), state.m_RasterState);
    GLfloat reference = 0.0F;
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    EXPECT_FLOAT_EQ(reference, 0.25F);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_FALSE);
    sheet->Release();
}

TEST_F(ShaderStateTest, ApplicationOrderFogLightingMaterialColourThenStates)
{
    GfxBlendState alphaTested = Blend(kBlendOne, kBlendZero, kBlendOne, kBlendZero);
    alphaTested.alphaTest = kFuncGreater;
    // States no other test makes: the device keeps its current state objects across tests.
    GfxDepthState depth;
    depth.depthFunc = kFuncGEqual;
    GfxRasterState raster;
    raster.cullMode = kCullBack;
    // A non-zero bias gives the raster state a glPolygonOffset call, which marks its place in the
    // sequence checked below.
    raster.depthBias = 1;

    ShaderState state;
    state.m_BlendState = device().CreateBlendState(alphaTested);
    state.m_DepthState = device().CreateDepthState(depth);
    state.m_RasterState = device().CreateRasterState(raster);
    state.m_AlphaRef.SetVal(0.5F);
    state.m_Lighting = true;
    state.m_Shininess.SetVal(0.5F);
    state.m_Diffuse.Set(1.0F, 0.0F, 0.0F, 1.0F);
    state.m_Color.Set(0.0F, 1.0F, 0.0F, 1.0F);
    // The value -1 defers to the global fog mode, set on the next line, which is why GL_EXP is
    // expected afterwards.
    state.m_FogMode = -1;
    ShadeForm::g_GlobalFogMode = kFogExp;
    {
        GLCallCounter calls;
        // No sheet is needed because the values set above are all constants.
        state.ApplyShaderState(nullptr);
        const std::vector<const char*>& sequence = calls.Calls();
        // Gives the index of the first call with that name, or the length of the sequence if there
        // was none. The names are compared as strings because equal names need not share a
        // pointer.
        const auto first = [&](const char* name)
        {
            return std::find_if(sequence.begin(), sequence.end(),
                                [&](const char* call) { return std::string(call) == name; }) -
                   sequence.begin();
        };
        const char* const order[] = {"glFogx",      "glMaterialfv", "glMaterialf",    "glColor4f",
                                     "glAlphaFunc", "glDepthFunc",  "glPolygonOffset"};
        for (size_t i = 0; i < std::size(order); ++i)
        {
            SCOPED_TRACE(order[i]);
            // Without this check a call that was never made would have the length as its index and
            // would pass as coming last.
            ASSERT_LT(first(order[i]), static_cast<ptrdiff_t>(sequence.size())) << calls.Summary();
            if (i > 0)
            {
                // Comparing neighbours is enough, as the whole order follows from the pairs. Only
                // first occurrences count, so a repeated call later on does not matter.
                EXPECT_LT(first(order[i - 1]), first(order[i])) << calls.Summary();
            }
        }
    }
    GLint fogMode = 0;
    glGetIntegerv(GL_FOG_MODE, &fogMode);
    EXPECT_EQ(fogMode, GL_EXP) << "the global fog mode";
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));

    // Unlit and without fog: fog is switched off and no material is sent.
    state.m_Lighting = false;
    state.m_FogMode = kFogDisabled;
    // Made after the first application, so the material calls sent while lighting was on are not
    // counted.
    GLCallCounter calls;
    state.ApplyShaderState(nullptr);
    EXPECT_EQ(calls.Count("glMaterialfv") + calls.Count("glMaterialf"), 0) << calls.Summary();
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    // The fog mode is a global that other states read, so it is switched off again.
    ShadeForm::g_GlobalFogMode = kFogDisabled;
}
} // namespace
