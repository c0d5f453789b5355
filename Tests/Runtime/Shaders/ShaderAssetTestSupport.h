#pragma once

#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Graphics/TextureAssetTestSupport.h"

#include <string>

// Shader and material assets made by a test on the headless device; shaders and materials go
// with the test's other objects, and the default shaders with the shader language.
class ShaderAssetTest : public TextureAssetTest
{
protected:
    void SetUp() override
    {
        TextureAssetTest::SetUp();
        m_ColorSpace = GetActiveColorSpace();
    }

    void TearDown() override
    {
        DestroyObjects();
        Shader::CleanupDefaultShader();
        SetActiveColorSpace(m_ColorSpace);
        TextureAssetTest::TearDown();
    }

    Shader& MakeShader(const std::string& text)
    {
        Shader& shader = Track(CreateObjectFromCode<Shader>());
        shader.SetScript(text);
        return shader;
    }

    Vektu::Material& MakeMaterial(Shader& shader)
    {
        return Track(Vektu::Material::CreateMaterial(shader, 0));
    }

    // Applies the material's first pass and draws a front-facing quad over the cleared surface
    // with texture coordinates 0 to 1; the pixel at the centre.
    ColorRGBA32 DrawWithMaterial(Vektu::Material& material)
    {
        const float black[4] = {0.0F, 0.0F, 0.0F, 1.0F};
        device().Clear(kGfxClearColor | kGfxClearDepth, black, 1.0F, 0);
        material.SetPass(0);
        const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        device().ImmediateBegin(kPrimitiveQuads);
        for (const auto& corner : corners)
        {
            device().ImmediateTexCoordAll(corner[0], corner[1], 0);
            device().ImmediateVertex(corner[0] * kSize, corner[1] * kSize, 0.0F);
        }
        device().ImmediateEnd();
        return headless.ReadPixel(kSize / 2, kSize / 2);
    }

    static std::string ColorTexture(const std::string& name)
    {
        return "Shader \"" + name +
               "\" { Properties { _Color (\"Main Color\", Color) = (1, 1, 1, 1) _MainTex "
               "(\"Base\", "
               "2D) = \"white\" {} _Cutoff (\"Cut\", Range(0, 1)) = 0.5 } SubShader { Pass { "
               "Lighting Off SetTexture [_MainTex] { constantColor [_Color] combine texture * "
               "constant } } } }";
    }

private:
    ColorSpace m_ColorSpace = kUnsetColorSpace;
};
