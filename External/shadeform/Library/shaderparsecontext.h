#pragma once

#include "External/shadeform/Library/SFParserData.h"
#include "External/shadeform/Library/shader_lex.h"

#include <string>
#include <vector>

class ShaderErrors;

namespace ShadeForm
{
// Everything one parse works on: the lexer over the text, the shader being built, the stack of
// render states (the default state at its root; every Category, SubShader, Pass, Material and Fog
// block works on a copy of the state around it), the program slots of the pass being parsed, and
// whether the current sub-program is skipped. Whatever a failed parse leaves is freed with it.
class ShaderParseContext
{
public:
    ShaderParseContext(const char* text, unsigned long length, GfxDeviceRenderer renderer,
                       ShaderErrors& errors);
    ShaderParseContext(const ShaderParseContext&) = delete;
    ShaderParseContext& operator=(const ShaderParseContext&) = delete;
    ~ShaderParseContext();

    ShaderLexer& GetLexer() { return m_Lexer; }
    ShaderErrors& GetErrors() { return m_Errors; }
    GfxDeviceRenderer GetRenderer() const { return m_Renderer; }
    ParserShader& GetShader() { return *m_Shader; }
    // The caller owns the shader from now on.
    ParserShader* ReleaseShader();

    ParserShaderState& GetState() { return *m_StateStack.back(); }
    // The state below the top: where a Material or Fog block's values go.
    ParserShaderState& GetEnclosingState() { return *m_StateStack[m_StateStack.size() - 2]; }
    void PushShaderState();
    void PopShaderState();

    // Deletes the programs of the slots.
    void ClearPrograms();
    // "vp" fills the vertex slot and "fp" the fragment slot; any other type is an error and the
    // program is deleted. A program already in the slot is reported and replaced.
    void StoreProgram(const std::string& type, ParserProgram* program);
    // The slots move into the pass, which owns them from now on.
    void MovePrograms(ParserPass& pass);

    bool m_IgnoreCurrentSubProgram;

private:
    ShaderLexer m_Lexer;
    ShaderErrors& m_Errors;
    GfxDeviceRenderer m_Renderer;
    ParserShader* m_Shader;
    std::vector<ParserShaderState*> m_StateStack;
    ParserProgram* m_Programs[kShaderTypeCount];
};
} // namespace ShadeForm
