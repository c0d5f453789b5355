/*
 * Runs one parse from shader text to a tree of records and manages the memory used on the way.
 * PreParseShader puts a context on the stack and passes it to the grammar, which works through its
 * lexer, state stack and program slots. On success the tree is released to the caller; otherwise
 * the context's destructor frees it, along with whatever states and programs are left.
 */
#include "External/shadeform/Library/shaderparser.h"

#include "External/shadeform/Library/shadererrors.h"
#include "External/shadeform/Library/shaderparsecontext.h"
#include "Runtime/Utilities/Word.h"

std::string g_LastParsedShaderName;

namespace ShadeForm
{

ShaderParseContext::ShaderParseContext(const char* text, unsigned long length,
                                       GfxDeviceRenderer renderer, ShaderErrors& errors)
    : m_IgnoreCurrentSubProgram(false)
    , m_Lexer(text, length, errors)
    , m_Errors(errors)
    , m_Renderer(renderer)
    , m_Shader(new ParserShader)
    , m_Programs{}
{
    ParserShaderState* root = new ParserShaderState;
    CreateDefaultShaderState(*root);
    // GetState reads the top of the stack, so the root has to be there before the first push
    // copies it.
    m_StateStack.push_back(root);
}

ShaderParseContext::~ShaderParseContext()
{
    ClearPrograms();
    for (ParserShaderState* state : m_StateStack)
        delete state;
    delete m_Shader;
}

ParserShader* ShaderParseContext::ReleaseShader()
{
    ParserShader* shader = m_Shader;
    // Without this the destructor would delete the tree the caller now owns.
    m_Shader = nullptr;
    return shader;
}

void ShaderParseContext::PushShaderState()
{
    m_StateStack.push_back(new ParserShaderState(GetState()));
}

void ShaderParseContext::PopShaderState()
{
    // Needs a matching push: popping the root would leave GetState with an empty stack.
    delete m_StateStack.back();
    m_StateStack.pop_back();
}

void ShaderParseContext::ClearPrograms()
{
    for (ParserProgram*& program : m_Programs)
    {
        delete program;
        program = nullptr;
    }
}

void ShaderParseContext::StoreProgram(const std::string& type, ParserProgram* program)
{
    ShaderType slot;
    if (type == "vp")
        slot = kShaderVertex;
    else if (type == "fp")
        slot = kShaderFragment;
    else
    {
        m_Errors.AddShaderError("Shader program had errors", m_Lexer.GetLine(), false, false);
        delete program;
        return;
    }
    if (m_Programs[slot] != nullptr)
    {
        m_Errors.AddShaderError(Format("Shader program of type '%s' already exists", type.c_str()),
                                m_Lexer.GetLine(), false, false);
        // The later program wins, although the duplicate is recorded as an error.
        delete m_Programs[slot];
    }
    m_Programs[slot] = program;
}

void ShaderParseContext::MovePrograms(ParserPass& pass)
{
    for (int slot = 0; slot < kShaderTypeCount; ++slot)
    {
        delete pass.m_Programs[slot];
        pass.m_Programs[slot] = m_Programs[slot];
        // Emptying the slot keeps ClearPrograms from deleting a program the pass now owns, and the
        // next pass starts without it.
        m_Programs[slot] = nullptr;
    }
}

ParserShader* PreParseShader(const char* text, unsigned long length, GfxDeviceRenderer renderer,
                             ShaderErrors& errors)
{
    // Cleared first, so a parse that fails early does not leave the previous shader's name behind.
    g_LastParsedShaderName.clear();
    ShaderParseContext context(text, length, renderer, errors);
    if (shader_yyparse(context) != 0)
        return nullptr;
    return context.ReleaseShader();
}
} // namespace ShadeForm
