/*
 * These tests build programs and their variants by hand, without loading a shader, and check how
 * they behave on a device that refuses GPU programs. They cover how a program drops variants it
 * cannot use, how a variant keeps its parameters per fog mode, and how its texture parameters
 * decide which vertex channels are needed. The last of these combines the parameters of a variant
 * with the texture settings in a property sheet.
 */
#include "External/shadeform/Library/intchannels.h"
#include "External/shadeform/Library/program.h"
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadererrors.h"
#include "External/shadeform/Library/texenv.h"
#include "Tests/External/shadeform/Library/ShadeFormTestSupport.h"

#include <set>

using ShadeForm::ChannelAssigns;
using ShadeForm::FastPropertyName;
using ShadeForm::Program;
using ShadeForm::PropertySheet;
using ShadeForm::SubProgram;
using ShadeForm::TexEnv;

namespace
{
class ShaderProgramTest : public ShadeFormDeviceTest
{
};

TEST_F(ShaderProgramTest, EveryProgramIsUnusableOnThisDevice)
{
    ShaderErrors errors;
    Program* offeredNothing = new Program(2);
    offeredNothing->AddSubProgram(nullptr, ShaderKeywordSet());
    EXPECT_FALSE(offeredNothing->IsSupported()) << "a program without variants cannot run";
    offeredNothing->Release();

    Program* refused = new Program(2);
    // The program takes over this variant when it is added, so the GPU program is checked first
    // and the pointer must not be used after the support check.
    SubProgram* variant = new SubProgram("!!ARBvp1.0\nEND", errors);
    EXPECT_EQ(variant->GetGpuProgram(), nullptr);
    refused->AddSubProgram(variant, ShaderKeywordSet());
    EXPECT_FALSE(refused->IsSupported());
    EXPECT_EQ(refused->GetSubProgramCount(), 0) << "the refused variant is destroyed";
    ChannelAssigns channels;
    // No variant is left to contribute, so both the channel mask and the shadow flag keep their
    // empty values.
    refused->CollectChannelsAndShadows(channels);
    EXPECT_FALSE(refused->GetSupportsShadows());
    EXPECT_EQ(channels.GetTargetMap(), 0u);
    refused->Release();
    EXPECT_FALSE(errors.HasErrors()) << "a known program kind is refused without an error";
    // No expectation follows; the check is that destroying a null sub-program returns normally.
    GetGfxDevice().DestroySubProgram(nullptr);
}

TEST_F(ShaderProgramTest, PerFogModeParametersAreFourSetsOrOneShared)
{
    ShaderErrors errors;
    SubProgram variant("!!GLES", errors);
    const FogMode modes[] = {kFogDisabled, kFogLinear, kFogExp, kFogExp2};
    // Addresses are compared, not contents: while the per-mode setting is off, each fog mode
    // refers to the same parameter object.
    for (FogMode mode : modes)
        EXPECT_EQ(&variant.GetParams(mode), &variant.GetParams(kFogDisabled));
    variant.SetPerFogModeParamsEnabled(true);
    // A set of pointers drops duplicates, so a size of four means that no two modes share an
    // object.
    std::set<const GpuProgramParameters*> sets;
    for (FogMode mode : modes)
        sets.insert(&variant.GetParams(mode));
    EXPECT_EQ(sets.size(), 4u);
    // Separate addresses should also mean separate contents, so a parameter added for one mode
    // must not show up in another.
    variant.GetParams(kFogExp).AddVectorParam(0, 4, "_Color");
    EXPECT_TRUE(variant.GetParams(kFogLinear).GetValueParams().empty());
    variant.SetPerFogModeParamsEnabled(false);
    for (FogMode mode : modes)
        EXPECT_EQ(&variant.GetParams(mode), &variant.GetParams(kFogDisabled));
}

TEST_F(ShaderProgramTest, FragmentChannelsFollowEachTexturesCoordinateGeneration)
{
    PropertySheet* sheet = new PropertySheet();
    struct TextureCase
    {
        const char* name;
        TexGenMode texGen;
    };
    // The row number doubles as the texture index, so _Object in row 2 is checked through
    // kVertexCompTexCoord2. The last row is deliberately left out of the sheet by the i < 5 test
    // below.
    const TextureCase textures[] = {{"_Plain", kTexGenNone},      {"_Sphere", kTexGenSphereMap},
                                    {"_Object", kTexGenObject},   {"_Eye", kTexGenEyeLinear},
                                    {"_Cube", kTexGenCubeNormal}, {"_Undeclared", kTexGenNone}};
    ShaderErrors errors;
    SubProgram variant("!!GLES", errors);
    for (int i = 0; i < 6; ++i)
    {
        const FastPropertyName name(textures[i].name);
        if (i < 5)
            sheet->InitTextureProperty(name,
                                       new TexEnv(kTexDimension2D, textures[i].texGen,
                                                  FastPropertyName(), FastPropertyName()),
                                       nullptr);
        variant.GetParams(kFogDisabled).AddTextureParam(i, textures[i].name, kTexDimension2D);
    }
    // More textures than there are vertex inputs bind nothing past the last input.
    for (int i = 6; i < 30; ++i)
        variant.GetParams(kFogDisabled).AddTextureParam(i, "_Plain", kTexDimension2D);

    ChannelAssigns channels;
    // Fog mode parameters were not split, so the set filled through kFogDisabled is the only one
    // this variant has.
    variant.CollectFragmentChannels(channels, sheet);
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompTexCoord0), kShaderChannelTexCoord0);
    // Nothing binds normals by name; the request comes from the textures whose coordinates are
    // generated from them.
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompNormal), kShaderChannelNormal);
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompTexCoord1), kShaderChannelNone);
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompTexCoord2), kShaderChannelNone);
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompTexCoord3), kShaderChannelTexCoord0);
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompTexCoord5), kShaderChannelTexCoord0)
        << "a texture no sheet declares reads its coordinates";
    // The 30 textures outnumber the inputs, so the last input must still be filled while the
    // remaining textures are ignored.
    EXPECT_EQ(channels.GetSourceForTarget(static_cast<VertexComponent>(kVertexCompCount - 1)),
              kShaderChannelTexCoord0);
    sheet->Release();
}
} // namespace
