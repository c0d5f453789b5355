/*
 * Fills in the shaders and materials of a data folder. Shader text is read from files, pre-parsed
 * for errors and its declared name, and stored in the Shader object; ListShaderNames later
 * pre-parses the stored texts again to write the shader-name map, so it belongs after they are
 * set. Material fields are split into stored fields, which go through the general field editor,
 * and shader properties, which are written straight into the material's saved property sheet. Two
 * tables drive the built-in shaders and materials, whose objects must already be in
 * m_BuiltinResources. Errors are collected, and work goes on with the remaining entries.
 */
#include "Tools/DataBuilder/BuiltinResourcesFolder.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"

#include "External/shadeform/Library/SFParserData.h"
#include "External/shadeform/Library/shadererrors.h"
#include "External/shadeform/Library/shaderparser.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tools/DataBuilder/StoredFieldEditor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

// A built-in default material: its shader and main texture as built-in resource names (no
// texture when null), and the tint it saves under tintName.
struct BuiltinMaterialSource
{
    const char* resource;
    // Becomes the material's object name, while resource is the key it is looked up by.
    const char* name;
    const char* shader;
    const char* texture;
    const char* tintName;
    ColorRGBAf tint;
};

namespace
{
// Not a field of the stored shader: ImportShaderText takes it out of the assignments before the
// others are set.
const char kSourceField[] = "source";
const char kScaleSuffix[] = ".scale";
const char kOffsetSuffix[] = ".offset";

// The engine's own fixed-function shaders: built-in resource name and the text file of the
// builder's resource folder.
struct BuiltinShaderSource
{
    const char* resource;
    const char* file;
};

// Both IsBuiltinShadingResource and MakeBuiltinShadingResources go through this table, so an entry
// added here is claimed by the first and then needs an object in m_BuiltinResources and a text
// file for the second.
const BuiltinShaderSource kBuiltinShaders[] = {
    {"Normal-VertexLit.shader", "Normal-VertexLit.shadeform"},
    {"Normal-Diffuse.shader", "Normal-Diffuse.shadeform"},
    {"Alpha-VertexLit.shader", "Alpha-VertexLit.shadeform"},
    {"AlphaTest-VertexLit.shader", "AlphaTest-VertexLit.shadeform"},
    {"Particle Add.shader", "Particle Add.shadeform"},
    {"Particle Alpha Blend.shader", "Particle Alpha Blend.shadeform"},
    {"Particle AddMultiply.shader", "Particle AddMultiply.shadeform"},
    {"Particle AddSmooth.shader", "Particle AddSmooth.shadeform"},
    {"Particle Multiply.shader", "Particle Multiply.shadeform"},
    {"Particle MultiplyDouble.shader", "Particle MultiplyDouble.shadeform"},
    {"Particle Premultiply Blend.shader", "Particle Premultiply Blend.shadeform"},
    {"Particle VertexLit Blended.shader", "Particle VertexLit Blended.shadeform"},
    {"Internal-BlitCopy.shader", "Internal-BlitCopy.shadeform"},
    {"Internal-Halo.shader", "Internal-Halo.shadeform"},
    {"Internal-Flare.shader", "Internal-Flare.shadeform"},
    {"Internal-GUITexture.shader", "Internal-GUITexture.shadeform"},
    {"Internal-GUITextureClip.shader", "Internal-GUITextureClip.shadeform"},
    {"Internal-GUITextureClipText.shader", "Internal-GUITextureClipText.shadeform"},
    {"Internal-GUITextureBlit.shader", "Internal-GUITextureBlit.shadeform"},
    {"Internal-GUITextureUnclipped.shader", "Internal-GUITextureUnclipped.shadeform"},
    {"Font.shader", "Font.shadeform"},
    {"TerrainSplat-FirstPass.shader", "TerrainSplat-FirstPass.shadeform"},
    {"TerrainSplat-AddPass.shader", "TerrainSplat-AddPass.shadeform"},
    {"TerrainDetail-VertexLit.shader", "TerrainDetail-VertexLit.shadeform"},
    {"TerrainDetail-WavingDoublePass.shader", "TerrainDetail-WavingDoublePass.shadeform"},
    {"TerrainDetail-BillboardWavingDoublePass.shader",
     "TerrainDetail-BillboardWavingDoublePass.shadeform"},
    {"TreeBillboard.shader", "TreeBillboard.shadeform"},
    {"TreeTrunk.shader", "TreeTrunk.shadeform"},
    {"TreeFoliage.shader", "TreeFoliage.shadeform"},
};

// The shader and texture names are keys into m_BuiltinResources and have to match them exactly,
// extension included; a name not found there is reported when the material is made.
const BuiltinMaterialSource kBuiltinMaterials[] = {
    {"Default-Diffuse.mat", "Default-Diffuse", "Normal-Diffuse.shader", nullptr, "_Color",
     ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F)},
    {"Default-Particle.mat", "Default-Particle", "Particle Alpha Blend.shader",
     "Default-Particle.psd", "_TintColor", ColorRGBAf(0.5F, 0.5F, 0.5F, 0.5F)},
};

const char kBuiltinMainTexture[] = "_MainTex";

// The text must be longer than the suffix, so ".scale" alone does not match and a property name
// cut from a match is never empty.
bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t length = std::strlen(suffix);
    return text.size() > length && text.compare(text.size() - length, length, suffix) == 0;
}

// The numbers of a word or a list of words; false when any is not a number.
bool ReadNumbers(const FieldValue& value, std::vector<float>* numbers)
{
    // Wraps a lone value in a list of one, so that "2" and "(1 2 3 4)" go through the same loop.
    // An empty list succeeds with no numbers, which is why callers check the count as well.
    const std::vector<FieldValue> single(1, value);
    const std::vector<FieldValue>& items = value.kind == FieldValue::kList ? value.items : single;
    for (const FieldValue& item : items)
    {
        // Quoted strings, references and nested lists are refused here, even when their text looks
        // like a number.
        if (item.kind != FieldValue::kWord || item.text.empty())
            return false;
        char* end = nullptr;
        const float number = std::strtof(item.text.c_str(), &end);
        // strtof stops at the first character it cannot use, so the whole word is a number only if
        // it stopped at the end: "1.5x" stops at "x" and fails. Numbers read before the failing
        // item stay in the output.
        if (*end != '\0')
            return false;
        numbers->push_back(number);
    }
    return true;
}

// The "m_" prefix alone decides the route: "m_Shader" goes to the field editor, "_Color" to the
// property sheet.
bool IsStoredField(const std::string& path)
{
    return path.compare(0, 2, "m_") == 0;
}
} // namespace

// --- shaders ---------------------------------------------------------------------------------

bool DataFolderBuilder::DeclaredShaderName(const std::string& text, std::string* name,
                                           std::string* error)
{
    ShaderErrors errors;
    // The unique_ptr owns the parse result, so it is freed on each way out, including the early
    // return on an error.
    std::unique_ptr<ShadeForm::ParserShader> parsed(ShadeForm::PreParseShader(
        text.data(), static_cast<unsigned long>(text.size()), kGfxRendererOpenGLES, errors));
    for (const ShaderErrors::ShaderError& entry : errors.GetErrors())
    {
        // Warnings do not reject a shader; the first real error does, and only that one is
        // reported. The list is checked before the null result because it gives the line and the
        // reason.
        if (entry.warning)
            continue;
        *error = "line " + std::to_string(entry.line) + " of the shader text: " + entry.message;
        return false;
    }
    if (parsed == nullptr)
    {
        *error = "the shader text does not parse";
        return false;
    }
    *name = parsed->m_Name;
    return true;
}

// The text is stored only once it has pre-parsed, so a failure leaves the shader's script as it
// was. The declared name is not kept here; the parse serves as the check.
bool DataFolderBuilder::ReadShaderFile(Shader& shader, const std::string& path, std::string* error)
{
    std::string text;
    if (!ReadStringFromFile(&text, path))
    {
        *error = path + " cannot be read";
        return false;
    }
    std::string name;
    if (!DeclaredShaderName(text, &name, error))
    {
        *error = path + ": " + *error;
        return false;
    }
    // Only stored: the builder has no graphics device to parse it for.
    shader.SetScriptDontDirty(text);
    return true;
}

// Takes the source assignment out of the asset's fields, loads the text it names and returns the
// other fields for the caller to set. They are returned even when the source is missing or cannot
// be read, so errors in them can still be found. With several source lines, the last one counts.
std::vector<FieldAssignment> DataFolderBuilder::ImportShaderText(Shader& shader,
                                                                 const AssetDescription& asset)
{
    std::vector<FieldAssignment> rest;
    const FieldAssignment* source = nullptr;
    for (const FieldAssignment& field : asset.fields)
    {
        if (field.path == kSourceField)
            source = &field;
        else
            rest.push_back(field);
    }
    if (source == nullptr || source->value.kind != FieldValue::kString)
    {
        Error(source != nullptr ? source->line : asset.line,
              "a shader's source is the name of a ShadeForm text file in quotes");
        return rest;
    }
    // The file name is relative to the description's own folder: a description "game/data.txt"
    // with the source "water.shadeform" reads "game/water.shadeform".
    std::string error;
    const std::string path =
        AppendPathName(DeleteLastPathNameComponent(m_SourceName), source->value.text);
    if (!ReadShaderFile(shader, path, &error))
        Error(source->line, error);
    return rest;
}

// Every shader of the shared assets and the built-in resources under its declared name; bundled
// shaders are not the main data's to name.
void DataFolderBuilder::ListShaderNames(Object& scriptMapper)
{
    std::vector<std::pair<const Object*, std::string>> shaders;
    for (const std::vector<std::pair<std::string, Object*>>* named :
         {&m_BuiltinResources, &m_Assets})
    {
        for (const auto& entry : *named)
        {
            const Shader* shader = dynamic_pptr_cast<Shader>(entry.second);
            if (shader == nullptr)
                continue;
            const std::string text(shader->GetScript().begin(), shader->GetScript().end());
            std::string name, error;
            // A shader whose stored text gives no declared name is left out of the map, with no
            // error added here.
            if (DeclaredShaderName(text, &name, &error))
                shaders.emplace_back(shader, name);
        }
    }
    // In the stored map's order, so that the map keeps the entries as given.
    std::sort(shaders.begin(), shaders.end(),
              [](const auto& a, const auto& b)
              { return a.first->GetInstanceID() < b.first->GetInstanceID(); });
    std::vector<FieldValue> entries;
    for (size_t i = 0; i < shaders.size(); ++i)
    {
        // The reference names the shader by its index here, as declared names may repeat.
        entries.push_back(FieldValue::List(
            {FieldValue::Reference(std::to_string(i)), FieldValue::String(shaders[i].second)}));
    }
    // Turns the index written above back into its shader. It holds the vector by reference, so the
    // vector must not be sorted or changed between making the entries and the SetField call; the
    // indices come from the loop above and are therefore in range.
    const StoredFieldEditor::ReferenceResolver byIndex =
        [&shaders](const std::string& index, const StoredFieldEditor::ReferredType&, std::string*)
    { return shaders[static_cast<size_t>(std::atoi(index.c_str()))].first; };
    std::string error;
    if (!StoredFieldEditor::SetField(scriptMapper, "m_Shaders.m_ObjectToName",
                                     FieldValue::List(entries), &error, byIndex))
        m_Errors->push_back("the shader-name map: " + error);
}

// --- materials -------------------------------------------------------------------------------

void DataFolderBuilder::SetMaterialFields(Vektu::Material& material,
                                          const std::vector<FieldAssignment>& fields)
{
    // Stored fields are set in a first pass and shader properties in a second, so a property is
    // set over whatever the stored fields wrote, in whichever order the description lists them.
    for (const FieldAssignment& field : fields)
    {
        if (IsStoredField(field.path))
            SetField(material, field.path, field.value, field.line);
    }
    for (const FieldAssignment& field : fields)
    {
        if (!IsStoredField(field.path))
            SetMaterialProperty(material, field);
    }
}

// The form of the value chooses the kind of property: a suffix means a texture's scale or offset,
// a reference a texture, one number a float and four a colour. The shader is not asked whether it
// declares the property.
void DataFolderBuilder::SetMaterialProperty(Vektu::Material& material, const FieldAssignment& field)
{
    VektuPropertySheet& saved = material.GetWritableSavedProperties();
    const bool scale = EndsWith(field.path, kScaleSuffix);
    const bool offset = EndsWith(field.path, kOffsetSuffix);
    // Cuts the suffix off to get the texture's property: "_MainTex.scale" has 14 characters, less
    // 6 for ".scale", which leaves "_MainTex".
    const std::string name =
        field.path.substr(0, field.path.size() - (scale    ? std::strlen(kScaleSuffix)
                                                  : offset ? std::strlen(kOffsetSuffix)
                                                           : 0));
    const ShadeForm::FastPropertyName property(name.c_str());
    std::vector<float> numbers;
    if (scale || offset)
    {
        if (!ReadNumbers(field.value, &numbers) || numbers.size() != 2)
        {
            Error(field.line,
                  "a texture's " + std::string(scale ? "scale" : "offset") + " is two numbers");
            return;
        }
        // Changes just the scale or the offset of the slot, so a texture assigned to the same
        // property by another line is kept.
        VektuTexEnv& slot = saved.m_TexEnvs[property];
        (scale ? slot.m_Scale : slot.m_Offset) = Vector2f(numbers[0], numbers[1]);
        return;
    }
    // Handled before the numbers, since ReadNumbers refuses a reference and the value would be
    // reported as malformed.
    if (field.value.kind == FieldValue::kReference)
    {
        std::string error;
        const Object* texture = ResolveReference(
            field.value.text, StoredFieldEditor::ReferredType::OfClass("Texture"), -1, &error);
        if (texture == nullptr)
            Error(field.line, error);
        else
            saved.m_TexEnvs[property].m_Texture = PPtr<Texture>(texture->GetInstanceID());
        return;
    }
    // Two or three numbers are refused rather than padded, so a colour needs its alpha written
    // out; an empty list fails on the count too.
    if (!ReadNumbers(field.value, &numbers) || (numbers.size() != 1 && numbers.size() != 4))
    {
        Error(field.line,
              "the property " + name + " is a texture (@name), a colour (r g b a) or a float");
        return;
    }
    if (numbers.size() == 1)
        saved.m_Floats[property] = numbers[0];
    else
        saved.m_Colors[property] = ColorRGBAf(numbers[0], numbers[1], numbers[2], numbers[3]);
}

// --- built-in shaders and materials ------------------------------------------------------------

bool DataFolderBuilder::IsBuiltinShadingResource(int classID, const char* name)
{
    if (classID == ClassID(Shader))
    {
        for (const BuiltinShaderSource& source : kBuiltinShaders)
            if (std::strcmp(source.resource, name) == 0)
                return true;
    }
    if (classID == ClassID(Material))
    {
        for (const BuiltinMaterialSource& source : kBuiltinMaterials)
            if (std::strcmp(source.resource, name) == 0)
                return true;
    }
    return false;
}

// Fills in objects that already exist and creates none; an entry without an object of the right
// class is reported and skipped.
void DataFolderBuilder::MakeBuiltinShadingResources()
{
    for (const BuiltinShaderSource& source : kBuiltinShaders)
    {
        Shader* shader = dynamic_pptr_cast<Shader>(FindNamed(m_BuiltinResources, source.resource));
        if (shader == nullptr)
        {
            m_Errors->push_back(std::string(source.resource) + ": no built-in shader of that name");
            continue;
        }
        std::string error;
        const std::string path = AppendPathName(kBuiltinResourcesFolder, source.file);
        if (!ReadShaderFile(*shader, path, &error))
            m_Errors->push_back(error);
        // "Normal-Diffuse.shader" gets the object name "Normal-Diffuse". This is separate from the
        // name declared in the text, which ListShaderNames uses. It is set even if the file could
        // not be read.
        shader->SetName(DeletePathNameExtension(source.resource).c_str());
    }
    for (const BuiltinMaterialSource& source : kBuiltinMaterials)
    {
        if (Vektu::Material* material =
                dynamic_pptr_cast<Vektu::Material>(FindNamed(m_BuiltinResources, source.resource)))
            MakeBuiltinMaterial(*material, source);
        else
            m_Errors->push_back(std::string(source.resource) +
                                ": no built-in material of that name");
    }
}

// A shader or texture that is not found is reported without stopping, so the material still gets
// its name and tint.
void DataFolderBuilder::MakeBuiltinMaterial(Vektu::Material& material,
                                            const BuiltinMaterialSource& source)
{
    material.SetName(source.name);
    Shader* shader = dynamic_pptr_cast<Shader>(FindNamed(m_BuiltinResources, source.shader));
    std::string error;
    if (shader == nullptr)
        m_Errors->push_back(std::string(source.resource) + ": its shader " + source.shader +
                            " is not built in");
    else if (!StoredFieldEditor::SetReference(material, "m_Shader", shader, &error))
        m_Errors->push_back(std::string(source.resource) + ": " + error);
    VektuPropertySheet& saved = material.GetWritableSavedProperties();
    saved.m_Colors[ShadeForm::FastPropertyName(source.tintName)] = source.tint;
    // Looked up before the test for a texture, so a material without one, such as
    // "Default-Diffuse.mat", also has a "_MainTex" slot in its sheet.
    VektuTexEnv& slot = saved.m_TexEnvs[ShadeForm::FastPropertyName(kBuiltinMainTexture)];
    if (source.texture == nullptr)
        return;
    if (const Object* texture = FindNamed(m_BuiltinResources, source.texture))
        slot.m_Texture = PPtr<Texture>(texture->GetInstanceID());
    else
        m_Errors->push_back(std::string(source.resource) + ": its texture " + source.texture +
                            " is not built in");
}
