/*
 * Checks the link between shader parameter names and indices, the values those indices start with,
 * and the record of where a program expects its internal matrices. Names are looked up through one
 * predicate per table, which returns whether the name is known and writes the index through an
 * optional pointer; the getters go the other way, from index to name. The name tables are reached
 * through free functions and shared by the tests, so the test that cleans them up leaves them
 * built again. The closing test uses a headless device to see a setter's value arrive in the
 * device's own parameter values.
 */
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{
TEST(BuiltinShaderParamsTest, EachLookUpFindsItsNamesAndSynonymsExactly)
{
    typedef std::function<bool(const char*, int*)> LookUp;
    // The index is compared only when found is true; for a miss the 0 in the table is a filler.
    struct Case
    {
        const char* name;
        LookUp lookUp;
        bool found;
        int index;
    };
    const LookUp vectors = IsVectorBuiltinParam;
    const LookUp matrices = IsMatrixBuiltinParam;
    const LookUp texEnvs = IsTexEnvBuiltinParam;
    const LookUp internals = IsMatrixInternalParam;
    // Several names may lead to one index: glstate_light2_attenuation gives 14, whose table
    // spelling is vektu_LightAtten2. The misses differ by case, by an added character or by table,
    // since _World2Shadow is a matrix and no vector. glstate_matrix_mvp is found among the
    // internal matrices but not among the matrix properties, so the two sets must stay apart.
    const Case cases[] = {
        {"vektu_LightColor0", vectors, true, 0},
        {"glstate_light2_attenuation", vectors, true, 14},
        {"glstate_light3_position", vectors, true, 7},
        {"glstate_light1_diffuse", vectors, true, 1},
        {"_Time", vectors, true, 48},
        {"vektu_RandomRotation16_TexelSize", vectors, true, 78},
        {"_time", vectors, false, 0},
        {"_Time2", vectors, false, 0},
        {"_World2Shadow", vectors, false, 0},
        {"vektu_World2Shadow0", matrices, true, 2},
        {"vektu_World2Shadow", matrices, true, 2},
        {"vektu_World2Shadow3", matrices, true, 5},
        {"_LightMatrix0", matrices, true, 11},
        {"glstate_matrix_mvp", matrices, false, 0},
        {"white", texEnvs, true, 0},
        {"grey", texEnvs, true, 4},
        {"vektu_RandomRotation16", texEnvs, true, 13},
        {"White", texEnvs, false, 0},
        {"glstate_matrix_mvp", internals, true, 0},
        {"glstate_matrix_invtrans_modelview0", internals, true, 6},
        {"glstate_matrix_texture7", internals, true, 14},
        {"glstate_matrix_texture8", internals, false, 0},
        {"", vectors, false, 0},
        {nullptr, texEnvs, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name != nullptr ? c.name : "null");
        // No row expects -7, so a look-up that wrote anything on a miss, even 0, would show up
        // below.
        int index = -7;
        EXPECT_EQ(c.lookUp(c.name, &index), c.found);
        EXPECT_EQ(index, c.found ? c.index : -7) << "a miss leaves the index alone";
        EXPECT_EQ(c.lookUp(c.name, nullptr), c.found) << "the index may be null";
    }
}

TEST(BuiltinShaderParamsTest, NamesAtAnIndexAreTheTableSpellings)
{
    EXPECT_STREQ(GetBuiltinVectorParamName(kShaderVecVektuLightPosition0), "vektu_LightPosition0");
    EXPECT_STREQ(GetBuiltinVectorParamName(14), "vektu_LightAtten2");
    EXPECT_STREQ(GetBuiltinVectorParamName(kShaderVecCount - 1),
                 "vektu_RandomRotation16_TexelSize");
    // Index 2 is also what vektu_World2Shadow and vektu_World2Shadow0 look up to, so a name does
    // not always come back in the spelling it was looked up with.
    EXPECT_STREQ(GetBuiltinMatrixParamName(2), "_World2Shadow");
    EXPECT_STREQ(GetBuiltinTexEnvParamName(kShaderTexEnvBump), "bump");
    // These are the nearest indices beyond either end of the table, where the getter must answer
    // null instead of reading past it.
    for (int outside : {-1, static_cast<int>(kShaderVecCount)})
        EXPECT_EQ(GetBuiltinVectorParamName(outside), nullptr) << outside;
    EXPECT_EQ(GetBuiltinMatrixParamName(kShaderMatCount), nullptr);
    EXPECT_EQ(GetBuiltinTexEnvParamName(kShaderTexEnvCount), nullptr);
    // The round trip fails if two entries share a spelling or if the look-up order and the table
    // order drift apart, as after a new entry is put in one place only.
    for (int i = 0; i < kShaderVecCount; ++i)
    {
        int index = -1;
        EXPECT_TRUE(IsVectorBuiltinParam(GetBuiltinVectorParamName(i), &index));
        EXPECT_EQ(index, i);
    }
}

TEST(BuiltinShaderParamsTest, TheLookUpsAreBuiltAgainAfterTheirCleanup)
{
    CleanupBuiltinShaderParamNames();
    // No initialisation comes between the cleanup and this look-up, so the look-up has to build
    // its table itself.
    EXPECT_TRUE(IsTexEnvBuiltinParam("lightmap", nullptr));
    InitializeBuiltinShaderParamNames();
    // The second call in a row meets tables that already exist and must leave them usable.
    InitializeBuiltinShaderParamNames();
    EXPECT_TRUE(IsMatrixBuiltinParam("_Projector", nullptr));
}

TEST(BuiltinShaderParamsTest, ValuesStartZeroExceptTheLightPositions)
{
    std::unique_ptr<BuiltinShaderParamValues> values(new BuiltinShaderParamValues());
    for (int i = 0; i < kShaderVecCount; ++i)
    {
        // The range test relies on the four light position enumerators lying next to each other in
        // ascending order.
        const bool lightPosition =
            i >= kShaderVecVektuLightPosition0 && i <= kShaderVecVektuLightPosition3;
        EXPECT_EQ(values->GetVectorParam(static_cast<BuiltinShaderVectorParam>(i)),
                  lightPosition ? Vector4f(1.0F, 0.0F, 0.0F, 0.0F) : Vector4f())
            << GetBuiltinVectorParamName(i);
    }
    for (int i = 0; i < kShaderMatCount; ++i)
    {
        const Matrix4x4f& matrix = values->GetMatrixParam(static_cast<BuiltinShaderMatrixParam>(i));
        for (int element = 0; element < 16; ++element)
            EXPECT_EQ(matrix[element], 0.0F) << GetBuiltinMatrixParamName(i);
    }
    for (int i = 0; i < kShaderTexEnvCount; ++i)
    {
        const ShadeForm::TexEnv& texEnv =
            values->GetTexEnvParam(static_cast<BuiltinShaderTexEnvParam>(i));
        EXPECT_EQ(texEnv.GetTextureID(), 0);
        EXPECT_EQ(texEnv.GetDeclaredDimension(), kTexDimensionAny);
        EXPECT_TRUE(texEnv.IsIdentityMatrix());
    }
}

TEST(BuiltinShaderParamsTest, InternalMatricesRecordWhereAProgramExpectsThem)
{
    BuiltinShaderParamIndices indices;
    // A gpuIndex of -1 means that the program does not use the matrix, which keeps it distinct
    // from a real index 0.
    for (int i = 0; i < kShaderInternalMatCount; ++i)
        EXPECT_EQ(indices.GetMatrixIndex(static_cast<BuiltinShaderInternalMatrixParam>(i)).gpuIndex,
                  -1);
    // The arguments after the name are the index, the row count and the column count; 4 by 3 is
    // used so that swapped dimensions would be noticed.
    EXPECT_TRUE(indices.CheckMatrixParam("glstate_matrix_projection", 8, 4, 3));
    const BuiltinShaderParamIndex& projection =
        indices.GetMatrixIndex(kShaderInternalMatGLStateMatrixProjection);
    EXPECT_EQ(projection.gpuIndex, 8);
    EXPECT_EQ(projection.rows, 4);
    EXPECT_EQ(projection.columns, 3);
    EXPECT_FALSE(indices.CheckMatrixParam("_WorldToCamera", 9, 4, 4))
        << "a built-in matrix property is no internal matrix";
    // Neither the accepted projection matrix nor the refused name may touch the entry of another
    // matrix.
    EXPECT_EQ(indices.GetMatrixIndex(kShaderInternalMatGLStateMatrixMvp).gpuIndex, -1);
}

class BuiltinShaderParamsDeviceTest : public HeadlessGfxDeviceTest
{
};

TEST_F(BuiltinShaderParamsDeviceTest, TheInverseScaleIsTheLastComponentOfTheScaleVector)
{
    device().SetInverseScale(0.5F);
    EXPECT_EQ(device().GetBuiltinParamValues().GetVectorParam(kShaderVecVektuScale),
              Vector4f(0.0F, 0.0F, 0.0F, 0.5F));
    // The second value must replace the first, so w goes from 0.5 to 1.
    device().SetInverseScale(1.0F);
    EXPECT_EQ(device().GetBuiltinParamValues().GetVectorParam(kShaderVecVektuScale).w, 1.0F);
}
} // namespace
