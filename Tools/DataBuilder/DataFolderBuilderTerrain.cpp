// The data builder's texture and detail layers and trees of terrain data assets.

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/StoredFieldEditor.h"
#include "Tools/DataBuilder/TerrainDetailDescription.h"
#include "Tools/DataBuilder/TerrainSplatDescription.h"
#include "Tools/DataBuilder/TerrainTreeDescription.h"

#include <cstring>

namespace
{
const int kTerrainScriptFileID = 12000;
const char kTerrainClass[] = "Terrain";
const char kTerrainScriptName[] = "VektuEngine.Terrain";
} // namespace

// The script is listed in m_Scripts under its qualified name, so "VektuEngine.Terrain" leads to
// the script made for the class "Terrain". A null result is not listed, but the built-in resources
// file is sorted either way.
void DataFolderBuilder::MakeTerrainScript()
{
    MonoScript* script = MakeBuiltinScript(kTerrainScriptFileID, kTerrainClass,
                                           MonoScript::kScriptTypeMonoBehaviourDerived);
    if (script != nullptr)
        m_Scripts.emplace_back(kTerrainScriptName, script);
    SortBuiltinResourcesFile();
}

// Null stands both for a name that does not resolve and for an object of another class. The class
// is checked again after the lookup because the static_cast below relies on it. Only
// ResolveReference writes the error text.
const Texture2D* DataFolderBuilder::ResolveTexture(const std::string& name,
                                                   std::string* error) const
{
    const Object* found =
        ResolveReference(name, StoredFieldEditor::ReferredType::OfClass("Texture2D"), -1, error);
    if (found == nullptr || !found->IsDerivedFrom(ClassID(Texture2D)))
        return nullptr;
    return static_cast<const Texture2D*>(found);
}

void DataFolderBuilder::SetTerrainDetailFields(TerrainData& terrain,
                                               const std::vector<FieldAssignment>& fields)
{
    // Apply gathers its problems as pairs of line and message; they go to Error once it has
    // returned, each at its own description line.
    TerrainDetailDescription::Errors errors;
    TerrainDetailDescription::Apply(
        fields, terrain,
        [this](const std::string& name, std::string* error) { return ResolveTexture(name, error); },
        &errors);
    for (const auto& [line, message] : errors)
        Error(line, message);
}

void DataFolderBuilder::SetTerrainTreeFields(TerrainData& terrain,
                                             const std::vector<FieldAssignment>& fields)
{
    // The return type is spelled out because the lambda returns both nullptr and a pointer, from
    // which no single type could be deduced.
    const TerrainTreeDescription::PrefabResolver resolvePrefab =
        [this](const std::string& name, std::string* error) -> Vektu::GameObject*
    {
        const Object* found = ResolveReference(
            name, StoredFieldEditor::ReferredType::OfClass("GameObject"), -1, error);
        if (found == nullptr || !found->IsDerivedFrom(ClassID(GameObject)))
            return nullptr;
        // ResolveReference hands out const objects while the resolver must return a mutable one,
        // so the const is cast away after the class check.
        return const_cast<Vektu::GameObject*>(static_cast<const Vektu::GameObject*>(found));
    };
    TerrainTreeDescription::Errors errors;
    TerrainTreeDescription::Apply(fields, terrain, resolvePrefab, &errors);
    for (const auto& [line, message] : errors)
        Error(line, message);
}

void DataFolderBuilder::SetTerrainSplatFields(TerrainData& terrain,
                                              const std::vector<FieldAssignment>& fields)
{
    int line = 0;
    for (const FieldAssignment& field : fields)
        if (line == 0 && TerrainSplatDescription::IsSplatField(field.path))
            line = field.line;
    // A terrain without splat fields keeps its splat database as it is: neither Apply nor
    // StoreAlphamaps runs.
    if (line == 0)
        return;
    const TerrainSplatDescription::TextureResolver resolveTexture =
        [this](const std::string& name, std::string* error) { return ResolveTexture(name, error); };
    const TerrainSplatDescription::ImageReader readImage =
        [this](const std::string& file, std::vector<ColorRGBA32>* pixels, int* width, int* height,
               std::string* error)
    {
        // Image files are looked up beside the description: with m_SourceName "data/level.txt",
        // the file "map.png" is read from "data/map.png".
        const std::string path = AppendPathName(DeleteLastPathNameComponent(m_SourceName), file);
        Texture2D* image = CreateObjectFromCode<Texture2D>();
        const bool decoded = DecodePNGFile(*image, path, false);
        if (decoded)
        {
            *width = image->GetDataWidth();
            *height = image->GetDataHeight();
            // The buffer must have its full size before GetPixels32 writes into it. The first
            // factor is widened so that the product is not computed as an int.
            pixels->resize(size_t(*width) * *height);
            image->GetPixels32(0, pixels->data());
        }
        else
            *error = path + " is not a PNG file the engine reads";
        // The image is only a decoding buffer; it is destroyed on success and failure alike, after
        // its pixels have been copied out.
        DestroySingleObject(image);
        return decoded;
    };
    TerrainSplatDescription::Errors errors;
    // Alpha maps are stored only when Apply returns true, while the errors it gathered are
    // reported in both cases.
    if (TerrainSplatDescription::Apply(fields, terrain, resolveTexture, readImage, &errors))
        StoreAlphamaps(terrain, line);
    for (const auto& [errorLine, message] : errors)
        Error(errorLine, message);
}

// The database makes its alpha maps by code; each is copied into an asset of the shared assets
// file, which the terrain then refers to instead.
void DataFolderBuilder::StoreAlphamaps(TerrainData& terrain, int line)
{
    SplatDatabase& database = terrain.GetSplatDatabase();
    std::vector<Texture2D*> made;
    std::vector<Texture2D*> stored;
    std::vector<FieldValue> references;
    for (size_t k = 0; k < database.GetAlphaTextures().size(); ++k)
    {
        Texture2D* alphamap = database.GetAlphaTexture(int(k));
        // Empty slots are skipped, so positions in stored can differ from k: with maps at 0 and 2
        // only, the references are "0" and "1".
        if (alphamap == nullptr)
            continue;
        Texture2D* copy =
            static_cast<Texture2D*>(MakeNext(m_SharedAssetsFiles[0], ClassID(Texture2D)));
        // Size, format and mip setting are taken from the source so that the copy's buffer has
        // room for the whole image that memcpy writes next.
        copy->InitTexture(alphamap->GetDataWidth(), alphamap->GetDataHeight(),
                          alphamap->GetTextureFormat(),
                          alphamap->HasMipMap() ? kTextureInitMipMap : kTextureInitNoMipMap, 1);
        std::memcpy(copy->GetRawImageData(), alphamap->GetRawImageData(),
                    alphamap->GetCompleteImageSize());
        copy->SetName(alphamap->GetName());
        copy->GetSettings().m_WrapMode = alphamap->GetSettings().m_WrapMode;
        made.push_back(alphamap);
        stored.push_back(copy);
        references.push_back(FieldValue::Reference(std::to_string(stored.size() - 1)));
    }
    // The references made above hold positions in stored, not asset names, so this resolver only
    // turns the text back into an index. It captures stored by reference and must not outlive this
    // call.
    const StoredFieldEditor::ReferenceResolver resolver =
        [&stored](const std::string& index, const StoredFieldEditor::ReferredType&, std::string*)
    { return stored[std::stoul(index)]; };
    std::string error;
    if (!StoredFieldEditor::SetField(terrain, "m_SplatDatabase.m_AlphaTextures",
                                     FieldValue::List(std::move(references)), &error, resolver))
        Error(line, error);
    // The originals are destroyed last, because the database refers to them until SetField has put
    // the copies in their place.
    for (Texture2D* alphamap : made)
        DestroySingleObject(alphamap);
}
