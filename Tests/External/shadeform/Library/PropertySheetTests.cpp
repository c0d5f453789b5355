/*
 * Checks how a property sheet stores floats, vectors, matrices, colour marks and texture
 * properties under interned names. Creating a texture property also ties it to a scale-and-offset
 * vector and a texel-size vector, which it reaches through pointers, so several tests compare
 * addresses and not just values. The placement also lives in the texture environment, and the
 * tests follow where the two copies agree and where they part. Copying, blending two sheets and
 * the memory estimate are covered last.
 */
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/texenv.h"
#include "Tests/External/shadeform/Library/ShadeFormTestSupport.h"

using ShadeForm::FastPropertyName;
using ShadeForm::PropertySheet;
using ShadeForm::TexEnv;

namespace
{
// x and y hold the scale, z and w the offset, so the default leaves coordinates unchanged: u * 1 +
// 0.
const Vector4f kScaleOffsetDefault(1.0F, 1.0F, 0.0F, 0.0F);
const Vector4f kTexelSizeDefault(1.0F, 1.0F, 1.0F, 1.0F);

class PropertySheetTest : public ShadeFormDeviceTest
{
protected:
    void SetUp() override
    {
        // The base starts the shader language first, because the names below are interned into the
        // table it makes.
        ShadeFormDeviceTest::SetUp();
        sheet = new PropertySheet();
        mainTex = FastPropertyName("_MainTex");
        mainTexST = FastPropertyName("_MainTex_ST");
        mainTexTexelSize = FastPropertyName("_MainTex_TexelSize");
    }
    void TearDown() override
    {
        // The sheet is let go while the shader language is still running; the base shuts it down
        // next.
        sheet->Release();
        ShadeFormDeviceTest::TearDown();
    }

    PropertySheet* sheet = nullptr;
    FastPropertyName mainTex, mainTexST, mainTexTexelSize;
};

TEST_F(PropertySheetTest, GettersOfAbsentNamesGiveDefaultsAndInsertNothing)
{
    const FastPropertyName name("_Absent");
    EXPECT_EQ(sheet->GetFloat(name), 0.0F);
    EXPECT_EQ(sheet->GetVector(name), Vector4f(0.0F, 0.0F, 0.0F, 0.0F));
    EXPECT_EQ(sheet->GetMatrix(name), nullptr);
    EXPECT_EQ(sheet->GetTexEnv(name), nullptr);
    EXPECT_FALSE(sheet->HasProperty(name));
    // The value getters return zeros for an absent name, so the maps are checked to show that
    // asking did not create an entry.
    EXPECT_TRUE(sheet->GetFloatsMap().empty());
    EXPECT_TRUE(sheet->GetVectorMap().empty());

    // Writing one component of an absent vector creates it from zeros, so index 2 alone gives (0,
    // 0, 5, 0).
    sheet->SetVectorIndexed(name, 2, 5.0F);
    EXPECT_EQ(sheet->GetVector(name), Vector4f(0.0F, 0.0F, 5.0F, 0.0F));
    sheet->SetVectorIndexed(name, 0, 1.0F);
    // Valid indices are 0 to 3; index 4 is ignored and leaves the vector as it was.
    sheet->SetVectorIndexed(name, 4, 9.0F);
    EXPECT_EQ(sheet->GetVector(name), Vector4f(1.0F, 0.0F, 5.0F, 0.0F));
}

TEST_F(PropertySheetTest, HasPropertyCountsEveryKindButColourMarks)
{
    const FastPropertyName f("_F"), v("_V"), m("_M"), t("_T"), marked("_Marked");
    sheet->SetFloat(f, 1.0F);
    sheet->SetFloat(f, 2.0F);
    sheet->SetVector(v, Vector4f(1.0F, 2.0F, 3.0F, 4.0F));
    sheet->SetMatrix(m, Matrix4x4f::identity);
    // No texture is assigned here: the property counts as present from its creation.
    sheet->GetOrCreateTextureProperty(t);
    sheet->SetColorTag(marked);
    for (FastPropertyName name : {f, v, m, t})
        EXPECT_TRUE(sheet->HasProperty(name)) << name.GetName();
    // A colour mark is kept apart from the values, so marking a name does not make it a property,
    // and setting a vector does not mark it as a colour.
    EXPECT_FALSE(sheet->HasProperty(marked));
    EXPECT_TRUE(sheet->GetColorTag(marked));
    EXPECT_FALSE(sheet->GetColorTag(v));
    EXPECT_EQ(sheet->GetFloat(f), 2.0F) << "a setter overwrites";
    ASSERT_NE(sheet->GetMatrix(m), nullptr);
    EXPECT_TRUE(sheet->GetMatrix(m)->IsIdentity());
}

TEST_F(PropertySheetTest, ATexturePropertyHasItsCompanionVectors)
{
    const FastPropertyName detail("_Detail");
    // Set before the texture property exists, to show that creation adopts a companion already in
    // the sheet and does not reset it to (1, 1, 0, 0).
    sheet->SetVector(FastPropertyName("_Detail_ST"), 2.0F, 2.0F, 0.5F, 0.5F);
    const PropertySheet::TextureProperty& mainProperty = sheet->GetOrCreateTextureProperty(mainTex);
    const PropertySheet::TextureProperty& detailProperty =
        sheet->GetOrCreateTextureProperty(detail);

    EXPECT_EQ(sheet->GetVector(mainTexST), kScaleOffsetDefault);
    EXPECT_EQ(sheet->GetVector(mainTexTexelSize), kTexelSizeDefault);
    // The companions are entries of the sheet's own vector map, so a write through the pointer is
    // seen by GetVector. Both references were taken before these checks, so the first must also
    // survive the insertion of the second.
    EXPECT_EQ(mainProperty.scaleOffsetValue, &sheet->GetVectorMap().at(mainTexST));
    EXPECT_EQ(mainProperty.texelSizeValue, &sheet->GetVectorMap().at(mainTexTexelSize));
    EXPECT_EQ(*detailProperty.scaleOffsetValue, Vector4f(2.0F, 2.0F, 0.5F, 0.5F))
        << "an existing vector keeps its value";
    EXPECT_EQ(mainProperty.texEnv->GetOwner(), sheet);
    // Asking again returns the existing entry, not a new one.
    EXPECT_EQ(&sheet->GetOrCreateTextureProperty(mainTex), &mainProperty);
}

TEST_F(PropertySheetTest, CompanionsOfBuiltinNamesAreTheDeviceVectors)
{
    // "white_TexelSize" is a built-in vector, "white_ST" is not.
    const FastPropertyName white("white");
    const PropertySheet::TextureProperty& property = sheet->GetOrCreateTextureProperty(white);
    EXPECT_EQ(property.texelSizeValue,
              &builtins().GetWritableVectorParam(kShaderVecWhiteTexelSize));
    // The built-in vector is used in place, so no sheet entry is made that would hide the device's
    // value.
    EXPECT_FALSE(sheet->HasProperty(FastPropertyName("white_TexelSize")));
    EXPECT_EQ(property.scaleOffsetValue, &sheet->GetVectorMap().at(FastPropertyName("white_ST")));
}

TEST_F(PropertySheetTest, PlacementSettersUpdateScaleAndOffset)
{
    PropertySheet::TextureProperty& property = sheet->GetOrCreateTextureProperty(mainTex);
    sheet->SetTextureScale(mainTex, 2.0F, 3.0F);
    sheet->SetTextureOffset(mainTex, 0.25F, 0.5F);
    // Rotation is held by the texture environment alone; the four-component vector has no room for
    // it.
    sheet->SetTextureRotation(mainTex, 45.0F);
    EXPECT_EQ(*property.scaleOffsetValue, Vector4f(2.0F, 3.0F, 0.25F, 0.5F));
    EXPECT_EQ(property.texEnv->GetRotation(), 45.0F);
    // Indices 0 and 1 address the scale, 2 and 3 the offset. From (2, 3, 0.25, 0.5), index 1 set
    // to 4 and index 2 set to 0.75 give (2, 4, 0.75, 0.5); index -1 changes nothing.
    sheet->SetTextureScaleAndOffsetIndexed(mainTex, 1, 4.0F);
    sheet->SetTextureScaleAndOffsetIndexed(mainTex, 2, 0.75F);
    sheet->SetTextureScaleAndOffsetIndexed(mainTex, -1, 9.0F);
    EXPECT_EQ(*property.scaleOffsetValue, Vector4f(2.0F, 4.0F, 0.75F, 0.5F));
    // The environment keeps its own copy of the placement, which the indexed setter must update
    // along with the vector.
    EXPECT_EQ(property.texEnv->GetTilingY(), 4.0F);
    EXPECT_EQ(property.texEnv->GetOffsetX(), 0.75F);

    const FastPropertyName created("_CreatedByScale");
    // A placement setter creates a missing texture property, with the offset left at its default
    // of zero.
    sheet->SetTextureScale(created, 1.0F, 2.0F);
    EXPECT_EQ(sheet->GetVector(FastPropertyName("_CreatedByScale_ST")),
              Vector4f(1.0F, 2.0F, 0.0F, 0.0F));
}

TEST_F(PropertySheetTest, RemovingTheTextureResetsTheCompanionsButNotThePlacement)
{
    PropertySheet::TextureProperty& property = sheet->GetOrCreateTextureProperty(mainTex);
    sheet->SetTextureScale(mainTex, 2.0F, 2.0F);
    sheet->SetTextureOffset(mainTex, 0.5F, 0.5F);
    *property.texelSizeValue = Vector4f(0.25F, 0.25F, 4.0F, 4.0F);
    // Gives the environment a non-zero texture ID, so the later check for 0 shows that the removal
    // cleared it.
    property.texEnv->SetTextureInfo(90, kTexDimension2D, nullptr, property.scaleOffsetValue);

    TexEnv* texEnv = sheet->SetTexture(mainTex, nullptr);
    EXPECT_EQ(texEnv, property.texEnv);
    EXPECT_EQ(*property.scaleOffsetValue, kScaleOffsetDefault);
    EXPECT_EQ(*property.texelSizeValue, kTexelSizeDefault);
    EXPECT_EQ(texEnv->GetTextureID(), 0);
    // The vector is back at (1, 1, 0, 0), yet the environment still holds tiling 2 and offset 0.5,
    // so the placement is not lost with the texture.
    EXPECT_EQ(texEnv->GetTilingX(), 2.0F);
    EXPECT_EQ(texEnv->GetOffsetY(), 0.5F);
}

TEST_F(PropertySheetTest, ACopyOwnsItsOwnEnvironmentsAndCompanions)
{
    const FastPropertyName color("_Color");
    sheet->SetFloat(FastPropertyName("_Shininess"), 0.5F);
    sheet->SetVector(color, 1.0F, 0.5F, 0.25F, 1.0F);
    sheet->SetColorTag(color);
    sheet->SetMatrix(FastPropertyName("_Matrix"), Matrix4x4f::identity);
    sheet->SetTextureScale(mainTex, 2.0F, 2.0F);
    const PropertySheet::TextureProperty* source = sheet->GetTextureProperty(mainTex);

    PropertySheet* copy = new PropertySheet(*sheet);
    // The copy starts with one reference of its own and no owning material, whatever the source
    // had.
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(copy->GetOwnerMaterial(), nullptr);
    EXPECT_EQ(copy->GetFloat(FastPropertyName("_Shininess")), 0.5F);
    EXPECT_TRUE(copy->GetColorTag(color));
    EXPECT_NE(copy->GetMatrix(FastPropertyName("_Matrix")), nullptr);
    const PropertySheet::TextureProperty* copied = copy->GetTextureProperty(mainTex);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied->texEnv, source->texEnv);
    EXPECT_EQ(copied->texEnv->GetOwner(), copy);
    EXPECT_EQ(copied->texEnv->GetTilingX(), 2.0F);
    // The copied pointer must lead into the copy's own map. If it still led into the source's, the
    // scale set on the copy below would change the source as well.
    EXPECT_EQ(copied->scaleOffsetValue, &copy->GetVectorMap().at(mainTexST));
    EXPECT_EQ(*copied->scaleOffsetValue, Vector4f(2.0F, 2.0F, 0.0F, 0.0F));

    copy->SetTextureScale(mainTex, 3.0F, 3.0F);
    EXPECT_EQ(*source->scaleOffsetValue, Vector4f(2.0F, 2.0F, 0.0F, 0.0F));
    EXPECT_EQ(source->texEnv->GetTilingX(), 2.0F);
    copy->Release();
}

TEST_F(PropertySheetTest, LerpBlendsTheFloatsAndVectorsOfTheFirstSheet)
{
    const FastPropertyName onlyA("_OnlyA"), bothNames("_Both"), onlyB("_OnlyB"), m("_M");
    PropertySheet* a = new PropertySheet();
    PropertySheet* b = new PropertySheet();
    a->SetFloat(onlyA, 4.0F);
    a->SetFloat(bothNames, 2.0F);
    b->SetFloat(bothNames, 6.0F);
    b->SetFloat(onlyB, 8.0F);
    a->SetVector(bothNames, 0.0F, 1.0F, 2.0F, 3.0F);
    b->SetVector(bothNames, 4.0F, 5.0F, 6.0F, 7.0F);
    b->SetVector(onlyB, 1.0F, 1.0F, 1.0F, 1.0F);
    a->SetMatrix(m, Matrix4x4f::identity);
    Matrix4x4f zero;
    sheet->SetMatrix(m, zero);

    // The result is a + (b - a) * t, with a name missing from b taken as 0: at 0.5, 4 becomes 2,
    // and 2 with 6 becomes 4.
    sheet->LerpProperties(*a, *b, 0.5F);
    EXPECT_EQ(sheet->GetFloat(onlyA), 2.0F) << "b lacks it: half of a's";
    EXPECT_EQ(sheet->GetFloat(bothNames), 4.0F);
    EXPECT_EQ(sheet->GetVector(bothNames), Vector4f(2.0F, 3.0F, 4.0F, 5.0F));
    // The names come from the first sheet, so one found just in the second is not added.
    EXPECT_FALSE(sheet->HasProperty(onlyB));
    EXPECT_TRUE(CompareApproximately(*sheet->GetMatrix(m), zero, 1e-6F))
        << "matrices are not interpolated";

    // Blending starts again from a and b, not from the earlier result of 4: 2 + (6 - 2) * 1 = 6.
    sheet->LerpProperties(*a, *b, 1.0F);
    EXPECT_EQ(sheet->GetFloat(bothNames), 6.0F);
    a->Release();
    b->Release();
}

TEST_F(PropertySheetTest, TheMemoryEstimateGrowsByTheSizeOfEachEntry)
{
    const int empty = sheet->GetMemoryUsage();
    EXPECT_EQ(empty, static_cast<int>(sizeof(PropertySheet)));
    sheet->SetFloat(FastPropertyName("_F"), 1.0F);
    sheet->SetColorTag(FastPropertyName("_C"));
    sheet->SetVector(FastPropertyName("_V"), Vector4f());
    sheet->SetMatrix(FastPropertyName("_M"), Matrix4x4f());
    // Float, vector and matrix entries cost their value plus four bytes: 4 + 4, 16 + 4 and 64 + 4.
    // With 8 for the colour mark the growth is 104 bytes.
    EXPECT_EQ(sheet->GetMemoryUsage(), empty + 8 + 8 + 20 + 68);
    sheet->GetOrCreateTextureProperty(mainTex);
    // The texture property adds 16 bytes and its companions 20 each, 56 more, for a growth of 160.
    EXPECT_EQ(sheet->GetMemoryUsage(), empty + 8 + 8 + 20 + 68 + 16 + 2 * 20)
        << "a texture property and its two companion vectors";
}
} // namespace
