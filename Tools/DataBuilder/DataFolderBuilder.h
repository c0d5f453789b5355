#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Tools/DataBuilder/DataDescription.h"
#include "Tools/DataBuilder/StoredFieldEditor.h"

#include <memory>
#include <string>
#include <vector>

class AnimationClip;
class AssetBundleWriter;
class AudioClip;
class Font;
class Mesh;
class TerrainData;
class MonoScript;
class Object;
class SerializedFileWriter;
class Shader;
class Texture2D;
class Transform;
struct BuiltinMaterialSource;
struct BuiltinTextureSource;
namespace Vektu
{
class Material;
}

// Writes a data folder from a description, each object through its own class's transfer:
// "mainData" with every global manager this build can make at file IDs 1 to 18 (slot + 1) and
// the first level's objects after them; "level%d" for each later level; "sharedassets%d.assets"
// for every level with the level's (empty) preload list at file ID 1 once that class is in the
// player, the first one also holding a script asset per script class of the assemblies (file IDs
// from 2), then the description's assets and then its prefabs, each a game object hierarchy
// stored inactive (its copies are active); "vektu default resources" with the built-in
// primitive meshes and the built-in textures the engine's default materials use, made from the
// PNG files of the builder's own resource folder, and the default GUI skin (DefaultSkin) with its
// textures and its script asset, the skin written through its script's transfer (so the engine
// assembly is always loaded). Each level's file begins with the level's scene
// once that class is in the player: with the level's baked occlusion data when the level has
// mesh renderers marked "occlusionObject = 1" (see BakeLevelOcclusion), else without. The script
// manager is made first and woken with the folder as the current directory, so that it loads the
// assemblies of "Managed" as the player does: script assets resolve their classes and script
// components get their script's instance, whose stored fields the description sets by name. A
// field given "@name" refers to a game object of the same level or prefab (by path, else by
// name; inside a copy of a prefab the prefab's own names), standing for the game object or its
// component of the class referred to, to the asset or prefab of that name, or to a built-in
// resource as the built-in resource table names it ("@\"Cube.fbx\"", "@\"Default-Particle.psd\""):
// the first of these that the field can refer to. A copy of a prefab in a level or a prefab is
// made from the prefab's description, with the copy's own lines over it. The resource manager
// lists each resource under its path in lower case, with every object it refers to, directly or
// not, and the scripts of its script components as what it needs. A mesh asset takes its
// geometry from the fields
// MeshGeometryDescription reads; a texture asset is made from a PNG file beside the description
// (ImportTextureImage), and so is a procedural texture's baked image; an animation clip asset
// takes its curves, events and generated curves from the fields AnimationClipDescription reads; a
// shader asset is made from a ShadeForm text file beside it (ImportShaderText), and a material
// asset's fields other than stored ones ("m_...") are saved properties by name
// (SetMaterialProperty). The built-in resources also hold the engine's own shaders, from text files
// of the builder's resource folder, and its default materials. The shader-name map of "mainData"
// lists every shader under the name its text declares. Each bundle is written into "Raw" as
// "<name>.bundle" (compressed) and "<name>.raw.bundle" (uncompressed, read in place); the
// leaderboards and achievements go into "Raw/Social" (SocialDataFiles). The build
// settings list the levels, the script manager the assemblies ("VektuEngine.dll" first) and their
// scripts. References between objects are stored in their file form, across files through each
// file's externals. The assemblies must be in the folder's "Managed". Nothing is written unless the
// whole description can be built; every mistake is reported as "source:line: what". Needs the
// object model and the script runtime started and a persistent manager that has not opened these
// file names; every object it makes is destroyed again.
class DataFolderBuilder
{
public:
    DataFolderBuilder(const DataDescription& description, const std::string& sourceName);
    ~DataFolderBuilder();
    DataFolderBuilder(const DataFolderBuilder&) = delete;
    DataFolderBuilder& operator=(const DataFolderBuilder&) = delete;

    // False (with *errors) when the description cannot be built or a file cannot be written.
    bool Build(const std::string& folder, std::vector<std::string>* errors);

    // The shared assets file of a level, as the player looks it up.
    static std::string SharedAssetsFileName(int levelIndex);

private:
    // The objects of one data file, by ascending file ID.
    struct StoredFile
    {
        std::string name;
        struct Entry
        {
            int64_t fileID;
            Object* object;
        };
        std::vector<Entry> objects;
        int64_t nextFileID = 1;
        // The file of a bundle: its objects are made (and owned) by the bundle's writer.
        AssetBundleWriter* writer = nullptr;
        size_t writerFile = 0;
    };

    // A game object's name and path in one scope of names: a level's (or level bundle's), a
    // prefab's, or a copy of a prefab's, in which its objects go by the prefab's own names.
    struct ScopePath
    {
        int scope;
        std::string name;
        std::string path;
    };
    typedef std::vector<ScopePath> ScopePaths;

    static bool CanMake(int classID);
    void Error(int line, const std::string& message);
    Object* Make(StoredFile& file, int classID, int64_t fileID);
    Object* MakeNext(StoredFile& file, int classID);
    // References name game objects of the scope given (-1: none).
    void SetFields(Object& object, const std::vector<FieldAssignment>& fields, int scope = -1);
    void SetField(Object& object, const std::string& path, const FieldValue& value, int line,
                  int scope = -1);
    const Object* ResolveReference(const std::string& name,
                                   const StoredFieldEditor::ReferredType& referred, int scope,
                                   std::string* error) const;
    // What a reference to the name stands for in a field of the type: the first game object of
    // the scope, asset or prefab, or built-in resource of that name that the field can refer to,
    // else the first of that name, else a component named by its game object and class
    // ("Main Camera/BlurEffect", for one of several behaviours of an object); null when nothing
    // has the name. *kind says which it is.
    const Object* FindReferenced(const std::string& name,
                                 const StoredFieldEditor::ReferredType& referred, int scope,
                                 const char** kind) const;
    // The first built-in resource of the name the field can refer to, else the first of the name.
    const Object* FindReferableBuiltin(const std::string& name,
                                       const StoredFieldEditor::ReferredType& referred) const;

    // Lists the assemblies in the script manager and, when the description has any, wakes it
    // in the folder; assemblies that do not load are reported.
    void StartScriptManager(Object& scriptManager, const std::string& folder);
    // Each level's shared assets file with its preload list.
    void MakeSharedAssetsFiles();
    // Script assets resolve their classes; a class the assemblies lack is reported.
    void MakeScripts();
    void CheckScriptClass(Object& script, const ScriptDescription& description,
                          const AssemblyDescription& assembly);
    void MakeAssets();
    void SetAllAssetFields();
    // Every prefab's objects are made before any of their fields is set, so that prefabs may
    // refer to each other.
    void MakePrefabs();
    // The resource manager's table of the description's resources.
    void MakeResourceTable(Object& resourceManager);
    // The network manager's table of every prefab, each under a GUID made from its name.
    void ListNetworkPrefabs(Object& networkManager);
    // The network views made since BeginGameObjects observe their Transform unless a component
    // is named; a level's views without an ID get the next free scene view IDs in description
    // order, a scene view ID given twice is refused, and a prefab's views get the unassigned ID.
    void FinishNetworkViews();
    // The named asset of the description's class, or null (reported) for a class of no assets,
    // one this build cannot make, or a name taken already.
    Object* MakeNamedAsset(StoredFile& file, const AssetDescription& asset, bool nameTaken);
    // Sets an asset's fields: a mesh's geometry fields through the mesh's editing.
    void SetAssetFields(Object& asset, const AssetDescription& description);
    void SetMeshFields(Mesh& mesh, const std::vector<FieldAssignment>& fields);
    // A terrain's grid (TerrainDataDescription), then its other stored fields.
    void SetTerrainDataFields(TerrainData& terrain, const std::vector<FieldAssignment>& fields);
    // A terrain's texture layers and weights (TerrainSplatDescription), once every texture has
    // its image; the alpha maps the splat database made join the shared assets file.
    void SetTerrainSplatFields(TerrainData& terrain, const std::vector<FieldAssignment>& fields);
    void StoreAlphamaps(TerrainData& terrain, int line);
    // A terrain's detail layers and counts (TerrainDetailDescription), once every texture has
    // its image.
    void SetTerrainDetailFields(TerrainData& terrain, const std::vector<FieldAssignment>& fields);
    // The tree kinds and trees of a terrain data asset, once the prefabs exist.
    void SetTerrainTreeFields(TerrainData& terrain, const std::vector<FieldAssignment>& fields);
    const Texture2D* ResolveTexture(const std::string& name, std::string* error) const;
    // An audio clip's tone, encoding and stored settings (AudioClipDescription).
    void SetAudioClipFields(AudioClip& clip, const std::vector<FieldAssignment>& fields);
    // A clip stored to stream moves its bytes into the file's streaming resource file.
    static void StreamClipFromResourceFile(const AudioClip& clip, int64_t fileID,
                                           SerializedFileWriter& writer);
    // A clip's curves, events and generator through its operations (AnimationClipDescription),
    // its stored fields by name.
    void SetClipFields(AnimationClip& clip, const std::vector<FieldAssignment>& fields);
    // The class ID (and script) of a float curve's class, which must be a component class the
    // build makes, or a script of the assemblies, with the attribute as an animatable field, or
    // "Material" for the renderer's material.
    bool ResolveCurveClass(const std::string& className, const std::string& attribute, int* classID,
                           PPtr<MonoScript>* script, std::string* error);
    // Stores the text of the ShadeForm file a shader asset names as "source" (beside the
    // description) in it; answers the asset's other fields.
    std::vector<FieldAssignment> ImportShaderText(Shader& shader, const AssetDescription& asset);
    // Stores the file's text in the shader; false, with *error, when the file cannot be read or
    // its text does not parse.
    static bool ReadShaderFile(Shader& shader, const std::string& path, std::string* error);
    // The name a shader text declares; false, with *error, when the text does not parse.
    static bool DeclaredShaderName(const std::string& text, std::string* name, std::string* error);
    void SetMaterialFields(Vektu::Material& material, const std::vector<FieldAssignment>& fields);
    // A saved property: "name = @texture" a texture slot, "name.scale = x y" and
    // "name.offset = x y" its placement, "name = r g b a" a colour and "name = value" a float.
    void SetMaterialProperty(Vektu::Material& material, const FieldAssignment& field);
    // The built-in primitive meshes and textures, at their file IDs of the built-in resource
    // table.
    void MakeBuiltinResources();
    void MakeBuiltinTexture(Texture2D& texture, const BuiltinTextureSource& source);
    // The built-in shaders and default materials, once every built-in resource exists.
    static bool IsBuiltinShadingResource(int classID, const char* name);
    void MakeBuiltinShadingResources();
    void MakeBuiltinMaterial(Vektu::Material& material, const BuiltinMaterialSource& source);
    // Decodes a PNG file into the texture as ARGB32, with a rebuilt mip chain when asked; false
    // when it cannot be read or decoded.
    static bool DecodePNGFile(Texture2D& texture, const std::string& path, bool mipMaps);
    static Object* FindNamed(const std::vector<std::pair<std::string, Object*>>& objects,
                             const std::string& name);
    static const FieldAssignment* FindField(const std::vector<FieldAssignment>& fields,
                                            const char* path);
    // The built-in font "Arial.ttf" with its texture and material, baked from DejaVu Sans.
    static bool IsBuiltinFontResource(int classID, const char* name);
    Object* FindBuiltinResource(int classID, const std::string& name) const;
    void MakeBuiltinFont();
    // The font shader's material of a baked font's texture.
    void MakeFontMaterial(Vektu::Material& material, Texture2D& texture, const std::string& name);
    // A font asset's "source", "size" and "characters" bake a TrueType face into it (with a
    // texture and a material of its name beside it); its other fields are stored ones.
    void SetFontFields(Font& font, const AssetDescription& description);
    bool BakeFontFace(Font& font, const AssetDescription& description,
                      const FieldAssignment* source, const FieldAssignment* size,
                      const FieldAssignment* characters);
    // The default GUI skin (DefaultSkin) and its script among the built-in resources, once the
    // script manager is awake; its textures are made with the other built-in resources.
    void MakeDefaultSkin();
    // The authorization dialog's script among the built-in resources; its images are made with
    // the skin's textures.
    void MakeAuthorizationDialogScript();
    // The terrain component's script among the built-in resources, listed as the script
    // VektuEngine.Terrain for the levels' script components.
    void MakeTerrainScript();
    MonoScript* MakeBuiltinScript(int fileID, const char* className, int scriptType);
    void SortBuiltinResourcesFile();
    // "asset GUISkin": a script data object of the engine's skin class, with the default look
    // under the description's own fields.
    static bool IsSkinAssetClass(const std::string& className);
    Object* MakeSkinAsset(StoredFile& file, const AssetDescription& asset);
    bool IsSkinAsset(Object& asset) const;
    void SetSkinFields(Object& skin, const AssetDescription& description);
    void SetSkinLook(Object& skin, const std::vector<FieldAssignment>& look, int line);
    // The shared assets file that holds the object; null for any other.
    StoredFile* FileOf(const Object& object);
    // Decodes the PNG file a texture asset names as "image" (beside the description) into it,
    // with mips when "mipmaps" is 1, in the uncompressed format "m_TextureFormat" gives (ARGB32
    // when none); answers the asset's other fields.
    std::vector<FieldAssignment> ImportTextureImage(Texture2D& texture,
                                                    const std::vector<FieldAssignment>& fields);
    // A procedural texture's baked image from the PNG file its "image" names (with its mips when
    // "mipmaps" is 1), then its other fields.
    void SetProceduralTextureFields(Object& texture, const std::vector<FieldAssignment>& fields);
    // The image's levels and description as the texture's baked image, and its height and levels
    // as the generated image's.
    void SetBakedImage(Object& texture, const Texture2D& image, int line);
    // Each global manager this build can make, at its slot; the script manager is woken.
    void MakeGlobalManagers(const std::string& folder);
    // The tag manager's fields, which register the build's tag and layer names.
    void SetTagNames();
    // The other global managers' descriptions.
    std::vector<ManagerDescription> ManagersAfterTags() const;
    static std::vector<ManagerDescription>
    ManagersOfClass(const std::vector<ManagerDescription>& managers, const std::string& className,
                    bool ofClass);
    // For "m_Tag" or "m_Layer" given a name: the number it names (an error when none); false for
    // any other field or value.
    bool ResolveTagOrLayer(const FieldAssignment& field, FieldValue* number);
    // Their fields, once the scripts, assets and prefabs exist.
    void SetGlobalManagerFields();
    void ListScripts(Object& scriptManager);
    void ListShaderNames(Object& scriptMapper);
    // Sets the fields of the described managers of the file, which must derive from the base
    // class given.
    void ApplyManagerDescriptions(const StoredFile& file,
                                  const std::vector<ManagerDescription>& managers,
                                  int managerBaseClass);
    void MakeLevels();
    // The level's render, lightmap and navigation settings with the fields its manager entries
    // give.
    void MakeLevelManagers(StoredFile& file, size_t levelIndex, const LevelDescription& level);
    void MakeLevelGameObjects(StoredFile& file,
                              const std::vector<GameObjectDescription>& gameObjects);
    // Forgets the game objects and components of the level or prefabs made before.
    void BeginGameObjects();
    int NewScope() { return m_NextScope++; }
    // Sets the fields of the components made since BeginGameObjects, each in its own scope.
    void SetPendingComponentFields();
    // The paths of a child named so below a game object of the paths given.
    static ScopePaths ChildPaths(const ScopePaths& parent, const std::string& name);
    // Makes the game object of the description, with its descendants, below the parent (null at
    // the top); paths are its own. Answers it, null when it cannot be made.
    Object* MakeGameObject(StoredFile& file, const GameObjectDescription& description,
                           Transform* parent, const ScopePaths& paths);
    // A copy of the prefab the description names, in a scope of its own, with the description's
    // own fields, components and children over it.
    Object* MakePrefabCopy(StoredFile& file, const GameObjectDescription& description,
                           Transform* parent, const ScopePaths& parentPaths);
    // What a copy names: a prefab, or a root game object of a level as "Level/Object", so that
    // a level carries objects another level describes; null when nothing is named so. A level's
    // object is built in the scope of the copy's level, so that its references find the objects
    // of the same names there.
    const GameObjectDescription* FindCopySource(const std::string& name, bool* ofLevel) const;
    // The description's components on the game object, their fields in the scope given: a
    // Transform entry sets the transform's, an entry of a class (and script) the game object
    // has already sets the first such component's, others are added.
    void AddComponents(StoredFile& file, Object& gameObject,
                       const std::vector<ComponentDescription>& components, int scope,
                       bool addToExisting);
    // A game object's own fields; a prefab's may not set whether it is active.
    void SetGameObjectFields(Object& gameObject, const std::vector<FieldAssignment>& fields,
                             int scope);
    // The game object's first component of the class (and script) the description names.
    Object* FindComponent(Object& gameObject, const ComponentDescription& description) const;
    // The game object of that path in the scope, or else of that name; null when there is none.
    const Object* FindGameObject(const std::string& pathOrName, int scope) const;
    // "<game object>/<class>": the first component of that class (a script's, or an engine
    // class) on the game object of the scope; null when there is none.
    const Object* FindComponentByClass(const std::string& name, int scope) const;
    Object* MakeComponent(StoredFile& file, const ComponentDescription& description, int scope);
    void LinkComponent(Object& gameObject, Object& component);
    // Takes the builder's own "occlusionObject" mark off a component's fields: a mesh renderer
    // marked 1 is a static object of the level's occlusion bake. Answers the stored fields.
    std::vector<FieldAssignment> TakeOcclusionMark(Object& component,
                                                   const ComponentDescription& description);
    // Bakes the level's occlusion data from its occlusion areas, portals and marked renderers
    // (OcclusionBake) into the scene's record; a level without marked renderers gets none.
    void BakeLevelOcclusion(Object& scene);
    // Sets a field of the scene; the references of a list value name the objects by their index
    // in named.
    void SetSceneField(Object& scene, const char* field, const FieldValue& value,
                       const std::vector<const Object*>& named, int line);
    // Reports the marks of a level bundle, whose game objects have no scene to bake into.
    void RefuseOcclusionMarks();
    // Takes "navigationArea" and "navigationObstacle" out of a box collider's fields, and
    // "navigationArea" and "navigationLinkType" out of an off-mesh link's.
    std::vector<FieldAssignment> TakeNavigationWords(Object& component,
                                                     std::vector<FieldAssignment> fields);
    // Bakes the level's ground into a navigation mesh asset "<name> NavMesh" of its shared
    // assets file, named by the settings; the settings' own words are taken out of the manager
    // entries, which line stands for when there are none.
    std::vector<ManagerDescription>
    BakeLevelNavigation(StoredFile& shared, const std::string& name,
                        const std::vector<ManagerDescription>& managers, int line,
                        Object* settings);
    // Whether the level's game objects have navigation words or off-mesh links.
    bool HasLevelNavigation() const;
    // A prefab's navigation words take effect in its copies, each baked with its level.
    void ForgetNavigationWords();
    bool WriteFile(const StoredFile& file, const std::string& folder);

    void MakeBundles();
    void MakeAssetBundle(const BundleDescription& bundle, AssetBundleWriter& writer);
    void MakeLevelBundle(const BundleDescription& bundle, AssetBundleWriter& writer);
    bool WriteBundles(const std::string& folder);

    const DataDescription& m_Description;
    std::string m_SourceName;
    std::vector<std::string>* m_Errors = nullptr;
    // Per level index: its level file (mainData first) and its shared assets file.
    std::vector<StoredFile> m_LevelFiles;
    std::vector<StoredFile> m_SharedAssetsFiles;
    StoredFile m_BuiltinResourcesFile;
    std::vector<Object*> m_Made;
    // Script class name -> its script asset.
    std::vector<std::pair<std::string, Object*>> m_Scripts;
    // Asset or prefab name -> the asset, or the prefab's root game object.
    std::vector<std::pair<std::string, Object*>> m_Assets;
    // The descriptions of m_Assets' assets, in the same order; prefabs follow them.
    std::vector<const AssetDescription*> m_AssetDescriptions;
    // Built-in resource name -> the resource.
    std::vector<std::pair<std::string, Object*>> m_BuiltinResources;
    Object* m_BuildSettings = nullptr;
    Object* m_ScriptManager = nullptr;
    // The data folder's assemblies are loaded: script classes can be checked.
    bool m_ScriptsLoaded = false;
    std::vector<std::unique_ptr<AssetBundleWriter>> m_BundleWriters;
    // A game object of the level or prefabs being made as one scope names it: its name and its
    // path from the scope's root, the names of its ancestors and its own joined by "/".
    struct ScopedGameObject
    {
        int scope;
        std::string name;
        std::string path;
        Object* object;
    };
    // The game objects of the level or prefabs being made, in the order made.
    std::vector<ScopedGameObject> m_GameObjects;
    int m_NextScope = 0;
    // Whether the game objects being made are prefabs' (stored inactive).
    bool m_MakingPrefabs = false;
    // The prefabs whose copies are being made, outermost first.
    std::vector<std::string> m_PrefabsBeingCopied;
    // Components whose fields are set once every game object of the level exists, with the scope
    // their references name game objects of.
    struct PendingFields
    {
        Object* component;
        std::vector<FieldAssignment> fields;
        int scope;
    };
    std::vector<PendingFields> m_PendingComponentFields;
    // The components of the level being made with their description lines, in the order made.
    std::vector<std::pair<Object*, int>> m_LevelComponents;
    // The renderers of the level being made that are marked as occlusion objects, in the order
    // made, with their description lines.
    std::vector<std::pair<Object*, int>> m_LevelOcclusionObjects;
    // The level's box colliders given navigation words: layer (-1 for none), obstacle, line.
    struct NavigationBox
    {
        Object* collider;
        int area;
        bool obstacle;
        int line;
    };
    std::vector<NavigationBox> m_LevelNavigationBoxes;
    // The level's off-mesh links given words: layer, link type, line.
    struct NavigationLink
    {
        Object* link;
        int area;
        int linkType;
        int line;
    };
    std::vector<NavigationLink> m_LevelNavigationLinks;
};
