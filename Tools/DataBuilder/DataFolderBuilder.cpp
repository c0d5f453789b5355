/*
 * Turns a parsed data description into engine objects in memory and writes them out as the
 * serialized files of a player's data folder. The work runs in stages that depend on their order:
 * objects are created first, under the file IDs they will be stored with, and their fields are set
 * afterwards, so that a field can refer to an object described further down. Names in references
 * are looked up among the game objects of the same scope, the assets and the built-in resources.
 * Mistakes are gathered in one error list shared by the stages, and nothing is written unless that
 * list stayed as it was.
 */
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/BuiltinResourcesFolder.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/AssetBundleWriter/AssetBundleWriter.h"
#include "Tools/DataBuilder/DefaultSkin.h"
#include "Tools/DataBuilder/GeneratedMovies.h"
#include "Tools/DataBuilder/MeshGeometryDescription.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"
#include "Tools/DataBuilder/SocialDataFiles.h"
#include "Tools/DataBuilder/StoredFieldEditor.h"
#include "Tools/DataBuilder/TerrainDataDescription.h"
#include "Tools/DataBuilder/TerrainDetailDescription.h"
#include "Tools/DataBuilder/TerrainSplatDescription.h"
#include "Tools/DataBuilder/TerrainTreeDescription.h"
#include "Tools/SerializedFileWriter/SerializedFileReferenceScope.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// Of a shared assets file; the scripts follow it.
const int64_t kPreloadDataFileID = 1;
const char kBuiltinResourcesFileName[] = "vektu default resources";
} // namespace

DataFolderBuilder::DataFolderBuilder(const DataDescription& description,
                                     const std::string& sourceName)
    : m_Description(description)
    , m_SourceName(sourceName)
{
}

DataFolderBuilder::~DataFolderBuilder()
{
    // Destroys in the reverse order of making. Objects made through a bundle's writer are not in
    // m_Made and so are not destroyed here.
    for (auto made = m_Made.rbegin(); made != m_Made.rend(); ++made)
        DestroySingleObject(*made);
}

std::string DataFolderBuilder::SharedAssetsFileName(int levelIndex)
{
    return Format("sharedassets%d.assets", levelIndex);
}

void DataFolderBuilder::Error(int line, const std::string& message)
{
    m_Errors->push_back(m_SourceName + ":" + std::to_string(line) + ": " + message);
}

// Creates an object and lists it in its file, in one of two ways: a file with a writer has the
// writer make the object, while other files get an object produced here under the given file ID.
Object* DataFolderBuilder::Make(StoredFile& file, int classID, int64_t fileID)
{
    if (file.writer != nullptr)
    {
        // The writer is not told fileID: the entry is listed with 0, and nextFileID stays as it
        // is.
        Object* object = file.writer->Make(file.writerFile, classID);
        file.objects.push_back({0, object});
        return object;
    }
    // The instance ID is derived from the file name and file ID, which ties the object to its
    // place in the file before anything is written. Making two objects with the same pair would
    // give both the same instance ID.
    const int instanceID = GetPersistentManager()->GetInstanceIDFromPathAndFileID(
        file.name, static_cast<LocalIdentifierInFileType>(fileID));
    Object* object = Object::Produce(classID, instanceID, kMemBaseObject, kCreateOnMainThread);
    // The class's defaults, as a new object of the class has them.
    object->Reset();
    m_Made.push_back(object);
    file.objects.push_back({fileID, object});
    // Keeps nextFileID above the IDs given out, also when they come out of order: ID 7 with a next
    // of 3 moves it to 8, and ID 2 after that leaves it at 8.
    file.nextFileID = std::max(file.nextFileID, fileID + 1);
    return object;
}

bool DataFolderBuilder::CanMake(int classID)
{
    const Object::RTTI* rtti = Object::ClassIDToRTTI(classID);
    // A class can be known by its ID and still have no factory or be abstract, so both are tested
    // before Make asks for an object of it.
    return rtti != nullptr && rtti->factory != nullptr && !rtti->isAbstract;
}

Object* DataFolderBuilder::MakeNext(StoredFile& file, int classID)
{
    return Make(file, classID, file.nextFileID);
}

// Sets one field and reports a failure at the given line without stopping the build. A value that
// is itself a reference is looked up here; other values go to the field editor with a resolver,
// since a list or a record may hold references inside.
void DataFolderBuilder::SetField(Object& object, const std::string& path, const FieldValue& value,
                                 int line, int scope)
{
    std::string error;
    if (value.kind != FieldValue::kReference)
    {
        // Captures the scope, so that names inside the value are looked up among the same game
        // objects as a plain reference would be.
        const StoredFieldEditor::ReferenceResolver resolver =
            [this, scope](const std::string& name, const StoredFieldEditor::ReferredType& referred,
                          std::string* why)
        { return ResolveReference(name, referred, scope, why); };
        if (!StoredFieldEditor::SetField(object, path, value, &error, resolver))
            Error(line, error);
        return;
    }
    StoredFieldEditor::ReferredType referred;
    // The type is used to choose between objects of the same name. A target that does not fit is
    // still handed to SetReference, whose error then says what is wrong with it.
    StoredFieldEditor::GetReferredType(object, path, &referred);
    const char* kind = nullptr;
    const Object* target = FindReferenced(value.text, referred, scope, &kind);
    if (target == nullptr)
        Error(line, "no asset, game object of the level or built-in resource is named \"" +
                        value.text + "\"");
    else if (!StoredFieldEditor::SetReference(object, path, target, &error))
        Error(line, error);
}

Object* DataFolderBuilder::FindNamed(const std::vector<std::pair<std::string, Object*>>& objects,
                                     const std::string& name)
{
    // The first entry of that name wins, so the order of the list matters where names repeat. The
    // comparison minds case.
    const auto found = std::find_if(objects.begin(), objects.end(),
                                    [&](const auto& entry) { return entry.first == name; });
    return found != objects.end() ? found->second : nullptr;
}

// Several built-in resources share a name ("Arial.ttf" is a font, its texture and its material).
const Object*
DataFolderBuilder::FindReferableBuiltin(const std::string& name,
                                        const StoredFieldEditor::ReferredType& referred) const
{
    // Takes the first resource of that name which the field can hold. Failing that, the first of
    // the name is returned, so that the caller can report a wrong class instead of an unknown
    // name.
    for (const auto& [resourceName, object] : m_BuiltinResources)
        if (resourceName == name && StoredFieldEditor::Referable(*object, referred) != nullptr)
            return object;
    return FindNamed(m_BuiltinResources, name);
}

// Looks a name up in up to three steps: a candidate that fits the field, then a candidate that
// merely exists, then a component named by its object and class. If a game object and a material
// are both called "Ice", a material field gets the material, although game objects come first.
const Object* DataFolderBuilder::FindReferenced(const std::string& name,
                                                const StoredFieldEditor::ReferredType& referred,
                                                int scope, const char** kind) const
{
    // The order of this array is the order of preference, in both loops below.
    const std::pair<const char*, const Object*> candidates[] = {
        {"game object", FindGameObject(name, scope)},
        {"asset", FindNamed(m_Assets, name)},
        {"built-in resource", FindReferableBuiltin(name, referred)},
    };
    for (const auto& [candidateKind, object] : candidates)
    {
        if (object != nullptr && StoredFieldEditor::Referable(*object, referred) != nullptr)
        {
            *kind = candidateKind;
            return object;
        }
    }
    // Nothing fits, so the first object of that name is returned with its kind. The caller can
    // then say what the name stands for and why the field cannot hold it.
    for (const auto& [candidateKind, object] : candidates)
    {
        if (object != nullptr)
        {
            *kind = candidateKind;
            return object;
        }
    }
    *kind = "component";
    // Reached when no candidate has the whole text as its name, so an object whose path happens to
    // end like a class name is found before a component. The result may be null although kind is
    // set.
    return FindComponentByClass(name, scope);
}

const Object* DataFolderBuilder::FindComponentByClass(const std::string& name, int scope) const
{
    // Splits at the last slash, since the owner may be a path itself: "World/Child/Rigidbody"
    // gives the object "World/Child" and the class "Rigidbody".
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return nullptr;
    const Object* owner = FindGameObject(name.substr(0, slash), scope);
    if (owner == nullptr)
        return nullptr;
    const std::string className = name.substr(slash + 1);
    const Vektu::GameObject& gameObject = static_cast<const Vektu::GameObject&>(*owner);
    // With several components of the class on the object, the first in component order is taken.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const Object& component = gameObject.GetComponentAtIndex(i);
        if (StoredFieldEditor::ClassNameOf(component) == className)
            return &component;
    }
    return nullptr;
}

// The lookup behind references nested in lists and records. Unlike FindReferenced it returns an
// object the field can hold or null, and with null it fills in *error; the caller adds the line.
const Object* DataFolderBuilder::ResolveReference(const std::string& name,
                                                  const StoredFieldEditor::ReferredType& referred,
                                                  int scope, std::string* error) const
{
    const char* kind = nullptr;
    const Object* found = FindReferenced(name, referred, scope, &kind);
    if (found == nullptr)
    {
        *error =
            "no asset, game object of the level or built-in resource is named \"" + name + "\"";
        return nullptr;
    }
    // What is returned may differ from what was found: a game object can be answered by the
    // component that stands for it.
    if (const Object* standing = StoredFieldEditor::Referable(*found, referred))
        return standing;
    // A field for a component that names a game object gets its own wording: 'the game object
    // "Lid" has no Rigidbody' says more than that a GameObject is not a Rigidbody. Other
    // mismatches name both classes.
    if (found->IsDerivedFrom(ClassID(GameObject)) && referred.classID != -1 &&
        Object::IsDerivedFromClassID(referred.classID, ClassID(Component)))
        *error = "the " + std::string(kind) + " \"" + name + "\" has no " + referred.className;
    else
        *error = "the " + std::string(kind) + " \"" + name + "\" is a " +
                 StoredFieldEditor::ClassNameOf(*found) + ", not a " + referred.className;
    return nullptr;
}

const Object* DataFolderBuilder::FindGameObject(const std::string& pathOrName, int scope) const
{
    // Paths are tried over the whole list before names, so a top object "Child" is found ahead of
    // "World/Child" even if that was listed earlier. Objects of other scopes are passed over,
    // which lets two levels use the same names.
    for (const ScopedGameObject& entry : m_GameObjects)
        if (entry.scope == scope && entry.path == pathOrName)
            return entry.object;
    // By name alone the first object listed wins; a later one of the same name needs its path.
    for (const ScopedGameObject& entry : m_GameObjects)
        if (entry.scope == scope && entry.name == pathOrName)
            return entry.object;
    return nullptr;
}

void DataFolderBuilder::SetFields(Object& object, const std::vector<FieldAssignment>& fields,
                                  int scope)
{
    // Fields are set in the order they are described, and a failing one does not keep the rest
    // from being tried.
    for (const FieldAssignment& field : fields)
        SetField(object, field.path, field.value, field.line, scope);
}

bool DataFolderBuilder::Build(const std::string& folder, std::vector<std::string>* errors)
{
    m_Errors = errors;
    // The caller's list may already hold entries, so success is judged by growth and not by
    // emptiness.
    const size_t errorsBefore = errors->size();
    for (const AssemblyDescription& assembly : m_Description.assemblies)
        if (!IsFileCreated(AppendPathName(AppendPathName(folder, "Managed"), assembly.fileName)))
            Error(assembly.line, "the data folder has no Managed/" + assembly.fileName);
    // The stages below index the first shared assets file and so need at least one level. Without
    // levels they are skipped, but the social data and the movies further down still get to report
    // their mistakes.
    if (m_Description.levels.empty())
        Error(1, "the data needs at least one level");
    else
    {
        // The order matters. The shared assets files must exist before assets are put into them,
        // assets and prefabs before fields that name them, and the level list of the build
        // settings must be filled by SetGlobalManagerFields before MakeLevels asks it for file
        // names.
        MakeBuiltinResources();
        MakeGlobalManagers(folder);
        SetTagNames();
        MakeDefaultSkin();
        MakeAuthorizationDialogScript();
        MakeTerrainScript();
        MakeSharedAssetsFiles();
        MakeScripts();
        MakeAssets();
        MakePrefabs();
        SetAllAssetFields();
        SetGlobalManagerFields();
        MakeLevels();
        MakeBundles();
    }
    // Both take the error list and are constructed before the check below, so that what they add
    // to it also prevents writing.
    const SocialDataFiles social(m_Description, m_SourceName, errors);
    const GeneratedMovies movies(m_Description, m_SourceName, errors);
    if (errors->size() != errorsBefore)
        return false;
    // Writing stops at the first file that fails; files written before it stay in the folder.
    for (const std::vector<StoredFile>* files : {&m_LevelFiles, &m_SharedAssetsFiles})
        for (const StoredFile& file : *files)
            if (!WriteFile(file, folder))
                return false;
    return WriteFile(m_BuiltinResourcesFile, folder) && WriteBundles(folder) &&
           social.Write(folder, errors) && movies.Write(folder, errors);
}

void DataFolderBuilder::MakeSharedAssetsFiles()
{
    for (size_t level = 0; level < m_Description.levels.size(); ++level)
    {
        // One file for a level, at the level's index, starting with file ID 1: level 0 gets
        // sharedassets0.assets.
        m_SharedAssetsFiles.push_back({SharedAssetsFileName(static_cast<int>(level)), {}, 1});
        // The level's preload list, empty: the loading queue reads the whole file anyway.
        if (CanMake(ClassID(PreloadData)))
            Make(m_SharedAssetsFiles.back(), ClassID(PreloadData), kPreloadDataFileID);
    }
    // Set even when this build cannot make the preload data, so the IDs in the first file start at
    // 2 either way and do not depend on the build.
    m_SharedAssetsFiles[0].nextFileID = kPreloadDataFileID + 1;
}

// --- assets --------------------------------------------------------------------------------

void DataFolderBuilder::MakeAssets()
{
    // The described assets go into the first level's shared file, whichever level uses them.
    StoredFile& shared = m_SharedAssetsFiles[0];
    for (const AssetDescription& asset : m_Description.assets)
    {
        // Null means the asset was refused and the mistake reported. Neither list grows then,
        // which keeps the two in step.
        if (Object* object =
                MakeNamedAsset(shared, asset, FindNamed(m_Assets, asset.name) != nullptr))
        {
            m_Assets.emplace_back(asset.name, object);
            m_AssetDescriptions.push_back(&asset);
        }
    }
}

// Every asset and prefab exists before any asset's field is set, so that they may refer to one
// another.
void DataFolderBuilder::SetAllAssetFields()
{
    // One index walks both lists, so entry i of m_Assets has to be the asset made from entry i of
    // m_AssetDescriptions. The shorter list of descriptions sets the count, because m_Assets may
    // hold more.
    for (size_t i = 0; i < m_AssetDescriptions.size(); ++i)
        SetAssetFields(*m_Assets[i].second, *m_AssetDescriptions[i]);
    // A second pass for the terrain fields that SetTerrainDataFields leaves out. By now the other
    // assets have their own fields, so a terrain can come before the assets it uses in the
    // description.
    for (size_t i = 0; i < m_AssetDescriptions.size(); ++i)
        if (TerrainData* terrain = dynamic_pptr_cast<TerrainData>(m_Assets[i].second))
        {
            SetTerrainSplatFields(*terrain, m_AssetDescriptions[i]->fields);
            SetTerrainDetailFields(*terrain, m_AssetDescriptions[i]->fields);
            SetTerrainTreeFields(*terrain, m_AssetDescriptions[i]->fields);
        }
}

// Picks the way to set fields by the asset's class, and the first match wins. Texture and shader
// imports consume the fields they understand and return the rest, which are then set as stored
// fields. Procedural textures and meshes are matched by their exact class ID, the casts by type. A
// class without special handling has its fields set as they are.
void DataFolderBuilder::SetAssetFields(Object& asset, const AssetDescription& description)
{
    const std::vector<FieldAssignment>& fields = description.fields;
    if (Texture2D* texture = dynamic_pptr_cast<Texture2D>(&asset))
        SetFields(asset, ImportTextureImage(*texture, fields));
    else if (Shader* shader = dynamic_pptr_cast<Shader>(&asset))
        SetFields(asset, ImportShaderText(*shader, description));
    else if (Vektu::Material* material = dynamic_pptr_cast<Vektu::Material>(&asset))
        SetMaterialFields(*material, fields);
    else if (Font* font = dynamic_pptr_cast<Font>(&asset))
        SetFontFields(*font, description);
    else if (asset.GetClassID() == ClassID(ProceduralTexture))
        SetProceduralTextureFields(asset, fields);
    else if (asset.GetClassID() == ClassID(Mesh))
        SetMeshFields(static_cast<Mesh&>(asset), fields);
    else if (AnimationClip* clip = dynamic_pptr_cast<AnimationClip>(&asset))
        SetClipFields(*clip, fields);
    else if (AudioClip* audioClip = dynamic_pptr_cast<AudioClip>(&asset))
        SetAudioClipFields(*audioClip, fields);
    else if (TerrainData* terrain = dynamic_pptr_cast<TerrainData>(&asset))
        SetTerrainDataFields(*terrain, fields);
    else if (IsSkinAsset(asset))
        SetSkinFields(asset, description);
    else
        SetFields(asset, fields);
}

void DataFolderBuilder::SetTerrainDataFields(TerrainData& terrain,
                                             const std::vector<FieldAssignment>& fields)
{
    TerrainDataDescription::Errors errors;
    TerrainDataDescription::Apply(fields, terrain, &errors);
    // The helper knows no source name, so it returns pairs of line and message that are reported
    // here in the common form.
    for (const auto& [line, message] : errors)
        Error(line, message);
    // What remains after the special fields is set as stored fields. Grid fields were handled by
    // Apply above, and splat, detail and tree fields wait for the second pass in
    // SetAllAssetFields; without these tests they would also be sent to the stored field editor.
    for (const FieldAssignment& field : fields)
        if (!TerrainDataDescription::IsGridField(field.path) &&
            !TerrainSplatDescription::IsSplatField(field.path) &&
            !TerrainDetailDescription::IsDetailField(field.path) &&
            !TerrainTreeDescription::IsTreeField(field.path))
            SetField(terrain, field.path, field.value, field.line);
}

void DataFolderBuilder::SetMeshFields(Mesh& mesh, const std::vector<FieldAssignment>& fields)
{
    // Stored fields first: setting one goes through the stored form, which would quantise the
    // geometry of a compressed mesh once more.
    for (const FieldAssignment& field : fields)
        if (!MeshGeometryDescription::IsGeometryField(field.path))
            SetField(mesh, field.path, field.value, field.line);
    MeshGeometryDescription::Errors errors;
    MeshGeometryDescription::Apply(fields, mesh, &errors);
    for (const auto& [line, message] : errors)
        Error(line, message);
}

// --- built-in resources ----------------------------------------------------------------------

// A built-in texture the builder makes from a PNG file of its own resource folder.
struct BuiltinTextureSource
{
    // The name in the engine's resource table, by which references find the texture.
    const char* resource;
    // Looked for in kBuiltinResourcesFolder.
    const char* file;
    // The name stored in the texture itself, which need not equal the table name: here
    // "Default-Particle.psd" is the resource and "Default-Particle" the texture.
    const char* name;
    int wrapMode;
};

namespace
{
// The default particle material's soft disc.
const BuiltinTextureSource kBuiltinTextures[] = {
    {"Default-Particle.psd", "Default-Particle.png", "Default-Particle", 1},
};

// Null for a texture that is not in the table above, which tells MakeBuiltinResources not to make
// it from a PNG.
const BuiltinTextureSource* FindBuiltinTexture(const char* resource)
{
    for (const BuiltinTextureSource& source : kBuiltinTextures)
        if (std::strcmp(source.resource, resource) == 0)
            return &source;
    return nullptr;
}
} // namespace

// Walks the engine's own resource table and makes the entries the builder has a source for, under
// the file IDs of that table. The name list filled on the way is what FindReferableBuiltin
// searches.
void DataFolderBuilder::MakeBuiltinResources()
{
    // Made under the path the player's files refer to them by; written as
    // kBuiltinResourcesFileName.
    m_BuiltinResourcesFile = {PersistentManager::kBuiltinResourcesPath, {}, 1};
    BuiltinResourceManager resources;
    resources.InitializeResources();
    for (const BuiltinResourceManager::Resource& resource : resources.GetResources())
    {
        const BuiltinTextureSource* texture =
            resource.classID == ClassID(Texture2D) ? FindBuiltinTexture(resource.name) : nullptr;
        const bool shading = IsBuiltinShadingResource(resource.classID, resource.name) ||
                             IsBuiltinFontResource(resource.classID, resource.name);
        const bool skinTexture =
            resource.classID == ClassID(Texture2D) && DefaultSkin::IsTexture(resource.name);
        // A resource skipped here is not in m_BuiltinResources either, so a reference to it is
        // reported as an unknown name.
        if (resource.classID != ClassID(Mesh) && texture == nullptr && !shading && !skinTexture)
            continue;
        Object* object = Make(m_BuiltinResourcesFile, resource.classID, resource.fileID);
        m_BuiltinResources.emplace_back(resource.name, object);
        // Shading and font resources are just created in the loop. The two calls after it run once
        // they all exist.
        if (shading)
            continue;
        // After the tests above, what is neither a skin texture nor a PNG texture can only be a
        // mesh, and the last cast relies on that.
        if (skinTexture)
            DefaultSkin::DrawTexture(resource.name, static_cast<Texture2D&>(*object));
        else if (texture != nullptr)
            MakeBuiltinTexture(static_cast<Texture2D&>(*object), *texture);
        else if (!PrimitiveMeshes::Generate(resource.name, static_cast<Mesh&>(*object)))
            m_Errors->push_back(std::string(resource.name) + ": no built-in mesh of that name");
    }
    MakeBuiltinShadingResources();
    MakeBuiltinFont();
    // The objects were made in table order, and WriteFile adds them in the order of this list.
    // Sorting gives ascending file IDs whatever order the table has.
    std::sort(m_BuiltinResourcesFile.objects.begin(), m_BuiltinResourcesFile.objects.end(),
              [](const StoredFile::Entry& a, const StoredFile::Entry& b)
              { return a.fileID < b.fileID; });
}

void DataFolderBuilder::MakeBuiltinTexture(Texture2D& texture, const BuiltinTextureSource& source)
{
    const std::string path = AppendPathName(kBuiltinResourcesFolder, source.file);
    if (!DecodePNGFile(texture, path, true))
    {
        // Reported without a description line, since the file belongs to the builder's folder and
        // not to the description.
        m_Errors->push_back(path + " is not a PNG file the engine reads");
        return;
    }
    texture.SetName(source.name);
    texture.GetSettings().m_WrapMode = source.wrapMode;
}

// --- texture images --------------------------------------------------------------------------

bool DataFolderBuilder::DecodePNGFile(Texture2D& texture, const std::string& path, bool mipMaps)
{
    // False stands for an unreadable file as well as for one that does not decode.
    // ImportTextureImage tells the two apart by testing for the file first.
    std::string bytes;
    if (!ReadStringFromFile(&bytes, path))
        return false;
    // The wish for mip maps is put into the texture before the PNG is loaded into it, and mipMaps
    // has no other effect here. The 1 by 1 size just gives the texture something to start with.
    if (mipMaps)
        texture.InitTexture(1, 1, kTextureFormatARGB32, kTextureInitMipMap, 1);
    if (!LoadPngIntoTexture(texture, bytes.data(), bytes.size(), false, nullptr))
        return false;
    // Fills the smaller levels from the decoded top level.
    texture.RebuildMipMap();
    return true;
}

const FieldAssignment* DataFolderBuilder::FindField(const std::vector<FieldAssignment>& fields,
                                                    const char* path)
{
    // The first field of that path wins, whereas SetFields applies a repeated field once for every
    // time it is given.
    for (const FieldAssignment& field : fields)
        if (field.path == path)
            return &field;
    return nullptr;
}

namespace
{
// This and "mipmaps" are words of the builder and not stored fields, so they are taken out before
// the remaining fields are set.
const char kImageField[] = "image";
const char kMipMapsField[] = "mipmaps";
// A stored field, but handled with the image: setting the number alone would leave pixels of
// another format behind it.
const char kFormatField[] = "m_TextureFormat";

// The texture's ARGB32 pixels converted into another uncompressed format.
void ConvertTexture(Texture2D& texture, int format)
{
    ImageReference level;
    texture.GetWriteImageReference(&level, 0, 0);
    // The pixels are copied out first, because InitTexture below sets the texture up anew and
    // level refers to the texture's own memory.
    Image decoded(level.GetWidth(), level.GetHeight(), level.GetFormat());
    decoded.BlitImage(level);
    // HasMipMap is read while the arguments are evaluated, before the texture is set up again, so
    // the mip map choice carries over.
    texture.InitTexture(decoded.GetWidth(), decoded.GetHeight(), format,
                        texture.HasMipMap() ? kTextureInitMipMap : kTextureInitNoMipMap, 1);
    // The reference has to be fetched again, since the old one describes the storage before
    // InitTexture. Just the top level is written here, and the caller rebuilds the others.
    texture.GetWriteImageReference(&level, 0, 0);
    level.BlitImage(decoded);
}
} // namespace

// Loads the image a texture's fields name, converts it if asked to, and returns the fields left to
// set. The rest is returned after a mistake too, so that mistakes in those fields show up in the
// same run.
std::vector<FieldAssignment>
DataFolderBuilder::ImportTextureImage(Texture2D& texture,
                                      const std::vector<FieldAssignment>& fields)
{
    std::vector<FieldAssignment> rest;
    for (const FieldAssignment& field : fields)
        if (field.path != kImageField && field.path != kMipMapsField && field.path != kFormatField)
            rest.push_back(field);
    const FieldAssignment* image = FindField(fields, kImageField);
    const FieldAssignment* mipMaps = FindField(fields, kMipMapsField);
    const FieldAssignment* format = FindField(fields, kFormatField);
    if (image == nullptr)
    {
        // Mip maps and a format describe how an image is stored and mean nothing without one, so
        // each of the two that is given is reported at its own line.
        for (const FieldAssignment* field : {mipMaps, format})
            if (field != nullptr)
                Error(field->line, std::string(field->path) + " needs an image");
        return rest;
    }
    if (image->value.kind != FieldValue::kString)
    {
        Error(image->line, "the image is the name of a PNG file in quotes");
        return rest;
    }
    const bool withMipMaps = mipMaps != nullptr && mipMaps->value.text == "1";
    // A value other than 0 or 1 is reported but treated as 0, and the import goes on to find
    // further mistakes.
    if (mipMaps != nullptr && mipMaps->value.text != "0" && !withMipMaps)
        Error(mipMaps->line, "mipmaps is 0 or 1");
    // The format ConvertTexture starts from; when no other is asked for, the conversion below is
    // skipped.
    int storedFormat = kTextureFormatARGB32;
    if (format != nullptr)
    {
        storedFormat = std::atoi(format->value.text.c_str());
        // The value has to be a bare number: 5 is taken, while a quoted "5" is a string and
        // refused. The 1 by 1 size is there to ask about the format alone.
        if (format->value.kind != FieldValue::kWord || !CheckImageFormatValid(1, 1, storedFormat))
        {
            Error(format->line, "a texture image is stored in an uncompressed format (1 to 8, 37)");
            return rest;
        }
    }
    // Image names are relative to the folder of the description: "Glow.png" in "Demo/data.txt" is
    // read from "Demo/Glow.png".
    const std::string path =
        AppendPathName(DeleteLastPathNameComponent(m_SourceName), image->value.text);
    // Tested apart from decoding, so that a wrong file name and a file of the wrong kind give
    // different messages.
    if (!IsFileCreated(path))
    {
        Error(image->line, path + " cannot be read");
        return rest;
    }
    if (!DecodePNGFile(texture, path, withMipMaps))
    {
        Error(image->line, path + " is not a PNG file the engine reads");
        return rest;
    }
    if (storedFormat != kTextureFormatARGB32)
    {
        // Conversion writes the top level in the new format, so the smaller levels are built a
        // second time from it.
        ConvertTexture(texture, storedFormat);
        texture.RebuildMipMap();
    }
    return rest;
}

void DataFolderBuilder::SetProceduralTextureFields(Object& texture,
                                                   const std::vector<FieldAssignment>& fields)
{
    std::vector<FieldAssignment> imageFields;
    std::vector<FieldAssignment> rest;
    for (const FieldAssignment& field : fields)
    {
        // The texture format is not among the image fields here: the baked image has a fixed one,
        // and a described m_TextureFormat goes to the stored fields with the rest.
        const bool imageField = field.path == kImageField || field.path == kMipMapsField;
        (imageField ? imageFields : rest).push_back(field);
    }
    if (!imageFields.empty())
    {
        // Baked as the device upload takes it: RGBA32, every level one after another.
        const int line = imageFields.front().line;
        imageFields.push_back(
            {kFormatField, FieldValue::Word(std::to_string(kTextureFormatRGBA32)), line});
        // A helper that belongs to no stored file and is not in m_Made, so it has to be destroyed
        // below on its own.
        Texture2D* image = CreateObjectFromCode<Texture2D>();
        ImportTextureImage(*image, imageFields);
        // Without pixel data the import failed and has already reported why, so there is nothing
        // to bake.
        if (image->GetRawImageData() != nullptr)
            SetBakedImage(texture, *image, line);
        DestroySingleObject(image);
    }
    // Set last, so a described field has the final word over a value that baking has set.
    SetFields(texture, rest);
}

void DataFolderBuilder::SetBakedImage(Object& texture, const Texture2D& image, int line)
{
    std::vector<FieldValue> bytes;
    const uint8_t* data = image.GetRawImageData();
    // One number for each byte of the image. A 2 by 2 RGBA32 image with mip maps has 16 bytes in
    // its top level and 4 in the next, which makes 20 values.
    for (size_t i = 0; i < image.GetCompleteImageSize(); ++i)
        bytes.push_back(FieldValue::Word(std::to_string(data[i])));
    // The order is width, height, levels, format. The lines below take the height and the levels
    // out of it by position, as items 1 and 2.
    const FieldValue parameters =
        FieldValue::List({FieldValue::Word(std::to_string(image.GetDataWidth())),
                          FieldValue::Word(std::to_string(image.GetDataHeight())),
                          FieldValue::Word(std::to_string(image.CountDataMipmaps())),
                          FieldValue::Word(std::to_string(image.GetTextureFormat()))});
    SetField(texture, "m_BakedData", FieldValue::List(std::move(bytes)), line);
    SetField(texture, "m_BakedParameters", parameters, line);
    // Reading marks the generated image missing (its width 0); its height and levels stay.
    SetField(texture, "m_TextureParameters.height", parameters.items[1], line);
    SetField(texture, "m_TextureParameters.mipLevels", parameters.items[2], line);
}

// Creates an asset with its name and no other field, or reports the first thing wrong with it and
// returns null. The remaining fields come later, in SetAllAssetFields.
Object* DataFolderBuilder::MakeNamedAsset(StoredFile& file, const AssetDescription& asset,
                                          bool nameTaken)
{
    const int classID = Object::StringToClassID(asset.className);
    // Tested before the engine classes, because a skin is an object of a script class and goes
    // through a function of its own.
    if (IsSkinAssetClass(asset.className) && !nameTaken)
        return MakeSkinAsset(file, asset);
    // MonoScript is ruled out by name, as a script cannot be described as an asset; scripts are
    // made in MakeScripts.
    if (!Object::IsDerivedFromClassID(classID, ClassID(NamedObject)) ||
        classID == ClassID(MonoScript))
        Error(asset.line, asset.className + " is not a class of assets");
    else if (!CanMake(classID))
        Error(asset.line, asset.className + " cannot be made by this build");
    else if (nameTaken)
        Error(asset.line, "the asset \"" + asset.name + "\" is described twice");
    else
    {
        Object* object = MakeNext(file, classID);
        SetField(*object, "m_Name", FieldValue::String(asset.name), asset.line);
        return object;
    }
    return nullptr;
}

// --- global managers -------------------------------------------------------------------------

void DataFolderBuilder::MakeGlobalManagers(const std::string& folder)
{
    // mainData holds the global managers and the first level together. Its IDs up to
    // kGlobalManagerCount are kept for the managers, so the level's objects start one above that.
    m_LevelFiles.push_back({"mainData", {}, ManagerContext::kGlobalManagerCount + 1});
    StoredFile& mainData = m_LevelFiles[0];
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        const int classID = GetManagerContext().m_ManagerClassIDs[slot];
        // A manager this build cannot make leaves a gap in the IDs. The others keep theirs: slot 4
        // has file ID 5 whether or not slot 3 was made.
        if (!CanMake(classID))
            continue;
        Object* manager = Make(mainData, classID, slot + 1);
        if (classID == ClassID(BuildSettings))
            m_BuildSettings = manager;
        else if (classID == ClassID(MonoManager))
            StartScriptManager(*manager, folder);
    }
    // Make and Produce keep the file ordered by slot; the level's objects come after.
    mainData.nextFileID = ManagerContext::kGlobalManagerCount + 1;
}

// Fills the managers after assets, prefabs and scripts exist, because shader names, network
// prefabs and the resource table are drawn from them. The described manager fields come last and
// so override what was filled in here.
void DataFolderBuilder::SetGlobalManagerFields()
{
    StoredFile& mainData = m_LevelFiles[0];
    Object* resourceManager = nullptr;
    for (const StoredFile::Entry& entry : mainData.objects)
    {
        if (entry.object->GetClassID() == ClassID(ScriptMapper))
            ListShaderNames(*entry.object);
        else if (entry.object->GetClassID() == ClassID(ResourceManager))
            resourceManager = entry.object;
        else if (entry.object->GetClassID() == ClassID(NetworkManager))
            ListNetworkPrefabs(*entry.object);
    }
    // Null when this build has no script manager, in which case there is nowhere to list the
    // scripts.
    if (m_ScriptManager != nullptr)
        ListScripts(*m_ScriptManager);
    if (resourceManager != nullptr)
        MakeResourceTable(*resourceManager);
    else if (!m_Description.resources.empty())
        Error(m_Description.resources.front().line, "this build cannot make the resource manager");
    if (m_BuildSettings != nullptr)
    {
        std::vector<FieldValue> names;
        for (const LevelDescription& level : m_Description.levels)
            names.push_back(FieldValue::String(level.name));
        SetField(*m_BuildSettings, "levels", FieldValue::List(names), 1);
        // Lets the settings take in the new list before MakeLevels asks them for level file names.
        m_BuildSettings->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    ApplyManagerDescriptions(mainData, ManagersAfterTags(), ClassID(GlobalGameManager));
}

void DataFolderBuilder::ApplyManagerDescriptions(const StoredFile& file,
                                                 const std::vector<ManagerDescription>& managers,
                                                 int managerBaseClass)
{
    for (const ManagerDescription& description : managers)
    {
        const int classID = Object::StringToClassID(description.className);
        Object* manager = nullptr;
        // Both tests are needed because mainData holds global managers as well as those of the
        // first level. "manager PhysicsManager" under the first level matches an object there by
        // class, but it is not a LevelGameManager and is refused.
        for (const StoredFile::Entry& entry : file.objects)
            if (entry.object->GetClassID() == classID &&
                entry.object->IsDerivedFrom(managerBaseClass))
                manager = entry.object;
        if (manager == nullptr)
        {
            const char* kind = managerBaseClass == ClassID(GlobalGameManager) ? "global" : "level";
            Error(description.line, description.className + " is not a " + kind +
                                        " manager that this build can make");
            continue;
        }
        // Manager fields are set without naming a scope, unlike the fields of objects inside a
        // level.
        SetFields(*manager, description.fields);
    }
}

// --- levels ----------------------------------------------------------------------------------

void DataFolderBuilder::MakeLevels()
{
    for (size_t index = 0; index < m_Description.levels.size(); ++index)
    {
        const LevelDescription& level = m_Description.levels[index];
        // The first level goes into mainData, which MakeGlobalManagers has already added; later
        // levels add a file of their own.
        if (index > 0)
        {
            BuildSettings* settings = static_cast<BuildSettings*>(m_BuildSettings);
            const std::string name = settings != nullptr
                                         ? settings->GetLevelPathName(static_cast<int>(index))
                                         : std::string();
            // Also the case when the build settings could not be made. The level is skipped, and
            // the following ones are still checked.
            if (name.empty())
            {
                Error(level.line, "no level file name for level " + std::to_string(index));
                continue;
            }
            m_LevelFiles.push_back({name, {}, 1});
        }
        // The file just added or, for the first level, mainData, the one file in the list at that
        // point. The reference holds until the next push_back.
        StoredFile& file = m_LevelFiles.back();
        Object* scene = CanMake(ClassID(Scene)) ? MakeNext(file, ClassID(Scene)) : nullptr;
        // The game objects must exist before the occlusion bake, which takes its marks from them.
        // Its result is stored in the scene object, so without one the marks are refused.
        MakeLevelGameObjects(file, level.gameObjects);
        if (scene != nullptr)
            BakeLevelOcclusion(*scene);
        else
            RefuseOcclusionMarks();
        MakeLevelManagers(file, index, level);
    }
}

// After the game objects, so that their file IDs do not depend on the managers this build has.
void DataFolderBuilder::MakeLevelManagers(StoredFile& file, size_t levelIndex,
                                          const LevelDescription& level)
{
    for (int classID : {ClassID(RenderSettings), ClassID(LightmapSettings), ClassID(HaloManager)})
        if (CanMake(classID))
            MakeNext(file, classID);
    // Kept apart from the managers above because the navigation bake needs the object itself; null
    // when this build cannot make it.
    Object* navigation =
        CanMake(ClassID(NavMeshSettings)) ? MakeNext(file, ClassID(NavMeshSettings)) : nullptr;
    // The bake runs first and returns the manager descriptions to apply in place of the level's
    // own list. The mesh it makes goes into the shared assets file of the same index,
    // sharedassets1.assets for level 1.
    ApplyManagerDescriptions(file,
                             BakeLevelNavigation(m_SharedAssetsFiles[levelIndex], level.name,
                                                 level.managers, level.line, navigation),
                             ClassID(LevelGameManager));
}

// --- files -----------------------------------------------------------------------------------

bool DataFolderBuilder::WriteFile(const StoredFile& file, const std::string& folder)
{
    SerializedFileWriter writer;
    {
        // Must be active while the objects are added, so that their references are stored relative
        // to this file. It ends before the file is written to disk.
        SerializedFileReferenceScope scope(*GetPersistentManager(), file.name);
        if (!scope.IsActive())
        {
            m_Errors->push_back(file.name + ": the references of the file cannot be stored");
            return false;
        }
        for (const StoredFile::Entry& entry : file.objects)
        {
            // The entry's file ID is the one its instance ID was derived from in Make; storing the
            // object under another would break references to it.
            writer.AddObject(entry.fileID, entry.object->GetClassID(), *entry.object);
            if (AudioClip* clip = dynamic_pptr_cast<AudioClip>(entry.object))
                StreamClipFromResourceFile(*clip, entry.fileID, writer);
        }
        // Comes after the last object, since the other files referred to are known only once the
        // objects have been added.
        scope.AddExternalsTo(writer);
    }
    // The built-in file is recognised by its address, not its name, so a copy of
    // m_BuiltinResourcesFile passed here would be written under the path used for references.
    const std::string path = AppendPathName(
        folder, &file == &m_BuiltinResourcesFile ? kBuiltinResourcesFileName : file.name);
    if (!writer.WriteToFile(path))
    {
        m_Errors->push_back(path + ": cannot be written");
        return false;
    }
    return true;
}
