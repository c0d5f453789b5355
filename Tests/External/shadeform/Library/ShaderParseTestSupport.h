#pragma once

#include "External/shadeform/Library/SFParserData.h"
#include "External/shadeform/Library/shadererrors.h"
#include "External/shadeform/Library/shaderparser.h"
#include "Tests/External/shadeform/Library/ShadeFormTestSupport.h"

#include <memory>
#include <string>

// Parses shader text as the shader asset does, keeping the errors for the test to look at.
class ShaderParseTest : public ShadeFormTest
{
protected:
    std::unique_ptr<ShadeForm::ParserShader>
    Parse(const std::string& text, GfxDeviceRenderer renderer = kGfxRendererOpenGLES)
    {
        errors = ShaderErrors();
        return std::unique_ptr<ShadeForm::ParserShader>(
            ShadeForm::PreParseShader(text.data(), text.size(), renderer, errors));
    }

    // Parses a shader of one sub-shader around the text and answers its first pass.
    const ShadeForm::ParserPass& ParsePass(const std::string& passBody)
    {
        parsed = Parse("Shader \"T\" { SubShader { Pass { " + passBody + " } } }");
        static const ShadeForm::ParserPass kNone;
        if (parsed == nullptr || parsed->m_SubShaders.empty())
        {
            ADD_FAILURE() << "does not parse: " << passBody;
            return kNone;
        }
        return static_cast<const ShadeForm::ParserPass&>(*parsed->m_SubShaders[0]->m_Passes[0]);
    }

    // The message and line of the only entry, "" when there is none or several.
    std::string OnlyError(int* line = nullptr) const
    {
        if (errors.GetErrors().size() != 1)
            return "";
        if (line != nullptr)
            *line = errors.GetErrors().begin()->line;
        return errors.GetErrors().begin()->message;
    }

    ShaderErrors errors;
    std::unique_ptr<ShadeForm::ParserShader> parsed;
};
