/*
 * Follows the shader language through start-up, a repeated start-up, shut-down and a second start.
 * It uses no fixture, because the test itself must decide when the library starts and stops.
 */
#include "External/shadeform/Library/fastpropertyname.h"
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "External/shadeform/Library/shadertags.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/Shaders/ShadeFormRuntime.h"

#include <gtest/gtest.h>
#include <limits>

using namespace ShadeForm;

namespace
{
TEST(ShadeFormLibraryTest, StartUpMakesTheGlobalsOnceAndShutDownFreesThem)
{
    EXPECT_EQ(g_GlobalMaximumShaderLOD, std::numeric_limits<int>::max());
    EXPECT_EQ(g_GlobalFogMode, kFogDisabled);
    InitShadeForm();
    PropertySheet* global = g_GlobalProperties;
    ASSERT_NE(global, nullptr);
    for (int dimension = 0; dimension < kTexDimensionCount; ++dimension)
    {
        ASSERT_NE(g_DefaultTexEnvs[dimension], nullptr);
        EXPECT_EQ(g_DefaultTexEnvs[dimension]->GetTextureDimension(), dimension);
        EXPECT_EQ(g_DefaultTexEnvs[dimension]->GetDeclaredDimension(), dimension);
        EXPECT_EQ(g_DefaultTexEnvs[dimension]->GetTextureID(), 0);
    }
    // A value other than the default shows whether the second start-up would reset it.
    g_GlobalMaximumShaderLOD = 300;
    InitShadeForm();
    EXPECT_EQ(g_GlobalProperties, global) << "a second start-up changes nothing";
    EXPECT_EQ(g_GlobalMaximumShaderLOD, 300);

    // This name outlives the table it was interned into, and must then read as a placeholder, not
    // reach freed text.
    const FastPropertyName name("_Interned");
    GetShaderTagID("Queue");
    CleanupShaders();
    EXPECT_EQ(g_GlobalProperties, nullptr);
    EXPECT_EQ(g_DefaultTexEnvs[kTexDimension2D], nullptr);
    EXPECT_STREQ(name.GetName(), "<noninit>");
    EXPECT_EQ(GetShaderTagName(0), "<unknown tag>");

    InitShadeForm();
    EXPECT_NE(g_GlobalProperties, nullptr) << "the library starts again after its shut-down";
    // A real restart, unlike the repeated one, puts the limit of 300 back to the maximum.
    EXPECT_EQ(g_GlobalMaximumShaderLOD, std::numeric_limits<int>::max());
    CleanupShadeForm();
}
} // namespace
