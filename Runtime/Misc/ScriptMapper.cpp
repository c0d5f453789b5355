/*
 * Finds shaders by name in a serialized map, and falls back to a fixed table of old names when the
 * map has no entry. FindShadeFormShader builds on that look-up and also parses a shader that still
 * waits for it. Parsing can come back here for the shaders that a shader refers to, so the global
 * name of the shader being parsed is saved and put back around the work. The free functions reach
 * the manager through its context slot; the last one also copes with an empty slot.
 */
#include "Runtime/Misc/ScriptMapper.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Shaders/Shader.h"

#include <iterator>

IMPLEMENT_CLASS(ScriptMapper)
IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

// The blank at the start of some old names is part of the name.
const ScriptMapper::RenamedShader ScriptMapper::kRenamedShaders[] = {
    {" VertexLit", "VertexLit"},
    {" Diffuse", "Diffuse"},
    {" Glossy", "Specular"},
    {" Bumped", "Bumped Diffuse"},
    {" BumpedSpecular", "Bumped Specular"},
    {"ParallaxBump/Diffuse", "Parallax Diffuse"},
    {"ParallaxBump/Specular", "Parallax Specular"},
    {"Alpha/VertexLit", "Transparent/VertexLit"},
    {"Alpha/Diffuse", "Transparent/Diffuse"},
    {"Alpha/Glossy", "Transparent/Specular"},
    {"Alpha/Bumped", "Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Reflective/Specular"},
    {"Reflective/Bumped", "Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
    {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
    {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
    {"Self-Illumin/Glossy", "Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Decal"},
};
// The header declares the array without a bound, so the count can be taken only here, after the
// initializer.
const size_t ScriptMapper::kRenamedShaderCount = std::size(kRenamedShaders);

ScriptMapper::ScriptMapper(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

ScriptMapper::~ScriptMapper() = default;

Shader* ScriptMapper::FindShader(const std::string& name)
{
    // A real entry wins over the table: a shader of the build that bears an old name is found as
    // itself.
    if (Shader* shader = m_Shaders.Find(name))
        return shader;
    // Renaming is a single step, since the new name is looked up in the map alone. " Glossy" gives
    // "Specular", while "Glossy" without the blank matches no row.
    for (const RenamedShader& renamed : kRenamedShaders)
        if (name == renamed.oldName)
            return m_Shaders.Find(renamed.currentName);
    return nullptr;
}

bool ScriptMapper::RemoveShader(Shader& shader)
{
    // The entry is matched by the object and not by its name.
    return m_Shaders.Remove(PPtr<Shader>(&shader));
}

ShadeForm::IntShader* ScriptMapper::FindShadeFormShader(const std::string& name, int* outInstanceID)
{
    // A copy, as the global may change below. If shader A is being parsed and asks for B, the name
    // must be A's again on return, or the rest of A's parse would run under B's name.
    const std::string parsingShaderName = g_LastParsedShaderName;
    Shader* shader = FindShader(name);
    // Restored before the null check, so the early return keeps the name too.
    g_LastParsedShaderName = parsingShaderName;
    if (shader == nullptr)
    {
        if (outInstanceID != nullptr)
            *outInstanceID = 0;
        return nullptr;
    }
    // Parsing is put off until the shader is first asked for; PostLoad follows the parse, and the
    // name is restored after both.
    if (shader->NeedsParsing())
    {
        const TextAsset::ScriptString& text = shader->GetScript();
        shader->Parse(text.data(), text.size());
        shader->PostLoad();
        g_LastParsedShaderName = parsingShaderName;
    }
    if (outInstanceID != nullptr)
        *outInstanceID = shader->GetInstanceID();
    return shader->GetShadeFormShader();
}

ScriptMapper& GetScriptMapper()
{
    // The reference form needs a filled slot; code that may run without the manager takes the
    // pointer form.
    return static_cast<ScriptMapper&>(GetManagerFromContext(ManagerContext::kScriptMapper));
}

ScriptMapper* GetScriptMapperPtr()
{
    return static_cast<ScriptMapper*>(GetManagerPtrFromContext(ManagerContext::kScriptMapper));
}

ShadeForm::IntShader* FindShadeFormShader(const std::string& name, int* outInstanceID)
{
    if (ScriptMapper* mapper = GetScriptMapperPtr())
        return mapper->FindShadeFormShader(name, outInstanceID);
    if (outInstanceID != nullptr)
        *outInstanceID = 0;
    return nullptr;
}
