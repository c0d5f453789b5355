#pragma once

#include "External/shadeform/Library/SFParserData.h"
#include "External/shadeform/Library/intshader.h"
#include "External/shadeform/Library/shaderconversion.h"
#include "External/shadeform/Library/shadererrors.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/External/shadeform/Library/ShadeFormTestSupport.h"

#include <memory>
#include <string>
#include <vector>

// Converts shader text into runtime shaders as the shader asset does, on the device made by the
// test; the shaders and parsed records live until Clear, which must run before the shader
// language shuts down.
class ShaderConverter
{
public:
    ShaderConverter() = default;
    ShaderConverter(const ShaderConverter&) = delete;
    ShaderConverter& operator=(const ShaderConverter&) = delete;
    ~ShaderConverter() { Clear(); }

    void Clear()
    {
        for (ShadeForm::IntShader* shader : m_Shaders)
            delete shader;
        m_Shaders.clear();
        m_Parsed.clear();
    }

    // The runtime shader of the text, or null; `errors` holds what the parse and conversion said.
    ShadeForm::IntShader* Convert(const std::string& text)
    {
        errors = ShaderErrors();
        ShadeForm::ParserShader* parsed = nullptr;
        ShadeForm::IntShader* shader =
            ShadeForm::ParseShader(text.data(), text.size(), &parsed, errors, kGfxRendererOpenGLES);
        m_Parsed.emplace_back(parsed);
        if (shader != nullptr)
            m_Shaders.push_back(shader);
        return shader;
    }

    // Converts and post-loads, as the asset does after a parse; fails the test on null.
    ShadeForm::IntShader& Load(const std::string& text)
    {
        ShadeForm::IntShader* shader = Convert(text);
        if (shader == nullptr)
        {
            ADD_FAILURE() << "does not convert: " << text << "\n" << ErrorText();
            shader = new ShadeForm::IntShader();
            m_Shaders.push_back(shader);
        }
        shader->PostLoad();
        return *shader;
    }

    // A shader of one sub-shader holding the passes' text.
    static std::string OneSubShader(const std::string& passes, const std::string& properties = "")
    {
        return "Shader \"T\" { Properties { " + properties + " } SubShader { " + passes + " } }";
    }

    // The first pass of the shader made of one sub-shader with this pass text.
    ShadeForm::Pass& LoadPass(const std::string& passBody, const std::string& properties = "")
    {
        ShadeForm::IntShader& shader = Load(OneSubShader("Pass { " + passBody + " }", properties));
        if (shader.GetSubShaderCount() == 0 || shader.GetSubShader(0).GetListedPassCount() == 0)
        {
            ADD_FAILURE() << "no pass: " << passBody;
            static ShadeForm::Pass* const kNone = new ShadeForm::Pass(ShadeForm::Pass::kPassNormal);
            return *kNone;
        }
        return *shader.GetSubShader(0).GetPass(0);
    }

    // Every entry as "line: message", one a line.
    std::string ErrorText() const
    {
        std::string text;
        for (const ShaderErrors::ShaderError& error : errors.GetErrors())
            text += std::to_string(error.line) + ": " + error.message + "\n";
        return text;
    }

    bool HasMessage(const std::string& message, int line, bool warning) const
    {
        for (const ShaderErrors::ShaderError& error : errors.GetErrors())
        {
            if (error.message == message && error.line == line && error.warning == warning)
                return true;
        }
        return false;
    }

    ShaderErrors errors;

private:
    std::vector<ShadeForm::IntShader*> m_Shaders;
    std::vector<std::unique_ptr<ShadeForm::ParserShader>> m_Parsed;
};

// Runtime shaders on the headless device. The device capabilities a test changes are put back
// afterwards.
class RuntimeShaderTest : public ShadeFormDeviceTest, protected ShaderConverter
{
protected:
    void SetUp() override
    {
        ShadeFormDeviceTest::SetUp();
        m_SavedCaps = gGraphicsCaps;
    }

    void TearDown() override
    {
        Clear();
        gGraphicsCaps = m_SavedCaps;
        ShadeFormDeviceTest::TearDown();
    }

private:
    GraphicsCaps m_SavedCaps;
};
