/*
 * Checks the table that says which mesh channel feeds which vertex input. Bind, Unbind and
 * MergeWith change it, and the tests then read back the source of an input, the bit maps of bound
 * inputs and of sources, and whether the wiring is direct. The look-up of channels by name is
 * checked on its own.
 */
#include "External/shadeform/Library/intchannels.h"

#include <gtest/gtest.h>

using ShadeForm::ChannelAssigns;
using ShadeForm::GetShaderChannelFromName;

namespace
{
// The maps have one bit per enum value, so an expected map is the OR of the bits of its members.
uint32_t Bit(int index)
{
    return 1u << index;
}

TEST(ChannelAssignsTest, DirectWiringHoldsWhileEveryBoundInputHasItsNaturalChannel)
{
    ChannelAssigns channels;
    EXPECT_TRUE(channels.IsDirectlyWired());
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    EXPECT_TRUE(channels.IsDirectlyWired());
    // A single crossed binding, channel 0 into input 1, is enough to end direct wiring for the
    // whole table.
    channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord1);
    EXPECT_FALSE(channels.IsDirectlyWired());
    EXPECT_EQ(channels.GetTargetMap(),
              Bit(kVertexCompVertex) | Bit(kVertexCompColor) | Bit(kVertexCompTexCoord1));

    // Removing the one crossed input makes the wiring direct again, so it has to be judged anew
    // from the inputs that remain.
    channels.Unbind(kVertexCompTexCoord1);
    EXPECT_TRUE(channels.IsDirectlyWired());
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompTexCoord1), kShaderChannelNone);
    EXPECT_EQ(channels.GetTargetMap(), Bit(kVertexCompVertex) | Bit(kVertexCompColor));
    EXPECT_EQ(channels.GetSourceMap(),
              Bit(kShaderChannelVertex) | Bit(kShaderChannelColor) | Bit(kShaderChannelTexCoord0))
        << "unbinding leaves the channel among the sources";

    channels.Bind(kShaderChannelNormal, kVertexCompTexCoord0);
    channels.Unbind(kVertexCompColor);
    EXPECT_FALSE(channels.IsDirectlyWired()) << "another bound input is still crossed";
}

TEST(ChannelAssignsTest, MergingBindsEveryInputTheOtherHas)
{
    ChannelAssigns pass;
    pass.Bind(kShaderChannelVertex, kVertexCompVertex);
    pass.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    ChannelAssigns program;
    program.Bind(kShaderChannelTangent, kVertexCompTexCoord2);
    // Both tables bind this input, which makes it the conflict that the merge has to settle.
    program.Bind(kShaderChannelTexCoord1, kVertexCompTexCoord0);

    pass.MergeWith(program);
    EXPECT_EQ(pass.GetTargetMap(),
              Bit(kVertexCompVertex) | Bit(kVertexCompTexCoord0) | Bit(kVertexCompTexCoord2));
    EXPECT_EQ(pass.GetSourceForTarget(kVertexCompTexCoord0), kShaderChannelTexCoord1)
        << "the other's channel replaces this one's";
    EXPECT_EQ(pass.GetSourceForTarget(kVertexCompTexCoord2), kShaderChannelTangent);
    // TexCoord0 remains a source although its input now reads TexCoord1. The source map can
    // therefore name channels that no input uses.
    EXPECT_EQ(pass.GetSourceMap(), Bit(kShaderChannelVertex) | Bit(kShaderChannelTexCoord0) |
                                       Bit(kShaderChannelTexCoord1) | Bit(kShaderChannelTangent));
    EXPECT_FALSE(pass.IsDirectlyWired());

    ChannelAssigns empty;
    empty.MergeWith(ChannelAssigns());
    EXPECT_EQ(empty.GetTargetMap(), 0u);
    EXPECT_TRUE(empty.IsDirectlyWired());
}

TEST(ChannelAssignsTest, ChannelNamesMatchWithoutCase)
{
    struct Case
    {
        const char* name;
        ShaderChannel channel;
    };
    // A bare "texcoord" means channel 0. Unknown, empty and null names give kShaderChannelNone, so
    // callers need no check beforehand.
    const Case cases[] = {
        {"texcoord1", kShaderChannelTexCoord1}, {"TexCoord1", kShaderChannelTexCoord1},
        {"TEXCOORD", kShaderChannelTexCoord0},  {"vertex", kShaderChannelVertex},
        {"Normal", kShaderChannelNormal},       {"color", kShaderChannelColor},
        {"tangent", kShaderChannelTangent},     {"TEXCOORD2", kShaderChannelNone},
        {"colour", kShaderChannelNone},         {"", kShaderChannelNone},
        {nullptr, kShaderChannelNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetShaderChannelFromName(c.name), c.channel) << (c.name ? c.name : "null");
}
} // namespace
