/*
 * Bakes TrueType faces into fonts, each with a glyph texture and a material that draws from it.
 * The built-in font fills three objects that must already be in m_BuiltinResources, while a font
 * asset gets a new texture and material in the shared assets file that holds it. Both ways go
 * through FontBaker::Bake and then MakeFontMaterial, which takes the font shader from
 * m_BuiltinResources, so that table has to be filled before either runs.
 */
#include "Tools/DataBuilder/DataFolderBuilder.h"

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tools/DataBuilder/FontBaker.h"
#include "Tools/DataBuilder/StoredFieldEditor.h"

#include <cstdlib>

namespace
{
// The built-in font every text falls back to: DejaVu Sans, at one texel a pixel for the GUI.
const char kBuiltinFontResource[] = "Arial.ttf";
// The name given to the font, its texture and its material, without the extension they carry in
// the resource table.
const char kBuiltinFontName[] = "Arial";
const char kBuiltinFontFace[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const int kBuiltinFontPixels = 16;
// Printable ASCII and the printable part of Latin-1; the codes left out between them are control
// characters.
const std::vector<FontBaker::CharacterRange> kBuiltinFontCharacters = {{32, 126}, {160, 255}};
const char kFontShader[] = "Font.shader";

const char kSourceField[] = "source";
const char kSizeField[] = "size";
const char kCharactersField[] = "characters";

// These fields are instructions for baking, so SetFontFields keeps them away from the stored
// fields it hands to SetFields.
bool IsFaceField(const std::string& path)
{
    return path == kSourceField || path == kSizeField || path == kCharactersField;
}
} // namespace

// Font, texture and material share one resource name, so the class has to be checked along with
// it.
bool DataFolderBuilder::IsBuiltinFontResource(int classID, const char* name)
{
    return (classID == ClassID(Font) || classID == ClassID(Texture2D) ||
            classID == ClassID(Material)) &&
           std::string(name) == kBuiltinFontResource;
}

// The class must match exactly, as a derived class has another ID. Returns null when no entry has
// both the name and the class.
Object* DataFolderBuilder::FindBuiltinResource(int classID, const std::string& name) const
{
    for (const auto& [resourceName, object] : m_BuiltinResources)
        if (resourceName == name && object->GetClassID() == classID)
            return object;
    return nullptr;
}

// Alpha from the glyph texture, colour from the tint.
void DataFolderBuilder::MakeFontMaterial(Vektu::Material& material, Texture2D& texture,
                                         const std::string& name)
{
    material.SetName(name.c_str());
    // The cast gives null both for a missing entry and for one of another class, so either case
    // ends in the same error.
    Shader* shader = dynamic_pptr_cast<Shader>(FindNamed(m_BuiltinResources, kFontShader));
    std::string error;
    if (shader == nullptr)
        m_Errors->push_back(name + ": the font shader is not built in");
    else if (!StoredFieldEditor::SetReference(material, "m_Shader", shader, &error))
        m_Errors->push_back(name + ": " + error);
    VektuPropertySheet& saved = material.GetWritableSavedProperties();
    saved.m_Colors[ShadeForm::FastPropertyName("_Color")] = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
    // The texture is referenced by its instance ID, so it must already exist as an object when the
    // material is filled.
    saved.m_TexEnvs[ShadeForm::FastPropertyName("_MainTex")].m_Texture =
        PPtr<Texture>(texture.GetInstanceID());
}

void DataFolderBuilder::MakeBuiltinFont()
{
    Font* font = dynamic_pptr_cast<Font>(FindBuiltinResource(ClassID(Font), kBuiltinFontResource));
    Texture2D* texture =
        dynamic_pptr_cast<Texture2D>(FindBuiltinResource(ClassID(Texture2D), kBuiltinFontResource));
    Vektu::Material* material = dynamic_pptr_cast<Vektu::Material>(
        FindBuiltinResource(ClassID(Material), kBuiltinFontResource));
    // All three are checked before baking, so an incomplete table leaves none of them partly
    // filled.
    if (font == nullptr || texture == nullptr || material == nullptr)
    {
        m_Errors->push_back(std::string(kBuiltinFontResource) +
                            ": the built-in font, its texture and its material are not all in "
                            "the built-in resource table");
        return;
    }
    std::string error;
    // Baking fills the font and the texture together. Names and material follow only on success.
    if (!FontBaker::Bake(kBuiltinFontFace, kBuiltinFontPixels, kBuiltinFontCharacters, *font,
                         *texture, &error))
    {
        m_Errors->push_back("the built-in font: " + error +
                            " (the Debian package fonts-dejavu-core installs it)");
        return;
    }
    font->SetName(kBuiltinFontName);
    texture->SetName(kBuiltinFontName);
    texture->GetSettings().m_WrapMode = 1;
    MakeFontMaterial(*material, *texture, kBuiltinFontName);
    font->SetMaterial(material);
}

// Finds the file by the object's address, and only among the shared assets files. A font made for
// a bundle sits in a StoredFile local to MakeAssetBundle, so it gives null here and BakeFontFace
// refuses to bake it.
DataFolderBuilder::StoredFile* DataFolderBuilder::FileOf(const Object& object)
{
    for (StoredFile& file : m_SharedAssetsFiles)
        for (const StoredFile::Entry& entry : file.objects)
            if (entry.object == &object)
                return &file;
    return nullptr;
}

// "source", "size" and "characters" bake the face into the font, with a texture and a material
// of the font's name beside it; the other fields are the font's stored ones.
void DataFolderBuilder::SetFontFields(Font& font, const AssetDescription& description)
{
    std::vector<FieldAssignment> rest;
    for (const FieldAssignment& field : description.fields)
        if (!IsFaceField(field.path))
            rest.push_back(field);
    const FieldAssignment* source = FindField(description.fields, kSourceField);
    const FieldAssignment* size = FindField(description.fields, kSizeField);
    const FieldAssignment* characters = FindField(description.fields, kCharactersField);
    // With none of the three baking fields the font is a plain stored one. A single one of them is
    // enough to ask for baking, and BakeFontFace then insists on all three.
    if (source == nullptr && size == nullptr && characters == nullptr)
    {
        SetFields(font, rest);
        return;
    }
    // The stored fields are set after the bake, so they are applied on top of what it put into the
    // font. After a failed bake they are not set at all.
    if (BakeFontFace(font, description, source, size, characters))
        SetFields(font, rest);
}

// Checks the whole description before making any object, so a refused field leaves no texture
// behind in the assets file. Returns false once an error has been reported.
bool DataFolderBuilder::BakeFontFace(Font& font, const AssetDescription& description,
                                     const FieldAssignment* source, const FieldAssignment* size,
                                     const FieldAssignment* characters)
{
    if (source == nullptr || size == nullptr || characters == nullptr)
    {
        Error(description.line, "a baked font needs its source, size and characters");
        return false;
    }
    if (source->value.kind != FieldValue::kString)
    {
        Error(source->line, "the source is the name of a TrueType file in quotes");
        return false;
    }
    char* end = nullptr;
    const long pixels = std::strtol(size->value.text.c_str(), &end, 10);
    // The number must take up the whole word: "16" passes, "16px" stops at the "p" and is refused.
    // An empty text parses as 0 and a number too large for a long is clamped to its limit, so the
    // range check catches both.
    if (size->value.kind != FieldValue::kWord || *end != '\0' || pixels <= 0 || pixels > 1024)
    {
        Error(size->line, "the size is a number of pixels from 1 to 1024");
        return false;
    }
    std::vector<FontBaker::CharacterRange> ranges;
    std::string error;
    // The ranges are parsed only when the value is a string. For any other kind the error text is
    // still empty, which is why the message is chosen again below.
    if (characters->value.kind != FieldValue::kString ||
        !FontBaker::ParseRanges(characters->value.text, &ranges, &error))
    {
        Error(characters->line, characters->value.kind != FieldValue::kString
                                    ? "the characters are ranges in quotes, as \"32-126\""
                                    : error);
        return false;
    }
    StoredFile* assets = FileOf(font);
    if (assets == nullptr)
    {
        Error(description.line, "a baked font is made only among the shared assets");
        return false;
    }
    const std::string& file = source->value.text;
    // An absolute path is taken as it is, any other starts at the folder of m_SourceName: with
    // /game/build.txt as the source, "fonts/a.ttf" becomes /game/fonts/a.ttf.
    const std::string path = !file.empty() && file[0] == '/'
                                 ? file
                                 : AppendPathName(DeleteLastPathNameComponent(m_SourceName), file);
    // The texture goes into the same file as its font. The cast relies on MakeNext making an
    // object of the class asked for.
    Texture2D& texture = static_cast<Texture2D&>(*MakeNext(*assets, ClassID(Texture2D)));
    if (!FontBaker::Bake(path, static_cast<int>(pixels), ranges, font, texture, &error))
    {
        Error(source->line, error);
        return false;
    }
    texture.SetName(description.name.c_str());
    texture.GetSettings().m_WrapMode = 1;
    Vektu::Material& material =
        static_cast<Vektu::Material&>(*MakeNext(*assets, ClassID(Material)));
    MakeFontMaterial(material, texture, description.name);
    // This completes the chain: the font refers to the material, and the material to the texture.
    font.SetMaterial(&material);
    return true;
}
