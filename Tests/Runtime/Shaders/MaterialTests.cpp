#include "External/shadeform/Library/properties.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

using ShadeForm::FastPropertyName;

namespace
{
class MaterialTest : public ShaderAssetTest
{
};

TEST_F(MaterialTest, SettersWriteSavedValuesOnlyForSavedNames)
{
    Shader& shader = MakeShader(ColorTexture("Test/Props"));
    Vektu::Material& material = MakeMaterial(shader);
    const FastPropertyName cutoff("_Cutoff");
    const FastPropertyName unsaved("_Unsaved");
    EXPECT_FLOAT_EQ(material.GetFloat(cutoff), 0.5F);
    material.SetFloat(cutoff, 0.25F);
    material.SetFloat(unsaved, 2.0F);
    EXPECT_FLOAT_EQ(material.GetSavedProperties().m_Floats.at(cutoff), 0.25F);
    EXPECT_EQ(material.GetSavedProperties().m_Floats.count(unsaved), 0U);
    EXPECT_FLOAT_EQ(material.GetFloat(unsaved), 2.0F);
    material.SetShader(&shader);
    EXPECT_FLOAT_EQ(material.GetFloat(unsaved), 0.0F);
    EXPECT_FLOAT_EQ(material.GetFloat(cutoff), 0.25F);
    material.SetTextureScaleAndOffsetIndexed(FastPropertyName("_MainTex"), 3, 0.75F);
    EXPECT_FLOAT_EQ(
        material.GetSavedProperties().m_TexEnvs.at(FastPropertyName("_MainTex")).m_Offset.y, 0.75F);
}

TEST_F(MaterialTest, ColorsAreSavedInGammaAndConvertedForTheLinearSpace)
{
    SetActiveColorSpace(kLinearColorSpace);
    Shader& shader = MakeShader(ColorTexture("Test/Linear"));
    Vektu::Material& material = MakeMaterial(shader);
    const FastPropertyName color("_Color");
    material.SetColor(color, ColorRGBAf(0.5F, 0.25F, 1.0F, 0.5F));
    const ColorRGBAf saved = material.GetSavedProperties().m_Colors.at(color);
    EXPECT_FLOAT_EQ(saved.r, 0.5F);
    const Vector4f runtime = material.GetProperties()->GetVector(color);
    EXPECT_NEAR(runtime.x, GammaToLinearSpace(0.5F), 1e-5F);
    EXPECT_FLOAT_EQ(runtime.w, 0.5F);
    const ColorRGBAf back = material.GetColor(color);
    EXPECT_NEAR(back.r, 0.5F, 1e-4F);
    EXPECT_NEAR(back.g, 0.25F, 1e-4F);
    EXPECT_FLOAT_EQ(back.a, 0.5F);
    material.SetColorIndexed(color, 3, 0.25F);
    EXPECT_FLOAT_EQ(material.GetColor(color).a, 0.25F);
}

TEST_F(MaterialTest, RenderQueueFollowsTheShaderUntilSetExplicitly)
{
    Shader& transparent = MakeShader(
        "Shader \"Test/T\" { SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { } } }");
    Shader& opaque = MakeShader(ColorTexture("Test/O"));
    Vektu::Material& material = MakeMaterial(transparent);
    material.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(material.GetProperties(), nullptr);
    EXPECT_EQ(material.GetRenderQueue(), 3000);
    material.SetCustomRenderQueue(3000);
    material.SetShader(&opaque);
    EXPECT_EQ(material.GetRenderQueue(), 3000);
}

TEST_F(MaterialTest, InstantiatedMaterialBelongsToItsOwner)
{
    Shader& shader = MakeShader(ColorTexture("Test/Inst"));
    Vektu::Material& shared = MakeMaterial(shader);
    shared.SetName("Shared");
    Texture2D& owner = Make(0, 0, 0);
    Vektu::Material* copy = Vektu::Material::GetInstantiatedMaterial(&shared, owner, true);
    ASSERT_NE(copy, nullptr);
    Track(copy);
    EXPECT_STREQ(copy->GetName(), "Shared (Instance)");
    EXPECT_EQ(copy->GetOwner(), owner.GetInstanceID());
    EXPECT_EQ(copy->GetSavedProperties().m_Floats, shared.GetSavedProperties().m_Floats);
    EXPECT_EQ(Vektu::Material::GetInstantiatedMaterial(copy, owner, true), copy);
    // Without the built-in resources there is no default material to copy.
    EXPECT_EQ(Vektu::Material::GetInstantiatedMaterial(nullptr, owner, true), nullptr);
}

TEST_F(MaterialTest, SetPassDrawsTheTextureTimesTheColor)
{
    Shader& shader = MakeShader(ColorTexture("Test/Draw"));
    Vektu::Material& material = MakeMaterial(shader);
    Texture2D& texture = Make(1, 1, kTextureFormatRGBA32);
    texture.SetPixel(0, 0, 0, ColorRGBAf(1.0F, 1.0F, 0.0F, 1.0F));
    texture.UpdateImageData();
    material.SetTexture(FastPropertyName("_MainTex"), &texture);
    material.SetColor(FastPropertyName("_Color"), ColorRGBAf(0.5F, 1.0F, 1.0F, 1.0F));
    EXPECT_EQ(material.GetTexture(FastPropertyName("_MainTex")), &texture);
    const ColorRGBA32 pixel = DrawWithMaterial(material);
    EXPECT_NEAR(pixel.r, 128, 3);
    EXPECT_NEAR(pixel.g, 255, 3);
    EXPECT_NEAR(pixel.b, 0, 3);
}
} // namespace
