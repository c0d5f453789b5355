/*
 * Checks how a property name is resolved to a float, vector, matrix or texture environment, and
 * which level answered: a built-in value, the material's sheet, the global sheet or a default. The
 * fixture gives each test its own material sheet, while the tests write straight into the global
 * sheet and the built-in values, which are shared. Most lookups report the level through an output
 * argument that the tests preset and then compare. The last tests cover the fallback through a
 * default texture name, the texture environment info, and the value types that hold either a
 * constant or a name resolved against a sheet when read.
 */
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shaderprops.h"
#include "External/shadeform/Library/shadervalues.h"
#include "External/shadeform/Library/texenv.h"
#include "Tests/External/shadeform/Library/ShadeFormTestSupport.h"

#include <functional>

using ShadeForm::FastPropertyName;
using ShadeForm::FloatVal;
using ShadeForm::g_GlobalProperties;
using ShadeForm::MatrixVal;
using ShadeForm::PropertySheet;
using ShadeForm::TexEnv;
using ShadeForm::VectorVal;
using namespace ShadeForm::shaderprops;

namespace
{
// The offset lands in row 0, column 3, so a single Get(0, 3) tells which of several matrices a
// lookup returned.
Matrix4x4f Translation(float x)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(x, 0.0F, 0.0F));
    return matrix;
}

// The base set-up runs before the sheet and the names are made, and the base tear-down runs after
// the sheet is released, so both live entirely inside the base fixture's lifetime.
class ShaderPropsTest : public ShadeFormDeviceTest
{
protected:
    void SetUp() override
    {
        ShadeFormDeviceTest::SetUp();
        sheet = new PropertySheet();
        local = FastPropertyName("_Local");
        global = FastPropertyName("_Global");
        both = FastPropertyName("_Both");
        // No test sets a value under this name, so looking it up runs through every level and ends
        // at the default.
        missing = FastPropertyName("_Missing");
        // This name and the next one answer to a built-in vector and a built-in matrix, so their
        // values come from builtins() rather than from a sheet.
        time = FastPropertyName("_Time");
        shadowMatrix = FastPropertyName("_World2Shadow");
    }
    void TearDown() override
    {
        sheet->Release();
        ShadeFormDeviceTest::TearDown();
    }

    // A texture environment with a raw device texture of that dimension bound.
    static void Bind(TexEnv& texEnv, TextureID id, TextureDimension dimension)
    {
        texEnv.SetTextureInfo(id, dimension, nullptr, nullptr);
    }

    // GetTexEnv finds the environment at that location with that texture.
    static void ExpectTexEnv(const PropertySheet* props, FastPropertyName name,
                             TextureDimension dimension, PropertyLocation where, TextureID id)
    {
        PropertyLocation found = kLocalProperty;
        const TexEnv* texEnv = GetTexEnv(props, name, dimension, found);
        // A failed ASSERT leaves this helper but not the calling test, so a loop over cases still
        // goes on to its next row.
        ASSERT_NE(texEnv, nullptr);
        EXPECT_EQ(found, where);
        EXPECT_EQ(texEnv->GetTextureID(), id);
        // Checked in both directions: a default result must be the shared environment for the
        // dimension asked, and a result from any other level must not be that object.
        EXPECT_EQ(texEnv == ShadeForm::g_DefaultTexEnvs[dimension], where == kDefaultProperty);
    }

    PropertySheet* sheet = nullptr;
    FastPropertyName local, global, both, missing, time, shadowMatrix;
};

TEST_F(ShaderPropsTest, EachValueKindIsFoundAlongTheChain)
{
    // Each level gets its own number, so the value alone names its source: 1 and 2 are the
    // material's, 3 and 4 the global sheet's, 5 the built-ins'. The name set in both sheets must
    // give 2, since 4 would mean the global sheet had won.
    sheet->SetFloat(local, 1.0F);
    sheet->SetFloat(both, 2.0F);
    g_GlobalProperties->SetFloat(global, 3.0F);
    g_GlobalProperties->SetFloat(both, 4.0F);
    sheet->SetVector(local, 1.0F, 1.0F, 1.0F, 1.0F);
    sheet->SetVector(both, 2.0F, 2.0F, 2.0F, 2.0F);
    g_GlobalProperties->SetVector(global, 3.0F, 3.0F, 3.0F, 3.0F);
    g_GlobalProperties->SetVector(both, 4.0F, 4.0F, 4.0F, 4.0F);
    sheet->SetMatrix(local, Translation(1.0F));
    sheet->SetMatrix(both, Translation(2.0F));
    g_GlobalProperties->SetMatrix(global, Translation(3.0F));
    g_GlobalProperties->SetMatrix(both, Translation(4.0F));
    builtins().SetVectorParam(kShaderVecTime, Vector4f(5.0F, 5.0F, 5.0F, 5.0F));
    builtins().SetMatrixParam(kShaderMatWorld2Shadow, Translation(5.0F));

    struct Case
    {
        const char* name;
        FastPropertyName property;
        // Matrices need a name of their own because the built-in row uses a vector name for floats
        // and vectors and a different, matrix name here. The other rows repeat the same name.
        FastPropertyName matrixProperty;
        PropertyLocation where;
        float value;
    };
    // The last two rows both give the default value 0 but differ in the location reported: a valid
    // name that nobody set is a default, an empty name is uninitialised.
    const Case cases[] = {
        {"the material's sheet", local, local, kLocalProperty, 1.0F},
        {"the material's over the global", both, both, kLocalProperty, 2.0F},
        {"the global sheet", global, global, kGlobalProperty, 3.0F},
        {"a built-in", time, shadowMatrix, kBuiltinProperty, 5.0F},
        {"nowhere", missing, missing, kDefaultProperty, 0.0F},
        {"no name", FastPropertyName(), FastPropertyName(), kUninitialisedProperty, 0.0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Reset before each lookup, so a call that left the location unwritten would fail in the
        // rows that expect another level.
        PropertyLocation where = kLocalProperty;
        // For the built-in row the name belongs to a vector, and the float read is its x
        // component.
        EXPECT_EQ(GetFloat(sheet, c.property, where), c.value);
        EXPECT_EQ(where, c.where);
        where = kLocalProperty;
        const Vector4f& vector = GetVector(sheet, c.property, where);
        EXPECT_EQ(where, c.where);
        // A value of 0 marks the rows that fall through to the default, where the vector must
        // equal a default-constructed one.
        EXPECT_EQ(vector,
                  c.value == 0.0F ? Vector4f() : Vector4f(c.value, c.value, c.value, c.value));
        where = kLocalProperty;
        const Matrix4x4f& matrix = GetMatrix(sheet, c.matrixProperty, where);
        EXPECT_EQ(where, c.where);
        EXPECT_EQ(matrix.Get(0, 3), c.value);
        // A zero offset would also fit an all-zero matrix, so the default is pinned down as the
        // identity. The found matrices have a non-zero offset and so cannot be the identity.
        EXPECT_EQ(matrix.IsIdentity(), c.value == 0.0F);
    }
    EXPECT_EQ(GetFloat(nullptr, both), 4.0F) << "without a sheet the global one answers";
}

TEST_F(ShaderPropsTest, BuiltinValuesAreReadFromTheDeviceWhereTheyLive)
{
    // A decoy under the built-in name: if the sheet were asked first, the result would be 99
    // instead of 1.
    sheet->SetFloat(time, 99.0F);
    builtins().SetVectorParam(kShaderVecTime, Vector4f(1.0F, 2.0F, 3.0F, 4.0F));
    // Kept as a reference on purpose of the check below: it must alias the device's own storage. A
    // float returned by value would be a temporary frozen at 1 and would miss the later write of
    // 7.
    const float& value = GetFloat(sheet, time);
    EXPECT_EQ(value, 1.0F) << "a built-in name never comes from a sheet";
    builtins().GetWritableVectorParam(kShaderVecTime).x = 7.0F;
    EXPECT_EQ(value, 7.0F);
    // Comparing addresses shows that the vector lookup hands out the stored parameter itself, not
    // an equal copy.
    EXPECT_EQ(&GetVector(sheet, time), &builtins().GetVectorParam(kShaderVecTime));
}

TEST_F(ShaderPropsTest, ABuiltinNameOfAnotherKindIsLookedUpInTheSheets)
{
    // A matrix named after a built-in vector (index 48, past the twelve built-in matrices) and a
    // float named after a texture environment.
    sheet->SetMatrix(time, Translation(2.0F));
    const FastPropertyName white("white");
    sheet->SetFloat(white, 3.0F);
    // Starts at the location that would be wrong here, so the lookup has to overwrite it for the
    // next check to hold.
    PropertyLocation where = kBuiltinProperty;
    EXPECT_EQ(GetMatrix(sheet, time, where).Get(0, 3), 2.0F);
    EXPECT_EQ(where, kLocalProperty);
    // Without a sheet, and with no matrix of that name in the global one, the search ends at the
    // identity instead of reading the built-in vector as a matrix.
    EXPECT_TRUE(GetMatrix(nullptr, time, where).IsIdentity());
    EXPECT_EQ(where, kDefaultProperty);
    EXPECT_EQ(GetFloat(sheet, white, where), 3.0F);
    EXPECT_EQ(where, kLocalProperty);
}

TEST_F(ShaderPropsTest, TextureEnvironmentsAreFoundWithATextureOfTheDimensionAsked)
{
    const FastPropertyName mainTex("_MainTex");
    const FastPropertyName globalTex("_GlobalTex");
    const FastPropertyName white("white");
    // The ids 41 to 44 differ for each binding, so an id alone identifies the environment found.
    // The main texture is bound twice, as 2D in the material and as a cube in the global sheet, to
    // make the dimension decide between them.
    TexEnv& builtinWhite = builtins().GetTexEnvParam(kShaderTexEnvWhite);
    Bind(builtinWhite, 41, kTexDimension2D);
    Bind(*sheet->GetOrCreateTextureProperty(mainTex).texEnv, 42, kTexDimension2D);
    Bind(*g_GlobalProperties->GetOrCreateTextureProperty(globalTex).texEnv, 43, kTexDimension2D);
    Bind(*g_GlobalProperties->GetOrCreateTextureProperty(mainTex).texEnv, 44, kTexDimensionCube);

    struct Case
    {
        const char* name;
        FastPropertyName property;
        TextureDimension dimension;
        PropertyLocation where;
        TextureID id;
    };
    // A name match is not enough: asked for a cube, the search passes over the material's 2D
    // texture 42 and goes on to the global 44. Asked for any dimension, it stops at 42. When no
    // level has the dimension, as with 3D, the default environment with id 0 is returned.
    const Case cases[] = {
        {"a built-in", white, kTexDimension2D, kBuiltinProperty, 41},
        {"the material's", mainTex, kTexDimension2D, kLocalProperty, 42},
        {"any dimension", mainTex, kTexDimensionAny, kLocalProperty, 42},
        {"the global one of the dimension asked", mainTex, kTexDimensionCube, kGlobalProperty, 44},
        {"a global one", globalTex, kTexDimension2D, kGlobalProperty, 43},
        {"none of the dimension asked", globalTex, kTexDimension3D, kDefaultProperty, 0},
        {"nowhere", missing, kTexDimension2D, kDefaultProperty, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectTexEnv(sheet, c.property, c.dimension, c.where, c.id);
    }
    // This environment belongs to the built-in values rather than to a sheet of this test, so its
    // texture is taken off again by hand.
    Bind(builtinWhite, 0, kTexDimensionNone);
}

TEST_F(ShaderPropsTest, APropertyWithoutATextureFollowsItsDefaultTextureName)
{
    const FastPropertyName bumpMap("_BumpMap");
    const FastPropertyName detail("_Detail");
    const FastPropertyName fallback("_FallbackTex");
    TexEnv& builtinBump = builtins().GetTexEnvParam(kShaderTexEnvBump);
    // The ids 51 to 53 again tell the three possible sources apart. The material's own property
    // never has a texture in this test, so none of these can come from it.
    Bind(builtinBump, 51, kTexDimension2D);
    Bind(*g_GlobalProperties->GetOrCreateTextureProperty(fallback).texEnv, 52, kTexDimension2D);
    Bind(*g_GlobalProperties->GetOrCreateTextureProperty(detail).texEnv, 53, kTexDimension2D);

    struct Case
    {
        const char* name;
        FastPropertyName property;
        FastPropertyName defaultTexture;
        PropertyLocation where;
        TextureID id;
    };
    // The default name goes through a lookup of its own: "bump" reaches the built-in 51, the
    // fallback name the global 52. With no default name, the property's own name is tried in the
    // global sheet, giving 53. A default that leads to no texture, or that names a built-in of
    // another kind, ends at the default environment with id 0.
    const Case cases[] = {
        {"a built-in default", bumpMap, FastPropertyName("bump"), kBuiltinProperty, 51},
        {"a global default", bumpMap, fallback, kGlobalProperty, 52},
        {"no default, the global property of the same name", detail, FastPropertyName(),
         kGlobalProperty, 53},
        {"a default with nothing bound, then nothing", bumpMap, FastPropertyName("_Unbound"),
         kDefaultProperty, 0},
        {"a default named after a built-in vector", bumpMap, time, kDefaultProperty, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new sheet for each row, because four of the rows declare the same property with a
        // different default texture.
        PropertySheet* material = new PropertySheet();
        // The texture property as a parsed shader declares it, with its default texture.
        material->InitTextureProperty(
            c.property,
            new TexEnv(kTexDimension2D, kTexGenNone, c.defaultTexture, FastPropertyName()),
            nullptr);
        ExpectTexEnv(material, c.property, kTexDimension2D, c.where, c.id);
        material->Release();
    }
    Bind(builtinBump, 0, kTexDimensionNone);
}

TEST_F(ShaderPropsTest, TexEnvInfoNamesTheDimensionAndCoordinateGeneration)
{
    const FastPropertyName cube("_Cube");
    const FastPropertyName sphere("_Sphere");
    // No texture is bound here, so the cube dimension reported below comes from the environment's
    // declaration.
    sheet->InitTextureProperty(
        cube,
        new TexEnv(kTexDimensionCube, kTexGenCubeReflect, FastPropertyName(), FastPropertyName()),
        nullptr);
    g_GlobalProperties->GetOrCreateTextureProperty(sphere).texEnv->SetTexGen(kTexGenSphereMap);

    struct Case
    {
        const char* name;
        FastPropertyName property;
        // Held as plain integers because the row for an unknown name expects -1 for both, which is
        // no named enumerator.
        int dimension;
        int texGen;
    };
    const Case cases[] = {
        {"the material's", cube, kTexDimensionCube, kTexGenCubeReflect},
        {"the global one", sphere, kTexDimensionNone, kTexGenSphereMap},
        {"a built-in", FastPropertyName("grey"), kTexDimensionNone, kTexGenNone},
        {"none", missing, -1, -1},
    };
    for (const Case& c : cases)
    {
        // Neither starting value appears in any row, so each row proves that both outputs were
        // written, including the -1 pair.
        TextureDimension dimension = kTexDimension2D;
        TexGenMode texGen = kTexGenEyeLinear;
        GetTexEnvInfo(sheet, c.property, dimension, texGen);
        EXPECT_EQ(dimension, c.dimension) << c.name;
        EXPECT_EQ(texGen, c.texGen) << c.name;
    }
}

TEST_F(ShaderPropsTest, ValuesAreConstantsOrResolvedReferences)
{
    const FastPropertyName shininess("_Shininess");
    const FastPropertyName color("_Color");
    sheet->SetFloat(shininess, 0.25F);
    sheet->SetVector(color, 0.1F, 0.2F, 0.3F, 0.4F);
    sheet->SetMatrix(local, Translation(9.0F));

    FloatVal constant(0.5F);
    EXPECT_EQ(constant.ToFloat(sheet), 0.5F);
    // From here the value is looked up by name at each read, while the constant stays stored next
    // to the reference. SetVal further down ends the reference again, which is why 0.75 is read
    // and not the sheet's 0.25.
    constant.SetVar(shininess);
    EXPECT_EQ(constant.ToFloat(sheet), 0.25F);
    EXPECT_EQ(constant.val, 0.5F) << "the constant is kept";
    constant.SetVal(0.75F);
    EXPECT_EQ(constant.ToFloat(sheet), 0.75F);

    VectorVal fresh;
    // All four components start at zero, w included.
    EXPECT_EQ(fresh.Get(sheet), Vector4f(0.0F, 0.0F, 0.0F, 0.0F));
    VectorVal components;
    FloatVal fromProperty;
    fromProperty.SetVar(shininess);
    // Each component is a value in its own right, so constants and references can be mixed: y and
    // w read the sheet's 0.25 while x and z stay 1 and 3.
    components.Set(FloatVal(1.0F), fromProperty, FloatVal(3.0F), fromProperty);
    EXPECT_EQ(components.Get(sheet), Vector4f(1.0F, 0.25F, 3.0F, 0.25F));
    // A reference to a vector property takes the place of all four components at once, and setting
    // four constants afterwards drops that reference.
    components.SetVar(color);
    EXPECT_EQ(components.Get(sheet), Vector4f(0.1F, 0.2F, 0.3F, 0.4F));
    components.Set(4.0F, 3.0F, 2.0F, 1.0F);
    EXPECT_EQ(components.Get(sheet), Vector4f(4.0F, 3.0F, 2.0F, 1.0F));

    MatrixVal matrix;
    // An unset matrix reads as the identity. It then follows the same rule as the others: a name
    // is resolved in the sheet (9), and a constant set later replaces it (1).
    EXPECT_TRUE(matrix.GetValue(sheet).IsIdentity());
    matrix.SetVar(local);
    EXPECT_EQ(matrix.GetValue(sheet).Get(0, 3), 9.0F);
    matrix.SetVal(Translation(1.0F));
    EXPECT_EQ(matrix.GetValue(sheet).Get(0, 3), 1.0F);
}
} // namespace
