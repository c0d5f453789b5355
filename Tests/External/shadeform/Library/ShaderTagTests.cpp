/*
 * Checks the table that maps shader tag names to ids and back: ids count up from 0 in order of
 * first use, case is ignored, and the shut-down empties the table. The exact ids expected rely on
 * each test starting with an empty table.
 */
#include "External/shadeform/Library/shadertags.h"
#include "Tests/External/shadeform/Library/ShadeFormTestSupport.h"

using ShadeForm::GetShaderTagID;
using ShadeForm::GetShaderTagName;

namespace
{
class ShaderTagTest : public ShadeFormTest
{
};

TEST_F(ShaderTagTest, TagsMatchWithoutCaseAndKeepTheirFirstSpelling)
{
    const int queue = GetShaderTagID("Queue");
    const int renderType = GetShaderTagID("RenderType");
    EXPECT_EQ(queue, 0);
    EXPECT_EQ(renderType, 1);
    for (const char* spelling : {"queue", "QUEUE", "qUeUe"})
        EXPECT_EQ(GetShaderTagID(spelling), queue) << spelling;
    EXPECT_EQ(GetShaderTagName(queue), "Queue");
    EXPECT_EQ(GetShaderTagName(renderType), "RenderType");
    EXPECT_EQ(GetShaderTagID("LightMode"), 2) << "matching a known tag takes no id";
    EXPECT_NE(GetShaderTagID("Queue2"), queue);
}

TEST_F(ShaderTagTest, UnknownIdsAndTheShutDown)
{
    EXPECT_EQ(GetShaderTagName(0), "<unknown tag>");
    EXPECT_EQ(GetShaderTagName(-1), "<unknown tag>");
    GetShaderTagID("Queue");
    GetShaderTagID("LightMode");
    ShadeForm::CleanupShadeForm();
    EXPECT_EQ(GetShaderTagName(0), "<unknown tag>");
    // The tag had id 1 before the shut-down, so 0 shows a new entry rather than a surviving one.
    EXPECT_EQ(GetShaderTagID("LightMode"), 0) << "ids start again after the shut-down";
}
} // namespace
