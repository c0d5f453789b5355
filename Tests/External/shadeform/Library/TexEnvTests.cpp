/*
 * Checks a texture environment (TexEnv) from placement to draw data: tiling, offset, pivot and
 * rotation feed one matrix and an identity flag, and PrepareData packs the resulting matrix,
 * texture and flags into a TexEnvData. Most cases build fresh TexEnv objects and compare them with
 * hand-computed values. Some tests also work on state shared by the whole program, namely the
 * global property sheet, the built-in environments and the graphics capabilities. The built-in
 * grey environment and the capabilities are put back at the end of the tests that change them, so
 * those tests have to run to their last line.
 */
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/ScalarMath.h"
#include "Tests/External/shadeform/Library/ShadeFormTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cmath>
#include <functional>

using ShadeForm::FastPropertyName;
using ShadeForm::g_GlobalProperties;
using ShadeForm::PropertySheet;
using ShadeForm::TexEnv;
using ShadeForm::TexEnvData;

namespace
{
// Where the texture matrix takes a texture coordinate.
Vector3f Apply(const TexEnv& texEnv, float u, float v)
{
    return texEnv.GetMatrix().val.MultiplyPoint3(Vector3f(u, v, 0.0F));
}

::testing::AssertionResult Near(const Vector3f& actual, float u, float v)
{
    // The tolerance is absolute, for coordinates of about unit size, and z is not compared. A NaN
    // fails both comparisons and so counts as not near.
    if (std::fabs(actual.x - u) <= 1e-5F && std::fabs(actual.y - v) <= 1e-5F)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ") is not (" << u << ", " << v << ")";
}

class TexEnvTest : public ShadeFormDeviceTest
{
};

// The identity flag follows how the matrix was last placed, not what it holds: an explicit
// identity matrix clears it, and so does going back to a tiling of 1 after a tiling of 2. Of the
// cases here, only ClearMatrix brings the flag back once it is lost.
TEST_F(TexEnvTest, OnlyPlacementsAwayFromTheNeutralOnesClearTheIdentityFlag)
{
    struct Case
    {
        const char* name;
        // Runs on a newly made TexEnv, so no case sees the placement of another.
        std::function<void(TexEnv&)> place;
        bool identity;
    };
    const Case cases[] = {
        {"fresh", [](TexEnv&) {}, true},
        {"neutral tiling and offset",
         [](TexEnv& t)
         {
             t.SetTextureScale(1.0F, 1.0F);
             t.SetTextureOffset(0.0F, 0.0F);
         },
         true},
        {"tiling within 1e-6 of 1", [](TexEnv& t) { t.SetTextureScale(1.0000005F, 0.9999995F); },
         true},
        {"offset within 1e-6 of 0", [](TexEnv& t) { t.SetTextureOffset(5e-7F, -5e-7F); }, true},
        {"a pivot alone", [](TexEnv& t) { t.SetTexturePivot(0.5F, 0.5F); }, true},
        {"a rotation below 1e-6", [](TexEnv& t) { t.SetTextureRotation(5e-7F); }, true},
        {"tiling", [](TexEnv& t) { t.SetTextureScale(2.0F, 1.0F); }, false},
        {"offset", [](TexEnv& t) { t.SetTextureOffset(0.0F, 0.25F); }, false},
        {"a rotation of 1e-6", [](TexEnv& t) { t.SetTextureRotation(1e-6F); }, false},
        {"a whole matrix", [](TexEnv& t) { t.SetTextureMatrix(Matrix4x4f::identity); }, false},
        {"an indexed tiling of 1", [](TexEnv& t) { t.SetTextureScaleAndOffsetIndexed(0, 1.0F); },
         false},
        {"neutral again after tiling",
         [](TexEnv& t)
         {
             t.SetTextureScale(2.0F, 2.0F);
             t.SetTextureScale(1.0F, 1.0F);
         },
         false},
        {"cleared",
         [](TexEnv& t)
         {
             t.SetTextureScale(2.0F, 2.0F);
             t.ClearMatrix();
         },
         true},
    };
    for (const Case& c : cases)
    {
        TexEnv texEnv;
        c.place(texEnv);
        EXPECT_EQ(texEnv.IsIdentityMatrix(), c.identity) << c.name;
    }
    // 1.0000005F is a different float from 1.0F, since floats just above 1 lie about 1.2e-7 apart.
    // The exact comparison therefore shows that the value was replaced by 1, not merely treated as
    // close to it.
    TexEnv snapped;
    snapped.SetTextureScale(1.0000005F, 1.0F);
    EXPECT_EQ(snapped.GetTilingX(), 1.0F) << "a neutral tiling is stored exactly";
    TexEnv tiled;
    tiled.SetTextureScale(2.0F, 1.0F);
    EXPECT_EQ(tiled.GetMatrix().val.Get(0, 0), 2.0F);
}

TEST_F(TexEnvTest, ThePlacementMatrixRotatesAndScalesAboutThePivotThenOffsets)
{
    // Relative to the pivot, (1, 0.5) is (0.5, 0); the turn by -90 degrees makes it (0, -0.5), and
    // adding the pivot back gives (0.5, 0). The pivot itself must stay where it is.
    TexEnv quarterTurn;
    quarterTurn.SetTexturePivot(0.5F, 0.5F);
    quarterTurn.SetTextureRotation(90.0F);
    EXPECT_TRUE(Near(Apply(quarterTurn, 1.0F, 0.5F), 0.5F, 0.0F));
    EXPECT_TRUE(Near(Apply(quarterTurn, 0.5F, 0.5F), 0.5F, 0.5F));

    // Every coordinate q goes to pivot + offset + R(-angle) S (q - pivot).
    const float sx = 2.0F, sy = 3.0F, ox = 0.25F, oy = -0.5F, px = 0.5F, py = 0.25F;
    const float degrees = 30.0F;
    TexEnv placed;
    placed.SetTextureOffset(ox, oy);
    placed.SetTextureScale(sx, sy);
    placed.SetTexturePivot(px, py);
    placed.SetTextureRotation(degrees);
    const float c = std::cos(Deg2Rad(degrees));
    const float s = std::sin(Deg2Rad(degrees));
    // For q = (0, 0), x = 2 * (0 - 0.5) = -1 and y = 3 * (0 - 0.25) = -0.75. With c = 0.866 and s
    // = 0.5 the result is about (-0.491, -0.400). Unequal scales and a pivot off the diagonal make
    // a swapped axis or a wrong order of scaling and rotating show up.
    for (const Vector3f& q : {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0.3F, 0.8F, 0)})
    {
        const float x = sx * (q.x - px);
        const float y = sy * (q.y - py);
        EXPECT_TRUE(
            Near(Apply(placed, q.x, q.y), px + ox + x * c + y * s, py + oy - x * s + y * c));
    }
    // A matrix built from placement values is a plain value, not a reference to a named matrix
    // property.
    EXPECT_FALSE(placed.GetMatrix().var.IsValid());
}

TEST_F(TexEnvTest, IndexedTilingAndOffsetWriteFourElementsUnlessRotated)
{
    TexEnv texEnv;
    texEnv.SetTexturePivot(0.5F, 0.5F);
    texEnv.SetTextureScaleAndOffsetIndexed(0, 2.0F);
    texEnv.SetTextureScaleAndOffsetIndexed(3, 0.25F);
    const Matrix4x4f& matrix = texEnv.GetMatrix().val;
    EXPECT_EQ(matrix.Get(0, 0), 2.0F);
    EXPECT_EQ(matrix.Get(1, 1), 1.0F);
    // Scaling about the pivot would have put 0.5 - 2 * 0.5 = -0.5 here. Without a rotation the
    // indexed setter writes tiling and offset straight into the matrix, so the translation is the
    // bare offset.
    EXPECT_EQ(matrix.Get(0, 3), 0.0F) << "the pivot does not apply on this path";
    EXPECT_EQ(matrix.Get(1, 3), 0.25F);
    texEnv.SetTextureScaleAndOffsetIndexed(7, 5.0F);
    EXPECT_EQ(texEnv.GetTilingY(), 1.0F) << "an index past 3 changes nothing";

    TexEnv rotated;
    rotated.SetTexturePivot(0.5F, 0.5F);
    rotated.SetTextureRotation(90.0F);
    rotated.SetTextureScaleAndOffsetIndexed(2, 0.25F);
    // The quarter turn takes (1, 0.5) to (0.5, 0) as in the placement test, and the offset of 0.25
    // written through index 2 then moves x to 0.75.
    EXPECT_TRUE(Near(Apply(rotated, 1.0F, 0.5F), 0.75F, 0.0F)) << "the whole matrix is recomputed";
}

TEST_F(TexEnvTest, WithoutATextureTheDefaultTextureNameGivesTheTexture)
{
    const FastPropertyName globalTex("_GlobalTex");
    g_GlobalProperties->GetOrCreateTextureProperty(globalTex).texEnv->SetTextureInfo(
        61, kTexDimension2D, nullptr, nullptr);
    // This environment belongs to the built-in properties, not to the test, so the texture set
    // here has to be taken off again at the end.
    TexEnv& builtinGrey = builtins().GetTexEnvParam(kShaderTexEnvGrey);
    builtinGrey.SetTextureInfo(62, kTexDimension2D, nullptr, nullptr);

    struct Case
    {
        const char* name;
        TextureID id;
        FastPropertyName defaultTexture;
        // The environment's own ID wins when it is not 0. Otherwise the default name is looked up,
        // and a name that leads to no texture gives 0.
        TextureID effective;
    };
    const Case cases[] = {
        {"no default", 0, FastPropertyName(), 0},
        {"a global property", 0, globalTex, 61},
        {"a built-in environment", 0, FastPropertyName("grey"), 62},
        {"a default without a texture", 0, FastPropertyName("_NotBound"), 0},
        {"a built-in vector's name", 0, FastPropertyName("_Time"), 0},
        {"a texture of its own", 63, globalTex, 63},
    };
    // The checks are EXPECTs, which let the loop go on after a failure, so the built-in
    // environment is reset in that case too.
    for (const Case& c : cases)
    {
        TexEnv texEnv(kTexDimension2D, kTexGenNone, c.defaultTexture, FastPropertyName());
        texEnv.SetTextureInfo(c.id, kTexDimension2D, nullptr, nullptr);
        EXPECT_EQ(texEnv.GetTextureID(), c.id) << c.name;
        EXPECT_EQ(texEnv.GetEffectiveTextureID(), c.effective) << c.name;
    }
    builtinGrey.SetTextureInfo(0, kTexDimensionNone, nullptr, nullptr);
}

TEST_F(TexEnvTest, PreparedStagesCarryTheTextureTheMatrixAndTheirFlags)
{
    TexEnv texEnv(kTexDimensionAny, kTexGenEyeLinear, FastPropertyName(), FastPropertyName());
    texEnv.SetTextureInfo(0, kTexDimensionAny, nullptr, nullptr);
    TexEnvData data;
    // The filler makes a field that PrepareData leaves unwritten differ from the expected values,
    // most of which are zero.
    std::memset(&data, 0xCD, sizeof(data));
    texEnv.PrepareData(3, nullptr, data);
    EXPECT_EQ(data.textureID, 0) << "the empty default texture, until generated textures exist";
    EXPECT_EQ(data.stage, 3);
    EXPECT_EQ(data.mipBias, 0.0F);
    EXPECT_EQ(data.GetDimension(), kTexDimension2D) << "any dimension is drawn as 2D";
    EXPECT_EQ(data.GetTexGen(), kTexGenEyeLinear);
    // The dimension sits in the low four bits and the texgen mode above them, so a dimension value
    // must stay below 16.
    EXPECT_EQ(data.dimensionAndTexGen, kTexDimension2D | (kTexGenEyeLinear << 4));
    EXPECT_TRUE(data.IsIdentityMatrix());
    // PrepareData writes the 2D dimension back into the environment itself, not just into the
    // prepared data.
    EXPECT_EQ(texEnv.GetTextureDimension(), kTexDimension2D) << "the change stays";

    TexEnv halfCovered;
    halfCovered.OverrideTextureInfo(70, 0.5F, 0.5F);
    // The same data is used again without clearing, so each call has to replace the matrix and the
    // identity flag of the one before. The UV scale of 0.5 lands on the x and y diagonal, elements
    // 0 and 5.
    halfCovered.PrepareData(0, nullptr, data);
    EXPECT_EQ(data.textureID, 70);
    EXPECT_EQ(data.matrix[0], 0.5F);
    EXPECT_EQ(data.matrix[5], 0.5F);
    EXPECT_EQ(data.matrix[10], 1.0F);
    EXPECT_FALSE(data.IsIdentityMatrix());

    const FastPropertyName matrixName("_TexMatrix");
    PropertySheet* sheet = new PropertySheet();
    Matrix4x4f scaled;
    scaled.SetScale(Vector3f(4.0F, 1.0F, 1.0F));
    sheet->SetMatrix(matrixName, scaled);
    TexEnv referencing(kTexDimension2D, kTexGenNone, FastPropertyName(), matrixName);
    referencing.SetTextureInfo(71, kTexDimension2D, nullptr, nullptr);
    // The matrix name is resolved against the sheet passed to this call: the same environment
    // gives 4 with the sheet and 1 without it.
    referencing.PrepareData(1, sheet, data);
    EXPECT_EQ(data.matrix[0], 4.0F);
    EXPECT_FALSE(data.IsIdentityMatrix());
    referencing.PrepareData(1, nullptr, data);
    EXPECT_EQ(data.matrix[0], 1.0F) << "a missing matrix property is the identity";
    EXPECT_FALSE(data.IsIdentityMatrix()) << "a referenced matrix is never taken as identity";
    sheet->Release();
}

TEST_F(TexEnvTest, ACopyJoinsTheSameTextureUsersButHasNoOwner)
{
    PropertySheet* sheet = new PropertySheet();
    PropertySheet::TextureProperty& property =
        sheet->GetOrCreateTextureProperty(FastPropertyName("_MainTex"));
    TexEnv& original = *property.texEnv;
    // The last argument points at the sheet's own scale and offset vector, which the environment
    // writes through later on.
    original.SetTextureInfo(80, kTexDimension2D, nullptr, property.scaleOffsetValue);
    original.SetTextureScale(2.0F, 2.0F);
    List<ListNode<TexEnv>> textureUsers;
    textureUsers.push_back(original.GetTextureUserNode());
    {
        // Copying links the new environment into the list its source is in, which is why the list
        // counts two users until the scope ends.
        TexEnv copy(original);
        EXPECT_EQ(copy.GetEffectiveTextureID(), 80);
        EXPECT_EQ(copy.GetTilingX(), 2.0F);
        EXPECT_FALSE(copy.IsIdentityMatrix());
        EXPECT_EQ(copy.GetOwner(), nullptr);
        EXPECT_EQ(copy.GetScaleOffsetValue(), nullptr);
        EXPECT_EQ(original.GetOwner(), sheet);
        EXPECT_EQ(textureUsers.size_slow(), 2u);

        copy.TextureUVScaleChanged(0.5F, 0.25F);
        EXPECT_EQ(copy.GetUVScaleX(), 0.5F);
        // The vector still holds a scale of 1 although the tiling was set to 2: neither the tiling
        // nor the copy's UV scale has written to it.
        EXPECT_EQ(*property.scaleOffsetValue, Vector4f(1.0F, 1.0F, 0.0F, 0.0F))
            << "only the original refreshes the sheet's _ST";
        original.TextureUVScaleChanged(0.5F, 0.25F);
        // The vector takes tiling times UV scale: 2 * 0.5 = 1 and 2 * 0.25 = 0.5.
        EXPECT_EQ(*property.scaleOffsetValue, Vector4f(1.0F, 0.5F, 0.0F, 0.0F));
        original.TextureMipBiasChanged(-0.5F);
        EXPECT_EQ(original.GetMipBias(), -0.5F);
    }
    EXPECT_EQ(textureUsers.size_slow(), 1u) << "a destroyed environment leaves the users";
    original.OverrideTextureInfo(81, 1.0F, 1.0F);
    EXPECT_TRUE(textureUsers.empty()) << "rebinding leaves the users";
    EXPECT_EQ(original.GetScaleOffsetValue(), nullptr);
    // The original lives in the sheet's property, so neither it nor the property may be used after
    // this release.
    sheet->Release();
}

TEST_F(TexEnvTest, MismatchedDimensionsAreReportedUnlessThePropertyAcceptsAny)
{
    struct Case
    {
        TextureDimension actual;
        TextureDimension declared;
        // Null means that the pair is accepted, and then nothing may be logged.
        const char* message;
    };
    const Case cases[] = {
        {kTexDimensionCube, kTexDimension2D,
         "Error assigning cubemap texture to 2D texture property: Dimensions must match"},
        {kTexDimension2D, kTexDimension3D,
         "Error assigning 2D texture to 3D texture property: Dimensions must match"},
        {kTexDimension3D, kTexDimensionAny, nullptr},
        {kTexDimension2D, kTexDimension2D, nullptr},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps the message count below to that case alone.
        LogCapture log;
        EXPECT_EQ(ShadeForm::ValidateTextureDimension(c.actual, c.declared), c.message == nullptr);
        if (c.message == nullptr)
        {
            EXPECT_TRUE(log.Messages().empty()) << log.Console();
            continue;
        }
        // An ASSERT, because the next line indexes the first message.
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].text, c.message);
        EXPECT_NE(log.Console().find("External/shadeform/Library/texenv"), std::string::npos);
    }
    // 9 is not a named dimension; the lookup must still return a printable name for it.
    EXPECT_STREQ(ShadeForm::GetTextureDimensionName(static_cast<TextureDimension>(9)), "unknown");
}

TEST_F(TexEnvTest, CubeAnd3DTexturesNeedTheirCapabilities)
{
    // The whole structure is copied and put back at the end. The checks between are EXPECTs, so a
    // failed one does not return early and leave later tests with changed capabilities.
    const GraphicsCaps saved = gGraphicsCaps;
    gGraphicsCaps.hasCubeMaps = false;
    gGraphicsCaps.has3DTextures = false;
    EXPECT_TRUE(ShadeForm::IsTexEnvSupported(kTexDimension2D));
    EXPECT_TRUE(ShadeForm::IsTexEnvSupported(kTexDimensionAny));
    EXPECT_FALSE(ShadeForm::IsTexEnvSupported(kTexDimensionCube));
    EXPECT_FALSE(ShadeForm::IsTexEnvSupported(kTexDimension3D));
    gGraphicsCaps.hasCubeMaps = true;
    gGraphicsCaps.has3DTextures = true;
    EXPECT_TRUE(ShadeForm::IsTexEnvSupported(kTexDimensionCube));
    EXPECT_TRUE(ShadeForm::IsTexEnvSupported(kTexDimension3D));
    gGraphicsCaps = saved;
}
} // namespace
