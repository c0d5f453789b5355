/*
 * Builds data folders from description texts and reads the written files back through the
 * persistent manager to compare the objects with the text. A test calls Build, expects an empty
 * error list, makes the folder current and loads objects by file name and file ID. Those IDs
 * follow the writing order: each game object, its components with the Transform first, then its
 * children. An entry added to a text therefore shifts the IDs of what follows. Faulty texts must
 * return messages with the line of the mistake, and the tests for them check that no output
 * appears.
 */
#include "Tools/DataBuilder/DataFolderBuilder.h"

#include "Platform/OcclusionKit/OcclusionData.h"
#include "PlatformDependent/CommonWebPlugin/VektuWebStream.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/OcclusionArea.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/InteractiveCloth.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Filters/Cloth/ClothRenderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Filters/Misc/TrailRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/LightProbeGroup.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AssetBundleUtility.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/Wind.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ImageFileWriters.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"
#include "Tests/Tools/DataBuilder/DataBuilderFixture.h"
#include "Tools/DataBuilder/DataDescriptionParser.h"

#include <cstring>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// Each level's file begins with its scene: in the main data file it follows the global managers.
const int kFirstFolderLevelObject = ManagerContext::kGlobalManagerCount + 2;

// The derived class gives these tests a suite name of their own; googletest requires all tests of
// one suite to use the same fixture class. m_Folder and m_Manager are inherited from the base.
class DataFolderBuilderTest : public DataBuilderFixture
{
};

// An 8 x 4 RGB picture at the path, for a procedural texture's baked image; answers the path.
std::string WriteBakedPicture(const std::string& path)
{
    // Three bytes for each of 8 x 4 pixels make 96, all of value 200. The size is a power of two
    // on both sides, so halving it gives the exact levels 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
    PNGFileSpec spec;
    spec.width = 8;
    spec.height = 4;
    spec.rows.assign(8 * 4 * 3, 200);
    const std::vector<uint8_t> bytes = WritePNGFile(spec);
    EXPECT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path));
    return path;
}

// Shared by several tests, which rely on its order. In the main data World, Mover and Spare each
// take two file IDs, one for the game object and one for its Transform, so Lone comes six after
// World. Spare and Lone name no Transform and still get one.
const char kTwoLevels[] = R"(
assembly VektuDemo.dll
    script VektuDemo.Mover
    script VektuDemo.Quitter
manager PlayerSettings
    productName = "Built Demo"
level First
    gameobject World
        Transform
            m_LocalPosition = 1 2 3
        gameobject Mover
            m_Layer = 5
            Transform
                m_LocalScale = 2 2 2
        gameobject Spare
            m_IsActive = 0
    gameobject Lone
level Second
    gameobject Quitter
)";

// The first level goes into mainData and the second into level0, so the number in a level file's
// name is one behind the level's index. Two levels must therefore leave no level1.
TEST_F(DataFolderBuilderTest, WritesEveryFileThePlayerReads)
{
    ASSERT_EQ(Build(kTwoLevels), std::vector<std::string>());
    for (const char* name : {"mainData", "level0", "sharedassets0.assets", "sharedassets1.assets",
                             "vektu default resources"})
        EXPECT_TRUE(IsFileCreated(m_Folder / name)) << name;
    EXPECT_FALSE(IsFileCreated(m_Folder / "level1"));
}

TEST_F(DataFolderBuilderTest, MainDataHoldsEachGlobalManagerAtItsSlotsFileID)
{
    ASSERT_EQ(Build(kTwoLevels), std::vector<std::string>());
    // The loads below use bare file names, so the data folder has to be the current directory
    // while they run. The scoped object gives the former directory back when the test ends, also
    // when an ASSERT_ leaves it early.
    ScopedCurrentDirectory current(m_Folder.Path());
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        const int classID = GetManagerContext().m_ManagerClassIDs[slot];
        const Object::RTTI* rtti = Object::ClassIDToRTTI(classID);
        const bool made = rtti != nullptr && rtti->factory != nullptr;
        // File IDs start at 1, so slot 0 is file ID 1. A slot whose class cannot be made in this
        // build leaves a gap, answered by -1, and the later managers keep their numbers; closing
        // the gap would put each of them at the wrong ID.
        EXPECT_EQ(m_Manager->GetClassIDFromPathAndFileID("mainData", slot + 1), made ? classID : -1)
            << "slot " << slot;
    }
    // The ones the player cannot start without.
    for (int classID :
         {ClassID(PlayerSettings), ClassID(InputManager), ClassID(TagManager), ClassID(MonoManager),
          ClassID(TimeManager), ClassID(BuildSettings), ClassID(QualitySettings)})
        EXPECT_NE(Object::ClassIDToRTTI(classID)->factory, nullptr) << classID;

    // The fixed numbers here are slots plus one: player settings in slot 0, input manager in slot
    // 1 and build settings in slot 11.
    PlayerSettings* player = Load<PlayerSettings>("mainData", 1);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetProductName(), "Built Demo");

    InputManager* input = Load<InputManager>("mainData", 2);
    ASSERT_NE(input, nullptr);
    // The text names no input manager, so the file must hold one with the default axes.
    EXPECT_EQ(input->GetAxes().size(), InputManager::MakeDefaultAxes().size());

    BuildSettings* build = Load<BuildSettings>("mainData", 12);
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->GetLevelCount(), 2);
    EXPECT_EQ(build->GetLevelName(1), "Second");
    // The build settings map a level's index to its file: index 0 is the main data and index 1 is
    // level0.
    EXPECT_EQ(build->GetLevelPathName(0), "mainData");
    EXPECT_EQ(build->GetLevelPathName(1), "level0");
}

TEST_F(DataFolderBuilderTest, ScriptManagerListsTheAssembliesAndTheScriptAssetsOfTheFirstSharedFile)
{
    ASSERT_EQ(Build(kTwoLevels), std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    // Set up before the load, because the manager reads its assemblies while it wakes and a
    // failure there shows up in the log alone.
    LogCapture capture;
    MonoManager* manager = Load<MonoManager>("mainData", 6);
    ASSERT_NE(manager, nullptr);
    // Waking, it loaded what it lists from "Managed".
    EXPECT_FALSE(capture.Contains("failed")) << capture.Console();
    // The engine's assembly stands first although the text does not name it. The described ones
    // follow, so image 1 belongs to VektuDemo.dll.
    EXPECT_EQ(manager->GetAssemblyNames(),
              (std::vector<std::string>{"VektuEngine.dll", "VektuDemo.dll"}));
    ASSERT_EQ(manager->GetScriptImages().size(), 2u);
    EXPECT_NE(manager->GetScriptImages()[1], nullptr);

    // Instance IDs are gathered in a set, so the comparison does not depend on the order in which
    // the manager lists its scripts.
    std::set<int> listed;
    for (const PPtr<MonoScript>& script : manager->GetScriptManager().GetAllScripts())
        listed.insert(script.GetInstanceID());
    // Beside the built-in scripts of the skin, the authorization dialog and the terrain.
    const char* builtin = PersistentManager::kBuiltinResourcesPath;
    // The described scripts start at file ID 2 of the first shared file, because ID 1 is kept for
    // the preload data. Mover is 2 and Quitter is 3, in the order of the text.
    EXPECT_EQ(listed,
              (std::set<int>{m_Manager->GetInstanceIDFromPathAndFileID("sharedassets0.assets", 2),
                             m_Manager->GetInstanceIDFromPathAndFileID("sharedassets0.assets", 3),
                             m_Manager->GetInstanceIDFromPathAndFileID(builtin, 11999),
                             m_Manager->GetInstanceIDFromPathAndFileID(builtin, 12000),
                             m_Manager->GetInstanceIDFromPathAndFileID(builtin, 12001)}));
    MonoScript* mover = Load<MonoScript>("sharedassets0.assets", 2);
    ASSERT_NE(mover, nullptr);
    // The full name VektuDemo.Mover is split: the asset and its class are called Mover, and
    // VektuDemo is stored as the namespace.
    EXPECT_EQ(mover->GetName(), std::string("Mover"));
    EXPECT_EQ(mover->GetScriptClassName(), "Mover");
    EXPECT_EQ(mover->GetNameSpace(), "VektuDemo");
    EXPECT_EQ(mover->GetAssemblyName(), "VektuDemo.dll");
    // The script asset must lead to the same class object that the script manager finds by name,
    // which shows that its stored assembly, namespace and class name fit together.
    EXPECT_EQ(mover->GetClass(), manager->GetMonoClass("Mover", "VektuDemo"));
    MonoScript* quitter = Load<MonoScript>("sharedassets0.assets", 3);
    ASSERT_NE(quitter, nullptr);
    EXPECT_EQ(quitter->GetScriptClassName(), "Quitter");
    // File ID 1 is checked in both shared files. If this build cannot make preload data, the ID
    // stays empty and the scripts still begin at 2.
    const bool preloadDataMade = Object::ClassIDToRTTI(ClassID(PreloadData))->factory != nullptr;
    for (const char* file : {"sharedassets0.assets", "sharedassets1.assets"})
        EXPECT_EQ(m_Manager->GetClassIDFromPathAndFileID(file, 1),
                  preloadDataMade ? ClassID(PreloadData) : -1)
            << file;
}

TEST_F(DataFolderBuilderTest, LevelsStoreTheirGameObjectsInDescriptionOrderWithTheirHierarchy)
{
    ASSERT_EQ(Build(kTwoLevels), std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    const int first = kFirstFolderLevelObject;
    Vektu::GameObject* world = Load<Vektu::GameObject>("mainData", first);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(std::string(world->GetName()), "World");
    ASSERT_EQ(world->GetComponentCount(), 1);
    Transform& worldTransform = world->GetComponentT<Transform>();
    // A game object's components directly follow it in the file, so World's Transform is one ID
    // further.
    EXPECT_EQ(worldTransform.GetInstanceID(),
              m_Manager->GetInstanceIDFromPathAndFileID("mainData", first + 1));
    EXPECT_EQ(worldTransform.GetLocalPosition(), Vector3f(1.0F, 2.0F, 3.0F));
    // What the description leaves out keeps the class's defaults.
    EXPECT_EQ(worldTransform.GetLocalScale(), Vector3f(1.0F, 1.0F, 1.0F));
    // A w of 1 is the identity rotation; a rotation written as all zeros would fail here.
    EXPECT_EQ(worldTransform.GetLocalRotation().w, 1.0F);
    EXPECT_TRUE(world->IsActive());
    EXPECT_EQ(worldTransform.GetParent(), nullptr);
    ASSERT_EQ(worldTransform.GetChildrenCount(), 2);
    // The children come back in the order of the text, which the Transform has to store itself,
    // since file IDs do not tell what is whose child.
    EXPECT_EQ(NameOf(worldTransform.GetChild(0)), "Mover");
    EXPECT_EQ(NameOf(worldTransform.GetChild(1)), "Spare");
    // m_IsActive = 0 is written for Spare alone; World has no such line and must stay active, as
    // checked above.
    EXPECT_FALSE(worldTransform.GetChild(1)->GetGameObject()->IsActive());

    Transform* mover = worldTransform.GetChild(0);
    EXPECT_EQ(mover->GetParent(), &worldTransform);
    EXPECT_EQ(mover->GetLocalScale(), Vector3f(2.0F, 2.0F, 2.0F));
    EXPECT_EQ(mover->GetGameObject()->GetLayer(), 5);
    EXPECT_EQ(mover->GetGameObject()->GetInstanceID(),
              m_Manager->GetInstanceIDFromPathAndFileID("mainData", first + 2));

    // World, Mover and Spare take the IDs first to first + 5, so Lone is first + 6.
    Vektu::GameObject* lone = Load<Vektu::GameObject>("mainData", first + 6);
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(std::string(lone->GetName()), "Lone");
    EXPECT_EQ(lone->GetComponentT<Transform>().GetParent(), nullptr);

    // A level file has no global managers: its scene is file ID 1, so the first game object is 2
    // and its Transform is 3.
    Vektu::GameObject* quitter = Load<Vektu::GameObject>("level0", 2);
    ASSERT_NE(quitter, nullptr);
    EXPECT_EQ(std::string(quitter->GetName()), "Quitter");
    EXPECT_NE(Load<Transform>("level0", 3), nullptr);
}

TEST_F(DataFolderBuilderTest, ScriptComponentsReferToTheirScriptAssetsAcrossFiles)
{
    ASSERT_EQ(Build(R"(
assembly VektuDemo.dll
    script VektuDemo.Mover
    script VektuDemo.Quitter
level First
    gameobject Mover
        MonoBehaviour VektuDemo.Mover
level Second
    gameobject Quitter
        MonoBehaviour VektuDemo.Quitter
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    // Without the script manager awake the components find no script class and warn.
    LogCapture quiet;
    const int first = kFirstFolderLevelObject;
    struct Case
    {
        const char* file;
        int gameObjectFileID;
        int scriptFileID;
    };
    // Both script assets live in the first shared file, also for the second level. The component
    // in level0 therefore refers to sharedassets0.assets, file ID 3, and not to a file of its own
    // level.
    for (const Case& test : {Case{"mainData", first, 2}, Case{"level0", 2, 3}})
    {
        // The game object, its transform, then its script component.
        Vektu::GameObject* gameObject = Load<Vektu::GameObject>(test.file, test.gameObjectFileID);
        ASSERT_NE(gameObject, nullptr) << test.file;
        // The text gives each game object one component, but two are stored because of the added
        // Transform. It comes first, so the script component is at index 1 and at the game
        // object's ID plus 2.
        ASSERT_EQ(gameObject->GetComponentCount(), 2) << test.file;
        EXPECT_EQ(gameObject->GetComponentClassIDAtIndex(1), ClassID(MonoBehaviour));
        MonoBehaviour* behaviour = Load<MonoBehaviour>(test.file, test.gameObjectFileID + 2);
        ASSERT_NE(behaviour, nullptr) << test.file;
        EXPECT_EQ(&gameObject->GetComponentAtIndex(1), behaviour);
        // Instance IDs are compared rather than classes: the reference must resolve to the right
        // asset even though no script class is found for it here.
        EXPECT_EQ(
            PPtr<MonoScript>(behaviour->GetScript()).GetInstanceID(),
            m_Manager->GetInstanceIDFromPathAndFileID("sharedassets0.assets", test.scriptFileID))
            << test.file;
    }
}

TEST_F(DataFolderBuilderTest, AssetsFollowTheScriptsOfTheFirstSharedFileAndFieldsReferToThemByName)
{
    ASSERT_EQ(Build(R"(
assembly VektuDemo.dll
    script VektuDemo.Mover
asset PhysicMaterial "Slippery ice"
    dynamicFriction = 0.05
    bounciness = 0.25
asset PhysicMaterial Rubber
manager PhysicsManager
    m_DefaultMaterial = @"Slippery ice"
    m_BounceThreshold = 3
level First
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    // In the first shared file ID 1 is kept for the preload data and 2 is the script Mover, so the
    // assets start at 3 in the order of the text.
    PhysicMaterial* ice = Load<PhysicMaterial>("sharedassets0.assets", 3);
    ASSERT_NE(ice, nullptr);
    EXPECT_STREQ(ice->GetName(), "Slippery ice");
    EXPECT_FLOAT_EQ(ice->GetDynamicFriction(), 0.05F);
    EXPECT_FLOAT_EQ(ice->GetBounciness(), 0.25F);
    PhysicMaterial* rubber = Load<PhysicMaterial>("sharedassets0.assets", 4);
    ASSERT_NE(rubber, nullptr);
    // Rubber has no fields below it, so this shows that one asset's values do not carry over to
    // the next.
    EXPECT_FLOAT_EQ(rubber->GetDynamicFriction(), 0.4F) << "the class's defaults";
    PhysicsManager* physics = Load<PhysicsManager>("mainData", ManagerContext::kPhysicsManager + 1);
    ASSERT_NE(physics, nullptr);
    // The manager's reference crosses from the main data into the shared file and must lead to the
    // very asset loaded above.
    EXPECT_EQ(physics->GetDefaultMaterial().GetInstanceID(), ice->GetInstanceID());
    EXPECT_FLOAT_EQ(physics->GetBounceThreshold(), 3.0F);
    // Awake in its slot, as after the main data's load, the manager hands the asset's values to
    // the scene's default material.
    SetManagerPtrInContext(ManagerContext::kPhysicsManager, physics);
    physics->AwakeFromLoad(kDidLoadFromDisk);
    SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
    // Index 0 is the physics scene's default material, so the two checks below show that the
    // asset's 0.05 and 0.25 reached the physics kit and not just the manager.
    const physicskit::Material& kitDefault = *GetDynamicsScene()->GetMaterialFromIndex(0);
    EXPECT_FLOAT_EQ(kitDefault.GetDynamicFriction(), 0.05F);
    EXPECT_FLOAT_EQ(kitDefault.GetRestitution(), 0.25F);
}

TEST_F(DataFolderBuilderTest, TheAudioManagersSettingsAreWrittenByTheirStoredNames)
{
    // Stored names may contain spaces, such as "Rolloff Scale", and then need quotes. The text has
    // to use the name a field is stored under, whatever the style of that name.
    ASSERT_EQ(Build(R"(
manager AudioManager
    m_Volume = 0.5
    "Rolloff Scale" = 2
    m_SpeedOfSound = 340
    "Doppler Factor" = 0
    "Default Speaker Mode" = 1
    m_DSPBufferSize = 512
level First
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    AudioManager* audio = Load<AudioManager>("mainData", ManagerContext::kAudioManager + 1);
    ASSERT_NE(audio, nullptr);
    EXPECT_FLOAT_EQ(audio->GetRolloffScale(), 2.0F);
    EXPECT_EQ(audio->GetSpeakerMode(), 1);
    // The loaded manager is written out again so that two of its values can be read from the raw
    // bytes.
    const std::vector<uint8_t> stored = ToVector(WriteObject(*audio));
    const float volume = 0.5F;
    const int32_t dspBuffer = 512;
    // Six settings of four bytes each make 24. The volume is the first, at offset 0, and the
    // buffer size the last, at 20; a field added, dropped or moved in the transfer changes one of
    // these checks.
    ASSERT_EQ(stored.size(), 24u);
    EXPECT_EQ(0, std::memcmp(stored.data(), &volume, 4));
    EXPECT_EQ(0, std::memcmp(stored.data() + 20, &dspBuffer, 4));
}

// The built-in resources are referred to by their table names, through the path the player's
// built-in resource manager reads them from.
TEST_F(DataFolderBuilderTest, FieldsReferToBuiltinResourcesByTheirTableNames)
{
    ASSERT_EQ(Build(R"(
asset PreloadData "Built-ins"
    m_Assets = [@"Default-Particle.psd", @"Cube.fbx"]
level First
)"),
              std::vector<std::string>());
    // The built-in path must lead to the file that this build wrote into the folder. The remap has
    // to be set before the references are followed below.
    m_Manager->SetPathRemap(PersistentManager::kBuiltinResourcesPath,
                            m_Folder / "vektu default resources");
    ScopedCurrentDirectory current(m_Folder.Path());
    // No assembly is described, so no scripts come first and the asset directly follows the
    // reserved ID 1.
    PreloadData* builtins = Load<PreloadData>("sharedassets0.assets", 2);
    ASSERT_NE(builtins, nullptr);
    ASSERT_EQ(builtins->m_Assets.size(), 2u);
    EXPECT_EQ(
        builtins->m_Assets[0].GetInstanceID(),
        m_Manager->GetInstanceIDFromPathAndFileID(PersistentManager::kBuiltinResourcesPath, 10300));
    EXPECT_EQ(
        m_Manager->GetClassIDFromPathAndFileID(PersistentManager::kBuiltinResourcesPath, 10300),
        ClassID(Texture2D));
    // Casting the reference loads the mesh, so this checks more than the ID: the built-in file
    // must really hold a usable cube under that number.
    Mesh* cube = dynamic_pptr_cast<Mesh>(builtins->m_Assets[1].operator Object*());
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetInstanceID(), m_Manager->GetInstanceIDFromPathAndFileID(
                                         PersistentManager::kBuiltinResourcesPath, 10202));
    EXPECT_GT(cube->GetVertexCount(), 0u);
}

// The declared name Test/Checker differs from the asset names and file names that the tests give
// this text, which shows which of them a lookup goes by. It has a colour and a texture property
// but no _Cutoff or _DetailTex.
const char kCheckerShader[] = "Shader \"Test/Checker\" { Properties { _Color (\"Tint\", Color) = "
                              "(1, 1, 1, 1) _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { "
                              "Pass { SetTexture [_MainTex] { combine texture } } } }";

TEST_F(DataFolderBuilderTest, ShadersAndMaterialsStoreTheirTextAndSavedPropertiesByName)
{
    WriteTextFile(m_Folder / "Checker.shadeform", kCheckerShader);
    {
        // The shader's source is given by a bare file name, so the build must run with the folder
        // as the current directory. The block ends that before the loads make the folder current
        // again.
        ScopedCurrentDirectory beside(m_Folder.Path());
        ASSERT_EQ(Build(R"(
asset Shader "Checker Shader"
    source = "Checker.shadeform"
asset Material "Checker"
    m_Shader = @"Checker Shader"
    _Color = 1 0.5 0.25 0.75
    _Cutoff = 0.3
    _MainTex = @"Default-Particle.psd"
    _MainTex.scale = 2 3
    _MainTex.offset = 0.5 0
    _DetailTex.offset = 0 0.25
level First
)"),
                  std::vector<std::string>());
    }
    m_Manager->SetPathRemap(PersistentManager::kBuiltinResourcesPath,
                            m_Folder / "vektu default resources");
    ScopedCurrentDirectory current(m_Folder.Path());
    Shader* shader = Load<Shader>("sharedassets0.assets", 2);
    ASSERT_NE(shader, nullptr);
    // The stored script is compared with the text of the source file, so it must go through the
    // build unchanged.
    EXPECT_EQ(shader->GetScript(), kCheckerShader);
    Vektu::Material* material = Load<Vektu::Material>("sharedassets0.assets", 3);
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->GetName(), "Checker");
    EXPECT_EQ(material->GetShaderPPtr().GetInstanceID(), shader->GetInstanceID());
    using ShadeForm::FastPropertyName;
    // The shape of a value selects the kind of property: four numbers make a colour, one number a
    // float and a reference a texture. _Cutoff is not declared by the shader and is saved all the
    // same.
    const VektuPropertySheet& saved = material->GetSavedProperties();
    const ColorRGBAf color = saved.m_Colors.at(FastPropertyName("_Color"));
    EXPECT_EQ(color, ColorRGBAf(1.0F, 0.5F, 0.25F, 0.75F));
    EXPECT_FLOAT_EQ(saved.m_Floats.at(FastPropertyName("_Cutoff")), 0.3F);
    const VektuTexEnv& main = saved.m_TexEnvs.at(FastPropertyName("_MainTex"));
    EXPECT_EQ(main.m_Texture.GetInstanceID(), m_Manager->GetInstanceIDFromPathAndFileID(
                                                  PersistentManager::kBuiltinResourcesPath, 10300));
    // The name before the dot picks the texture slot, so texture, scale and offset from three
    // separate lines end up in one entry.
    EXPECT_EQ(main.m_Scale, Vector2f(2.0F, 3.0F));
    EXPECT_EQ(main.m_Offset, Vector2f(0.5F, 0.0F));
    // A placement alone makes a slot without a texture.
    const VektuTexEnv& detail = saved.m_TexEnvs.at(FastPropertyName("_DetailTex"));
    // An instance ID of 0 is a null reference. The scale that the text leaves out is 1 by 1, not 0
    // by 0, which would squeeze the texture to one point.
    EXPECT_EQ(detail.m_Texture.GetInstanceID(), 0);
    EXPECT_EQ(detail.m_Scale, Vector2f(1.0F, 1.0F));
    EXPECT_EQ(detail.m_Offset, Vector2f(0.0F, 0.25F));
    EXPECT_EQ(saved.m_TexEnvs.size(), 2U);
}

TEST_F(DataFolderBuilderTest, TheShaderNameMapListsTheBuiltinAndSharedShadersByTheirDeclaredNames)
{
    WriteTextFile(m_Folder / "Checker.shadeform", kCheckerShader);
    {
        ScopedCurrentDirectory beside(m_Folder.Path());
        // The shared and the bundled shader are read from the same source and so declare the same
        // name. This is the case in which the map could list the wrong one or list both.
        ASSERT_EQ(Build("asset Shader \"Checker Shader\"\n    source = \"Checker.shadeform\"\n"
                        "assetbundle Depot\n    asset Shader \"Bundled\"\n"
                        "        source = \"Checker.shadeform\"\n    main \"Bundled\"\nlevel L\n"),
                  std::vector<std::string>());
    }
    m_Manager->SetPathRemap(PersistentManager::kBuiltinResourcesPath,
                            m_Folder / "vektu default resources");
    ScopedCurrentDirectory current(m_Folder.Path());
    ScriptMapper* mapper = Load<ScriptMapper>("mainData", ManagerContext::kScriptMapper + 1);
    ASSERT_NE(mapper, nullptr);
    const char* const builtins = PersistentManager::kBuiltinResourcesPath;
    struct Case
    {
        const char* name;
        const char* file;
        int fileID;
    };
    // The names are those declared in the shader texts, not asset names. "VertexLit" is looked up
    // with and without a leading space, and both must find file ID 6. The last entry is the
    // described shader, at the first ID behind the reserved one.
    const Case cases[] = {
        {"Diffuse", builtins, 7},
        {"VertexLit", builtins, 6},
        {" VertexLit", builtins, 6},
        {"Transparent/VertexLit", builtins, 34},
        {"Transparent/Cutout/VertexLit", builtins, 50},
        {"Particles/Additive", builtins, 200},
        {"Particles/Alpha Blended", builtins, 203},
        {"Particles/Additive Multiply", builtins, 201},
        {"Particles/Additive Soft", builtins, 202},
        {"Particles/Multiply", builtins, 205},
        {"Particles/Multiply Double", builtins, 206},
        {"Particles/Alpha Blended Premultiply", builtins, 207},
        {"Particles/VertexLit Blended", builtins, 208},
        {"Hidden/BlitCopy", builtins, 66},
        {"Hidden/Internal Halo", builtins, 105},
        {"Hidden/Internal Flare", builtins, 102},
        {"Hidden/Internal-GUITextureClip", builtins, 9000},
        {"Hidden/Internal-GUITextureClipText", builtins, 9001},
        {"Hidden/Internal-GUITexture", builtins, 9002},
        {"Hidden/Internal-GUITextureBlit", builtins, 9003},
        {"Hidden/Internal-GUITextureUnclipped", builtins, 9004},
        {"Text/Glyphs", builtins, 10101},
        {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", builtins, 40},
        {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", builtins, 41},
        {"Hidden/TerrainEngine/Details/Vertexlit", builtins, 42},
        {"Hidden/TerrainEngine/Details/WavingDoublePass", builtins, 43},
        {"Hidden/TerrainEngine/Details/BillboardWavingDoublePass", builtins, 44},
        {"Hidden/TerrainEngine/BillboardTree", builtins, 45},
        {"Nature/Tree Trunk", builtins, 46},
        {"Nature/Tree Foliage", builtins, 47},
        {"Test/Checker", "sharedassets0.assets", 2},
    };
    for (const Case& test : cases)
    {
        // FindShader is asked by name and the answer compared by file and ID, so a shader found
        // under the right name but in the wrong file fails as well.
        Shader* shader = mapper->FindShader(test.name);
        ASSERT_NE(shader, nullptr) << test.name;
        EXPECT_EQ(shader->GetInstanceID(),
                  m_Manager->GetInstanceIDFromPathAndFileID(test.file, test.fileID))
            << test.name;
    }
    // The bundled copy is the bundle's own: the main data names only the shared one.
    EXPECT_EQ(mapper->GetShaders().GetObjectToName().size(), std::size(cases) - 1);
}

TEST_F(DataFolderBuilderTest, ShaderAndMaterialMistakesAreReportedWithTheirLines)
{
    // This text breaks off after the opening braces, so the file can be read but not parsed.
    WriteTextFile(m_Folder / "Broken.shadeform", "Shader \"Broken\" { SubShader { Pass {");
    WriteTextFile(m_Folder / "Checker.shadeform", kCheckerShader);
    ScopedCurrentDirectory beside(m_Folder.Path());
    struct Case
    {
        const char* name;
        const char* text;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"shader without source",
         "asset Shader S\nlevel L\n",
         {"test:1: a shader's source is the name of a ShadeForm text file in quotes"}},
        {"shader source as a word",
         "asset Shader S\n    source = Checker\nlevel L\n",
         {"test:2: a shader's source is the name of a ShadeForm text file in quotes"}},
        {"missing shader file",
         "asset Shader S\n    source = \"Missing.shadeform\"\nlevel L\n",
         {"test:2: Missing.shadeform cannot be read"}},
        {"shader text that does not parse",
         "asset Shader S\n    source = \"Broken.shadeform\"\nlevel L\n",
         {"test:2: Broken.shadeform: line 1 of the shader text: Parse error: syntax "
          "error"}},
        {"colour of three numbers",
         "asset Material M\n    _Color = 1 1 1\nlevel L\n",
         {"test:2: the property _Color is a texture (@name), a colour (r g b a) or a float"}},
        {"float as a string",
         "asset Material M\n    _Cutoff = \"half\"\nlevel L\n",
         {"test:2: the property _Cutoff is a texture (@name), a colour (r g b a) or a float"}},
        {"scale of one number",
         "asset Material M\n    _MainTex.scale = 2\nlevel L\n",
         {"test:2: a texture's scale is two numbers"}},
        {"offset of words",
         "asset Material M\n    _MainTex.offset = a b\nlevel L\n",
         {"test:2: a texture's offset is two numbers"}},
        {"texture slot of a mesh",
         "asset Material M\n    _MainTex = @\"Cube.fbx\"\nlevel L\n",
         {"test:2: the built-in resource \"Cube.fbx\" is a Mesh, not a Texture"}},
        {"material of a texture's shader",
         "asset Material M\n    m_Shader = @\"Default-Particle.psd\"\nlevel L\n",
         {"test:2: Material.m_Shader refers to a Shader, not to a Texture2D"}},
    };
    for (const Case& test : cases)
    {
        EXPECT_EQ(Build(test.text), test.errors) << test.name;
        // All cases share one folder, so this also depends on the earlier ones having written
        // nothing.
        EXPECT_FALSE(IsFileCreated(m_Folder / "mainData")) << test.name;
    }
}

TEST_F(DataFolderBuilderTest, MeshAssetsAreBuiltFromTheirGeometryAndStoredByTheirOwnTransfer)
{
    // A mesh is given as geometry, not by stored fields. Each bone weight entry has eight numbers
    // for a vertex: four weights, then four bone indices. Lists may have brackets and commas or,
    // as in Packed, be plain numbers on one line.
    ASSERT_EQ(Build(R"(
asset Mesh Strip
    vertices = [0 0 0, 0 1 0, 1 0 0, 1 1 0]
    normals = [0 0 -1, 0 0 -1, 0 0 -1, 0 0 -1]
    uv = [0 0, 0 1, 1 0, 1 1]
    uv2 = [0 0, 0 0, 0 0, 0 0]
    strip = [0 1 2 3]
    triangles = [0 1 2]
    bindposes = [1 0 0 0  0 1 0 2  0 0 1 0  0 0 0 1]
    boneWeights = [1 0 0 0 0 0 0 0, 1 0 0 0 0 0 0 0, 0.5 0.5 0 0 0 0 0 0, 1 0 0 0 0 0 0 0]
    m_MeshUsageFlags = 2
asset Mesh Packed
    vertices = [0 0 0, 0 1 0, 1 0 0]
    colors = [1 0 0 1, 0 1 0 1, 0 0 1 1]
    triangles = 0 1 2
    compression = 1
level First
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    Mesh* strip = Load<Mesh>("sharedassets0.assets", 2);
    ASSERT_NE(strip, nullptr);
    EXPECT_STREQ(strip->GetName(), "Strip");
    EXPECT_EQ(strip->GetVertexCount(), 4u);
    // Each given list adds its channel, and no other channel may appear. uv2 is all zeros and
    // still counts, so a channel depends on being written and not on its values.
    EXPECT_EQ(strip->GetAvailableChannels(),
              uint32_t(kShaderChannelsVertex | kShaderChannelsNormal | kShaderChannelsTexCoord0 |
                       kShaderChannelsTexCoord1));
    ASSERT_EQ(strip->GetSubMeshCount(), 2);
    EXPECT_EQ(strip->GetSubMesh(0).isTriStrip, 2u);
    // A strip of 4 indices makes 4 - 2 = 2 triangles. It is sub mesh 0, and the triangle list is
    // sub mesh 1.
    EXPECT_EQ(strip->GetSubMesh(0).triangleCount, 2u);
    // The strip's 4 indices take 2 bytes each, so the second sub mesh begins at byte 8 of the
    // shared index data.
    EXPECT_EQ(strip->GetSubMesh(1).firstByte, 8u);
    // The bounds are not in the text; they are worked out from the vertices, which span 0 to 1 in
    // x and y and lie flat in z.
    EXPECT_EQ(strip->GetBounds().GetCenter(), Vector3f(0.5F, 0.5F, 0));
    ASSERT_EQ(strip->GetBindposes().size(), 1u);
    // The second row of the text is "0 1 0 2", so row 1, column 3 holds the 2. Read column by
    // column, the value would end up at (3, 1) instead.
    EXPECT_EQ(strip->GetBindposes()[0].Get(1, 3), 2.0F) << "bind poses are written row by row";
    ASSERT_EQ(strip->GetSkin().size(), 4u);
    EXPECT_EQ(strip->GetSkin()[2].weight[1], 0.5F);
    EXPECT_EQ(strip->GetMeshUsageFlags(), 2);

    Mesh* packed = Load<Mesh>("sharedassets0.assets", 3);
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->GetMeshCompression(), 1);
    EXPECT_EQ(packed->GetVertexCount(), 3u);
    // The colours are given as floats and read back as bytes, so 1 becomes 255.
    std::vector<ColorRGBA32> colors(3);
    packed->ExtractColorArray(colors.data());
    EXPECT_EQ(colors[2].b, 255);
    EXPECT_EQ(colors[2].r, 0);
    std::vector<Vector3f> positions(3);
    packed->ExtractVertexArray(positions.data());
    // This mesh is stored with compression, which may round positions, so the value is compared
    // with a small tolerance.
    EXPECT_NEAR(positions[1].y, 1.0F, 1e-5F);
}

TEST_F(DataFolderBuilderTest, CamerasAreWrittenByTheirStoredFieldNamesAndTheTaggedOneIsMain)
{
    ASSERT_EQ(Build(R"(
level First
    gameobject Side
        Camera
            m_Enabled = 1
    gameobject "Main Camera"
        m_Tag = 5
        Camera
            m_ClearFlags = 2
            m_BackGroundColor = 0.5 0.25 0 1
            m_NormalizedViewPortRect = 0 0 0.5 1
            "near clip plane" = 0.5
            "far clip plane" = 80
            "field of view" = 45
            orthographic = 1
            "orthographic size" = 3.5
            m_Depth = -1
            m_CullingMask.m_Bits = 7
            m_RenderingPath = 1
            m_HDR = 1
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    const int first = kFirstFolderLevelObject;
    // Each game object, its transform, then its camera.
    Camera* side = Load<Camera>("mainData", first + 2);
    Camera* camera = Load<Camera>("mainData", first + 5);
    ASSERT_NE(side, nullptr);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetClearFlags(), Camera::kSolidColor);
    EXPECT_EQ(camera->GetBackgroundColor(), ColorRGBAf(0.5F, 0.25F, 0.0F, 1.0F));
    EXPECT_EQ(camera->GetNormalizedViewportRect(), Rectf(0.0F, 0.0F, 0.5F, 1.0F));
    EXPECT_EQ(camera->GetNear(), 0.5F);
    EXPECT_EQ(camera->GetFar(), 80.0F);
    EXPECT_EQ(camera->GetFov(), 45.0F);
    EXPECT_TRUE(camera->GetOrthographic());
    EXPECT_EQ(camera->GetOrthographicSize(), 3.5F);
    EXPECT_EQ(camera->GetDepth(), -1.0F);
    // The text sets m_CullingMask.m_Bits: a dot in a field's name reaches into a nested record. 7
    // is the mask of layers 0, 1 and 2.
    EXPECT_EQ(camera->GetCullingMask(), 7U);
    EXPECT_EQ(camera->GetRenderingPath(), 1);
    EXPECT_TRUE(camera->GetHDR());
    // What the description leaves out keeps the defaults.
    EXPECT_EQ(side->GetFov(), 60.0F);

    // Loaded and awoken, both are in the render manager's list, by depth.
    const RenderManager::CameraContainer& cameras = GetRenderManager().GetOnscreenCameras();
    // The main camera has depth -1 and comes before the side camera, although the text and the
    // file have them the other way round.
    EXPECT_EQ(std::vector<PPtr<Camera>>(cameras.begin(), cameras.end()),
              (std::vector<PPtr<Camera>>{camera, side}));
    // The side camera comes first in the text, so being the first camera is not enough: the tag
    // decides.
    EXPECT_EQ(FindMainCamera(), camera);
}

TEST_F(DataFolderBuilderTest, CollidersAreWrittenByTheirStoredFieldNamesAndGetShapesWhenLoaded)
{
    ASSERT_EQ(Build(R"(
asset PhysicMaterial Ice
    dynamicFriction = 0.05
level First
    gameobject Platform
        Transform
            m_LocalScale = 10 1 10
        BoxCollider
            m_Size = 1 0.5 1
            m_Center = 0 0.25 0
            m_Material = @Ice
    gameobject Pickup
        SphereCollider
            m_Radius = 2
            m_IsTrigger = 1
    gameobject Post
        CapsuleCollider
            m_Radius = 0.25
            m_Height = 3
            m_Direction = 2
            m_Enabled = 0
    gameobject Sight
        RaycastCollider
            m_Length = 7
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    // Four game objects with three IDs each put the colliders at first + 2, + 5, + 8 and + 11.
    const int first = kFirstFolderLevelObject;
    // Each game object, its transform, then its collider.
    BoxCollider* box = Load<BoxCollider>("mainData", first + 2);
    SphereCollider* sphere = Load<SphereCollider>("mainData", first + 5);
    CapsuleCollider* capsule = Load<CapsuleCollider>("mainData", first + 8);
    RaycastCollider* ray = Load<RaycastCollider>("mainData", first + 11);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(sphere, nullptr);
    ASSERT_NE(capsule, nullptr);
    ASSERT_NE(ray, nullptr);
    EXPECT_EQ(box->GetSize(), Vector3f(1.0F, 0.5F, 1.0F));
    EXPECT_EQ(box->GetCenter(), Vector3f(0.0F, 0.25F, 0.0F));
    PhysicMaterial* ice = box->GetMaterial();
    ASSERT_NE(ice, nullptr);
    EXPECT_STREQ(ice->GetName(), "Ice");
    EXPECT_EQ(sphere->GetRadius(), 2.0F);
    EXPECT_TRUE(sphere->GetIsTrigger());
    EXPECT_EQ(capsule->GetDirection(), 2);
    EXPECT_EQ(capsule->GetHeight(), 3.0F);
    EXPECT_FALSE(capsule->GetEnabled());
    EXPECT_EQ(ray->GetLength(), 7.0F);

    // Loaded and awoken, the enabled ones have their shapes at their scaled sizes.
    ASSERT_NE(box->GetShape(), nullptr);
    // The kit gives half sizes. In x this is 1 x scale 10 / 2 = 5, in y 0.5 x scale 1 / 2 = 0.25;
    // the stored m_Size stays unscaled, as checked above.
    const physicskit::Vec3 half = box->GetShape()->GetDimensions();
    EXPECT_FLOAT_EQ(half.x, 5.0F);
    EXPECT_FLOAT_EQ(half.y, 0.25F);
    // The shape must use the index that the asset has in the physics scene; a reference stored
    // correctly but not handed on would leave the shape with another material.
    EXPECT_EQ(box->GetShape()->GetMaterialIndex(), ice->GetMaterialIndex());
    ASSERT_NE(sphere->GetShape(), nullptr);
    EXPECT_TRUE(sphere->GetShape()->IsTrigger());
    // The capsule is disabled by the text, so it is loaded with all its fields but has no shape.
    EXPECT_EQ(capsule->GetShape(), nullptr);
    ASSERT_NE(ray->GetShape(), nullptr);
    EXPECT_FLOAT_EQ(ray->GetShape()->GetHeight(), 7.0F);
}

TEST_F(DataFolderBuilderTest, AnInteractiveClothIsWrittenWithItsMeshAndTheCollidersItHangsOn)
{
    ASSERT_EQ(Build(R"(
asset Mesh Sheet
    vertices = [0 0 0, 1 0 0, 0 -1 0, 1 -1 0]
    normals = [0 0 -1, 0 0 -1, 0 0 -1, 0 0 -1]
    triangles = [0 2 1, 1 2 3]
asset Material Canvas
level First
    gameobject Pole
        Transform
            m_LocalPosition = 0 -0.5 0
        BoxCollider
            m_Size = 0.1 1.2 0.1
    gameobject Flag
        InteractiveCloth
            m_Mesh = @Sheet
            m_Thickness = 0.05
            m_TearFactor = 0.5
            m_ExternalAcceleration = 1 0 0
            m_AttachedColliders = [@Pole 1 0, @Pole 0 1]
        ClothRenderer
            m_Materials = [@Canvas]
            m_PauseWhenNotVisible = false
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    BoxCollider* pole = Load<BoxCollider>("mainData", kFirstFolderLevelObject + 2);
    // The pole takes the first three IDs. The flag, its Transform, the cloth and the renderer
    // follow, which puts the cloth at 5 and the renderer at 6.
    Vektu::InteractiveCloth* flag =
        Load<Vektu::InteractiveCloth>("mainData", kFirstFolderLevelObject + 5);
    ASSERT_NE(pole, nullptr);
    ASSERT_NE(flag, nullptr);
    EXPECT_STREQ(static_cast<Mesh*>(flag->GetMesh())->GetName(), "Sheet");
    EXPECT_EQ(flag->GetThickness(), 0.05F);
    EXPECT_EQ(flag->GetTearFactor(), 0.5F);
    EXPECT_EQ(flag->GetExternalAcceleration(), Vector3f(1, 0, 0));
    // Each entry is a collider and two flags, two-way interaction and then tearable. The same pole
    // is listed twice with opposite flags, so flags read in the wrong order would be noticed.
    // @Pole names a game object, and its collider is what gets stored.
    ASSERT_EQ(flag->GetAttachedColliders().size(), 2u);
    EXPECT_EQ(static_cast<Collider*>(flag->GetAttachedColliders()[0].m_Collider), pole);
    EXPECT_TRUE(flag->GetAttachedColliders()[0].m_TwoWayInteraction);
    EXPECT_FALSE(flag->GetAttachedColliders()[0].m_Tearable);
    EXPECT_TRUE(flag->GetAttachedColliders()[1].m_Tearable);

    // Loaded and awoken, it hangs on the pole by its left edge.
    ASSERT_NE(flag->GetKitCloth(), nullptr);
    // The pole's box reaches 0.05 to each side of x = 0 and from -1.1 to 0.1 in y. The sheet's
    // corners (0, 0, 0) and (0, -1, 0) lie inside it and the two at x = 1 do not, so 2 particles
    // are attached.
    EXPECT_EQ(flag->GetKitCloth()->GetAttachedParticleCount(), 2);
    EXPECT_NE(flag->GetKitCloth()->GetFlags() & physicskit::kClothTearable, 0u);

    // Its renderer draws it with the material and takes its bounds from it.
    ClothRenderer* renderer = Load<ClothRenderer>("mainData", kFirstFolderLevelObject + 6);
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(renderer->GetPauseWhenNotVisible());
    ASSERT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_STREQ(static_cast<Vektu::Material*>(renderer->GetMaterial(0))->GetName(), "Canvas");
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    // The sheet measures 1 by 1 and is flat, so its half sizes are 0.5, 0.5 and 0.
    EXPECT_EQ(bounds.GetExtent(), Vector3f(0.5F, 0.5F, 0));
}

TEST_F(DataFolderBuilderTest, MeshFiltersAndRenderersTakeTheirMeshAndMaterialsByAssetName)
{
    ASSERT_EQ(Build(R"(
asset Mesh Tile
    vertices = [0 0 0, 0 1 0, 1 0 0]
    triangles = [0 1 2]
asset Material Stone
asset Material Moss
level First
    gameobject Floor
        MeshFilter
            m_Mesh = @Tile
        MeshRenderer
            m_Materials = [@Stone, @Moss]
            m_CastShadows = 0
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    // The filter is at + 2 and the renderer at + 3, since components keep the order of the text
    // behind the Transform.
    MeshFilter* filter = Load<MeshFilter>("mainData", kFirstFolderLevelObject + 2);
    MeshRenderer* renderer = Load<MeshRenderer>("mainData", kFirstFolderLevelObject + 3);
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(renderer, nullptr);
    Mesh* tile = filter->GetSharedMesh();
    ASSERT_NE(tile, nullptr);
    EXPECT_STREQ(tile->GetName(), "Tile");
    // Loaded and awoken, the filter has handed its mesh to the renderer.
    EXPECT_EQ(renderer->GetCachedMesh(), tile);
    ASSERT_EQ(renderer->GetMaterialCount(), 2);
    // The list's order matters because a material belongs to the sub mesh of the same index; Moss
    // was written second.
    EXPECT_STREQ(static_cast<Vektu::Material*>(renderer->GetMaterial(1))->GetName(), "Moss");
    EXPECT_FALSE(renderer->GetCastShadows());

    EXPECT_EQ(Build(R"(
asset Material Stone
level First
    gameobject Floor
        MeshFilter
            m_Mesh = @Stone
)"),
              std::vector<std::string>(
                  {"test:6: MeshFilter.m_Mesh refers to a Mesh, not to a Material"}));
}

TEST_F(DataFolderBuilderTest, AJointNamesTheGameObjectWhoseRigidBodyItIsConnectedTo)
{
    // The text connects the hinge to Frame before Frame is described, so names must be resolved
    // against the whole level. @Frame is a game object, and the field stores its rigid body.
    ASSERT_EQ(Build(R"(
level First
    gameobject Door
        Transform
            m_LocalPosition = 0.5 1 0
        Rigidbody
        BoxCollider
        HingeJoint
            m_ConnectedBody = @Frame
            m_Anchor = -0.5 0 0
            m_Axis = 0 1 0
            m_UseLimits = 1
            m_Limits = -90 10 0 0.25
            m_BreakTorque = 500
    gameobject Frame
        Rigidbody
            m_IsKinematic = 1
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    // The door, its transform, rigid body, collider and hinge, then the frame.
    Vektu::HingeJoint* hinge = Load<Vektu::HingeJoint>("mainData", kFirstFolderLevelObject + 4);
    Rigidbody* frame = Load<Rigidbody>("mainData", kFirstFolderLevelObject + 7);
    ASSERT_NE(hinge, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(static_cast<Rigidbody*>(hinge->GetConnectedBody()), frame);
    EXPECT_EQ(hinge->GetAnchor(), Vector3f(-0.5F, 0.0F, 0.0F));
    EXPECT_EQ(hinge->GetAxis(), Vector3f(0.0F, 1.0F, 0.0F));
    EXPECT_TRUE(hinge->GetUseLimits());
    // The limits are one record written as four numbers in stored order: -90 is the lower limit,
    // 10 the upper one, and the last number, 0.25, the bounce at the upper limit.
    EXPECT_EQ(hinge->GetLimits().min, -90.0F);
    EXPECT_EQ(hinge->GetLimits().max, 10.0F);
    EXPECT_EQ(hinge->GetLimits().maxBounce, 0.25F);
    EXPECT_EQ(hinge->GetBreakTorque(), 500.0F);

    // Loaded and awoken, the hinge holds the door to the frame in the physics scene.
    ASSERT_NE(hinge->GetKitJoint(), nullptr);
    // Actor 1 is the connected side of the joint. Comparing it with the frame's actor shows that
    // both bodies were known to the physics scene when the joint was made.
    EXPECT_EQ(hinge->GetKitJoint()->GetActor(1), frame->GetActor());
}

TEST_F(DataFolderBuilderTest, SixAxisJointsTakeTheirLimitsAndDrivesAsRecords)
{
    ASSERT_EQ(Build(R"(
level First
    gameobject UpperArm
        Rigidbody
    gameobject LowerArm
        Transform
            m_LocalPosition = 0 -1 0
        Rigidbody
        CharacterJoint
            m_ConnectedBody = @UpperArm
            m_SwingAxis = 0 0 1
            m_LowTwistLimit = -30 0.1 0 0
            m_Swing1Limit = 60 0 5 1
        ConfigurableJoint
            m_XMotion = 0
            m_LinearLimit = 2 0 0 0
            m_SlerpDrive = 1 100 10 50
            m_RotationDriveMode = 1
            m_SwapBodies = 1
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    // The upper arm and its body, then the lower arm, its transform, body and joints.
    Vektu::CharacterJoint* elbow =
        Load<Vektu::CharacterJoint>("mainData", kFirstFolderLevelObject + 6);
    Vektu::ConfigurableJoint* free =
        Load<Vektu::ConfigurableJoint>("mainData", kFirstFolderLevelObject + 7);
    ASSERT_NE(elbow, nullptr);
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(elbow->GetSwingAxis(), Vector3f(0.0F, 0.0F, 1.0F));
    // A limit is written as four numbers: the first is the limit, the second the bounciness and
    // the fourth the damper. Swing 1 therefore gets its damper of 1 from the end of "60 0 5 1".
    EXPECT_EQ(elbow->GetLowTwistLimit().limit, -30.0F);
    EXPECT_EQ(elbow->GetLowTwistLimit().bounciness, 0.1F);
    EXPECT_EQ(elbow->GetSwing1Limit().damper, 1.0F);
    EXPECT_NE(elbow->GetKitJoint(), nullptr);
    EXPECT_EQ(free->GetXMotion(), 0);
    EXPECT_EQ(free->GetLinearLimit().limit, 2.0F);
    // A drive is a record of four numbers as well, with the maximum force as the last: "1 100 10
    // 50" gives 50.
    EXPECT_EQ(free->GetSlerpDrive().maximumForce, 50.0F);
    EXPECT_TRUE(free->GetSwapBodies());
}

TEST_F(DataFolderBuilderTest, AJointConnectedToAGameObjectWithoutARigidBodyIsReported)
{
    const std::vector<std::string> errors = Build("level L\n    gameobject A\n        Rigidbody\n"
                                                  "        FixedJoint\n"
                                                  "            m_ConnectedBody = @B\n"
                                                  "    gameobject B\n");
    EXPECT_EQ(errors, std::vector<std::string>(
                          {"test:5: FixedJoint.m_ConnectedBody: the game object \"B\" has no "
                           "Rigidbody"}));
}

TEST_F(DataFolderBuilderTest, EachLevelBeginsWithItsSceneAndGroupsReferToTheLevelsRenderers)
{
    ASSERT_EQ(Build(R"(
level First
    gameobject Tree
        LODGroup
            m_Size = 4
            m_LODs = [0.5 [@Near, @Both], 0.1 [@Both]]
        gameobject Near
            MeshRenderer
        gameobject Both
            MeshRenderer
level Second
    gameobject Empty
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    // In the main data the scene comes right behind the global managers, one ID before the first
    // game object. In level0 nothing precedes it, so it is file ID 1.
    for (const auto& [file, fileID] :
         {std::pair<const char*, int>{"mainData", kFirstFolderLevelObject - 1}, {"level0", 1}})
    {
        Vektu::Scene* scene = Load<Vektu::Scene>(file, fileID);
        ASSERT_NE(scene, nullptr) << file;
        // No renderer is marked for occlusion in either level, so the scenes hold no occlusion
        // data.
        EXPECT_EQ(scene->GetRendererNodeCount(), 0) << file;
        EXPECT_EQ(scene->GetOcclusionObjectCount(), 0) << file;
    }

    // The tree, its transform and group; then Near and Both, each with a transform and
    // renderer.
    LODGroup* group = Load<LODGroup>("mainData", kFirstFolderLevelObject + 2);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetSize(), 4.0F);
    ASSERT_EQ(group->GetLODCount(), 2);
    // Each LOD is written as its screen height followed by a list of renderers, so the second one
    // has 0.1. The lists name game objects, and the Renderer of each is stored.
    EXPECT_EQ(group->GetLOD(1).screenRelativeHeight, 0.1F);
    Renderer* near = Load<Renderer>("mainData", kFirstFolderLevelObject + 5);
    Renderer* both = Load<Renderer>("mainData", kFirstFolderLevelObject + 8);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(std::string(both->GetName()), "Both");
    int index = -1;
    uint32_t mask = 0;
    group->GetLODGroupIndexAndMask(*near, &index, &mask);
    // Bit n is set when the renderer belongs to LOD n. Near is in LOD 0 alone, which gives 1; Both
    // is in LOD 0 and LOD 1, which gives 1 + 2 = 3.
    EXPECT_EQ(mask, 1U);
    group->GetLODGroupIndexAndMask(*both, &index, &mask);
    EXPECT_EQ(mask, 3U);
}

// Bones are named by their paths in the level, or by their names where those are unique.
TEST_F(DataFolderBuilderTest, SkinnedMeshRenderersReferToTheirMeshAndBones)
{
    // The mesh has two bind poses, one for each bone in m_Bones and in the same order. The third
    // vertex has weight 1 on bone index 1, which is Knee.
    ASSERT_EQ(Build(R"(
asset Mesh Leg
    vertices = [0 0 0, 1 0 0, 0 1 0]
    triangles = 0 1 2
    bindposes = [1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1, 1 0 0 0  0 1 0 -1  0 0 1 0  0 0 0 1]
    boneWeights = [1 0 0 0 0 0 0 0, 1 0 0 0 0 0 0 0, 1 0 0 0 1 0 0 0]
level First
    gameobject Body
        SkinnedMeshRenderer
            m_Mesh = @Leg
            m_Bones = [@"Body/Hip", @Knee]
            m_RootBone = @"Body/Hip"
            m_Quality = 2
            m_UpdateWhenOffscreen = 1
        gameobject Hip
            gameobject Knee
                Transform
                    m_LocalPosition = 0 1 0
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    SkinnedMeshRenderer* renderer =
        Load<SkinnedMeshRenderer>("mainData", kFirstFolderLevelObject + 2);
    ASSERT_NE(renderer, nullptr);
    // The body takes three IDs. Hip follows at + 3 with its Transform at + 4, and Knee at + 5 with
    // its Transform at + 6.
    Transform* hip = Load<Transform>("mainData", kFirstFolderLevelObject + 4);
    Transform* knee = Load<Transform>("mainData", kFirstFolderLevelObject + 6);
    ASSERT_NE(hip, nullptr);
    ASSERT_NE(knee, nullptr);
    EXPECT_STREQ(renderer->GetMesh()->GetName(), "Leg");
    EXPECT_EQ(renderer->GetCachedMesh(), renderer->GetMesh()) << "awoken with its mesh";
    ASSERT_EQ(renderer->GetBones().size(), 2u);
    // A bone is stored as a Transform although the text names game objects. Hip is reached by its
    // path and Knee by its name alone, and both must give the loaded objects themselves.
    EXPECT_EQ(static_cast<Transform*>(renderer->GetBones()[0]), hip);
    EXPECT_EQ(static_cast<Transform*>(renderer->GetBones()[1]), knee);
    EXPECT_EQ(static_cast<Transform*>(renderer->GetRootBone()), hip);
    EXPECT_EQ(renderer->GetQuality(), 2);
    EXPECT_TRUE(renderer->GetUpdateWhenOffscreen());
}

TEST_F(DataFolderBuilderTest, ASkinnedClothIsWrittenWithItsScalesAndCoefficients)
{
    // The cape is skinned to one bone, the hero's own Transform, so one bind pose is enough.
    // m_Coefficients has one record for each of the mesh's four vertices.
    ASSERT_EQ(Build(R"(
asset Mesh Cape
    vertices = [0 0 0, 1 0 0, 0 -1 0, 1 -1 0]
    normals = [0 0 -1, 0 0 -1, 0 0 -1, 0 0 -1]
    triangles = [0 2 1, 1 2 3]
    bindposes = [1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1]
    boneWeights = [1 0 0 0 0 0 0 0, 1 0 0 0 0 0 0 0, 1 0 0 0 0 0 0 0, 1 0 0 0 0 0 0 0]
level First
    gameobject Hero
        SkinnedMeshRenderer
            m_Mesh = @Cape
            m_Bones = [@Hero]
        SkinnedCloth
            m_WorldVelocityScale = 0.25
            m_WorldAccelerationScale = 2
            m_Coefficients = [0 0 0.5 0, 0 0 0.5 0, 0.2 0.5 0.1 0.05, 0.2 0.5 0.1 0.05]
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    Vektu::SkinnedCloth* cloth = Load<Vektu::SkinnedCloth>("mainData", kFirstFolderLevelObject + 3);
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->GetWorldVelocityScale(), 0.25F);
    EXPECT_EQ(cloth->GetWorldAccelerationScale(), 2.0F);
    ASSERT_EQ(cloth->GetCoefficients().size(), 4u);
    // The last record, "0.2 0.5 0.1 0.05", has four different values, so this shows the order of
    // the members: distance, its bias, then the sphere's radius and distance.
    const Vektu::ClothConstrainCoefficients& last = cloth->GetCoefficients()[3];
    EXPECT_EQ(last.maxDistance, 0.2F);
    EXPECT_EQ(last.maxDistanceBias, 0.5F);
    EXPECT_EQ(last.collisionSphereRadius, 0.1F);
    EXPECT_EQ(last.collisionSphereDistance, 0.05F);
    // Loaded and awoken, it holds the renderer's cape in a clothing scene.
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    // The cloth must not be simulated in the main physics scene, so its scene is compared with
    // that one.
    EXPECT_NE(cloth->GetClothScene(), GetDynamicsScene());
}

TEST_F(DataFolderBuilderTest, LevelsCarryTheirLightsAndRenderAndLightmapSettings)
{
    ASSERT_EQ(Build(R"(
level First
    manager RenderSettings
        m_Fog = true
        m_FogMode = 1
        m_AmbientLight = 0.3 0.2 0.1 1
        m_HaloStrength = 0.25
    gameobject Lamp
        Light
            m_Type = 0
            m_Range = 12
            m_SpotAngle = 45
            m_Color = 1 0.5 0 1
            m_Shadows.m_Strength = 0.5
level Second
    manager LightmapSettings
        m_LightmapsMode = 2
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    Light* lamp = Load<Light>("mainData", kFirstFolderLevelObject + 2);
    ASSERT_NE(lamp, nullptr);
    // m_Type = 0 stands for a spot light, so the spot angle set by the text applies to it.
    EXPECT_EQ(lamp->GetType(), kLightSpot);
    EXPECT_EQ(lamp->GetRange(), 12.0F);
    EXPECT_EQ(lamp->GetSpotAngle(), 45.0F);
    EXPECT_EQ(lamp->GetColor(), ColorRGBAf(1.0F, 0.5F, 0.0F, 1.0F));
    // The text sets one member of the nested shadow record through its dotted name.
    EXPECT_EQ(lamp->GetShadows().m_Strength, 0.5F);
    EXPECT_EQ(lamp->GetIntensity(), 1.0F) << "the defaults of a new light";

    // After each level's game objects: its render settings, then its lightmap settings.
    RenderSettings* first = Load<RenderSettings>("mainData", kFirstFolderLevelObject + 3);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetUseFog());
    EXPECT_EQ(first->GetFogMode(), 1);
    EXPECT_EQ(first->GetAmbientLight(), ColorRGBAf(0.3F, 0.2F, 0.1F, 1.0F));
    EXPECT_EQ(first->GetHaloStrength(), 0.25F);
    // The fog's end is not in the text and keeps its default, although other fields of the same
    // manager are set.
    EXPECT_EQ(first->GetLinearFogEnd(), 300.0F);
    LightmapSettings* firstLightmaps =
        Load<LightmapSettings>("mainData", kFirstFolderLevelObject + 4);
    ASSERT_NE(firstLightmaps, nullptr);
    // The first level describes no lightmap settings and still gets an object with the default
    // mode, 1. A level that left it out would shift the IDs of anything behind it.
    EXPECT_EQ(firstLightmaps->GetLightmapsMode(), 1);

    // The second level has no game objects, so its managers directly follow the scene at 1. Its
    // render settings come from the defaults: what the first level sets must not leak into it.
    RenderSettings* second = Load<RenderSettings>("level0", 2);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->GetUseFog());
    EXPECT_EQ(second->GetAmbientLight(), ColorRGBAf(0.2F, 0.2F, 0.2F, 1.0F));
    LightmapSettings* secondLightmaps = Load<LightmapSettings>("level0", 3);
    ASSERT_NE(secondLightmaps, nullptr);
    EXPECT_EQ(secondLightmaps->GetLightmapsMode(), 2);
}

// One tetrahedron on the axes, its own neighbour on every face: its matrix is the identity, and
// probe i's coefficients are all 10 (i + 1), so (0.2, 0.3, 0.1) blends 0.2 10 + 0.3 20 + 0.1 30
// + 0.4 40 = 27.
TEST_F(DataFolderBuilderTest, LightProbesAssetsAndGroupsAreWrittenByTheirStoredFieldNames)
{
    // Builds the list as text: the first probe opens the bracket, later ones start with a comma,
    // and numbers within a probe are separated by spaces. The closing bracket comes from the raw
    // string behind it.
    std::string coefficients;
    for (int probe = 0; probe < 4; ++probe)
    {
        coefficients += probe == 0 ? "[" : ", ";
        for (int j = 0; j < LightProbeCoefficients::kCount; ++j)
            coefficients += (j == 0 ? "" : " ") + std::to_string(10 * (probe + 1));
    }
    // The tetrahedron is one nested record: four probe indices, four neighbours, then a list of
    // twelve numbers for the matrix. There is one hull ray for each probe.
    ASSERT_EQ(Build(R"(
asset LightProbes Hall
    bakedPositions = [1 0 0, 0 1 0, 0 0 1, 0 0 0]
    bakedCoefficients = )" +
                    coefficients +
                    R"(]
    tetrahedra = [0 1 2 3  0 0 0 0  [1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0]]
    hullRays = [1 0 0, 0 1 0, 0 0 1, -1 -1 -1]
level First
    manager LightmapSettings
        m_LightProbes = @Hall
    gameobject Probes
        LightProbeGroup
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    LightProbeGroup* group = Load<LightProbeGroup>("mainData", kFirstFolderLevelObject + 2);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetGameObject(), Load<Vektu::GameObject>("mainData", kFirstFolderLevelObject));
    // The group's game object, Transform and component take three IDs and the render settings the
    // next, so the lightmap settings are at + 4.
    LightmapSettings* settings = Load<LightmapSettings>("mainData", kFirstFolderLevelObject + 4);
    ASSERT_NE(settings, nullptr);
    LightProbes* probes = settings->GetLightProbes();
    ASSERT_NE(probes, nullptr);
    EXPECT_STREQ(probes->GetName(), "Hall");
    EXPECT_EQ(probes->GetProbeCount(), 4);
    EXPECT_EQ(probes->GetCellCount(), 1);
    float blended[LightProbeCoefficients::kCount];
    // The fourth probe sits at the origin and takes the rest of the weight: 1 - 0.2 - 0.3 - 0.1 =
    // 0.4.
    probes->GetInterpolatedLightProbe(Vector3f(0.2F, 0.3F, 0.1F), nullptr, blended);
    EXPECT_NEAR(blended[0], 27.0F, 0.0001F);
    // Checking coefficient 26 beside 0 shows that the blend covers the far end of the array too.
    EXPECT_NEAR(blended[26], 27.0F, 0.0001F);
}

TEST_F(DataFolderBuilderTest, SkiesOfCamerasAndOfLevelsReferToTheirMaterialsByName)
{
    ASSERT_EQ(Build(R"(
asset Material Dusk
asset Material "Night sky"
level First
    manager RenderSettings
        m_SkyboxMaterial = @"Night sky"
    gameobject Eye
        Camera
        Skybox
            m_Enabled = false
            m_CustomSkybox = @Dusk
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    Skybox* sky = Load<Skybox>("mainData", kFirstFolderLevelObject + 3);
    ASSERT_NE(sky, nullptr);
    EXPECT_FALSE(sky->GetEnabled());
    // A disabled skybox must still keep its material; the flag and the reference are stored
    // independently.
    ASSERT_NE(sky->GetMaterial(), nullptr);
    EXPECT_STREQ(sky->GetMaterial()->GetName(), "Dusk");
    // The camera's sky and the level's sky are separate references to different materials. The
    // settings follow the one game object and its three components, at + 4.
    RenderSettings* settings = Load<RenderSettings>("mainData", kFirstFolderLevelObject + 4);
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->GetSkyboxMaterial(), nullptr);
    EXPECT_STREQ(settings->GetSkyboxMaterial()->GetName(), "Night sky");
}

TEST_F(DataFolderBuilderTest, WindZonesAndTreesAreWrittenByTheirStoredFieldNames)
{
    ASSERT_EQ(Build(R"(
level First
    gameobject Wind
        WindZone
            m_Mode = 1
            m_Radius = 12
            m_WindMain = 2
            m_WindTurbulence = 0.25
            m_WindPulseMagnitude = 0.75
            m_WindPulseFrequency = 0.5
    gameobject Oak
        Tree
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    WindZone* zone = Load<WindZone>("mainData", kFirstFolderLevelObject + 2);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->GetMode(), 1);
    EXPECT_EQ(zone->GetRadius(), 12.0F);
    EXPECT_EQ(zone->GetWindMain(), 2.0F);
    EXPECT_EQ(zone->GetWindTurbulence(), 0.25F);
    EXPECT_EQ(zone->GetWindPulseMagnitude(), 0.75F);
    EXPECT_EQ(zone->GetWindPulseFrequency(), 0.5F);
    EXPECT_NE(Load<Tree>("mainData", kFirstFolderLevelObject + 5), nullptr);

    EXPECT_EQ(Build("level First\n    gameobject Wind\n        WindZone\n            m_Speed = "
                    "3\n    gameobject Oak\n        Tree\n            m_Data = 1\n"),
              (std::vector<std::string>{"test:4: WindZone has no stored field \"m_Speed\"",
                                        "test:7: Tree has no stored field \"m_Data\""}));
}

TEST_F(DataFolderBuilderTest, OcclusionPortalsAndAreasKeepTheirFields)
{
    ASSERT_EQ(Build(R"(
level First
    gameobject Door
        OcclusionPortal
            m_Open = false
            m_Center = 0 1.5 0
            m_Size = 2 3 0.2
    gameobject Volume
        OcclusionArea
            m_Size = 20 6 20
            m_IsTargetVolume = false
            m_TargetResolution = 40
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    OcclusionPortal* portal = Load<OcclusionPortal>("mainData", kFirstFolderLevelObject + 2);
    ASSERT_NE(portal, nullptr);
    EXPECT_FALSE(portal->GetIsOpen());
    EXPECT_EQ(portal->GetCenter(), Vector3f(0.0F, 1.5F, 0.0F));
    EXPECT_EQ(portal->GetSize(), Vector3f(2.0F, 3.0F, 0.2F));
    // No renderer is marked in this level, so nothing is baked and the portal has no index yet,
    // which is stored as -1.
    EXPECT_EQ(portal->GetPortalIndex(), -1);
    OcclusionArea* area = Load<OcclusionArea>("mainData", kFirstFolderLevelObject + 5);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetSize(), Vector3f(20.0F, 6.0F, 20.0F));
    // The area is a view volume by default, and the text switches off the target volume alone.
    EXPECT_TRUE(area->GetIsViewVolume());
    EXPECT_FALSE(area->GetIsTargetVolume());
    EXPECT_EQ(area->GetTargetResolution(), 40);
}

// Two rooms side by side, split at x = 0 by a wall whose doorway at the +z end a portal covers;
// the crate stands behind the wall in room B, the loose renderer is not marked.
const char kTwoRoomLevel[] = R"(
level First
    gameobject "Room A"
        Transform
            m_LocalPosition = -5 2 0
        OcclusionArea
            m_Size = 10 4 10
    gameobject "Room B"
        Transform
            m_LocalPosition = 5 2 0
        OcclusionArea
            m_Size = 10 4 10
    gameobject Doorway
        Transform
            m_LocalPosition = 0 2 4
        OcclusionPortal
            m_Size = 0.4 4 2
    gameobject Wall
        Transform
            m_LocalPosition = 0 2 -1
            m_LocalScale = 0.2 4 8
        MeshFilter
            m_Mesh = @"Cube.fbx"
        MeshRenderer
            occlusionObject = 1
    gameobject Crate
        Transform
            m_LocalPosition = 5 0.5 -3
        MeshFilter
            m_Mesh = @"Cube.fbx"
        MeshRenderer
            occlusionObject = 1
    gameobject Loose
        MeshFilter
            m_Mesh = @"Cube.fbx"
        MeshRenderer
)";

// The rooms meet at x = 0 and reach from -5 to 5 in z. The wall, a unit cube scaled to 8 and
// centred at z = -1, covers -5 to 3, and the portal, 2 wide at z = 4, covers 3 to 5. Together they
// shut the opening, so whatever is seen through it has to pass the portal.
TEST_F(DataFolderBuilderTest,
       TheScenesOcclusionDataIsBakedFromTheLevelsAreasPortalsAndMarkedRenderers)
{
    ASSERT_EQ(Build(kTwoRoomLevel), std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    // The log is caught before the load, because the scene hands its occlusion data to the kit at
    // that point and a refusal would be logged.
    LogCapture log;
    Vektu::Scene* scene = Load<Vektu::Scene>("mainData", kFirstFolderLevelObject - 1);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(log.Console(), "") << "the kit takes the data";
    const OcclusionKit::Data* data = scene->GetOcclusionData();
    ASSERT_NE(data, nullptr);
    // Cells are the two rooms and objects the two marked renderers. Numbers follow the text: cell
    // 0 is room A, object 0 the wall and object 1 the crate.
    ASSERT_EQ(data->GetCellCount(), 2);
    ASSERT_EQ(data->GetObjectCount(), 2);
    ASSERT_EQ(data->GetGateCount(), 1);
    EXPECT_EQ(data->GetGateUserID(0), 2U);
    // Visibility is stored as one bit for each object, eight to a byte with the lowest bit first:
    // object 9 would be bit 1 of byte 1.
    const auto sees = [&](int cell, int object)
    { return (data->GetCellVisibility(cell)[object / 8] >> (object % 8) & 1) != 0; };
    EXPECT_TRUE(sees(0, 0));
    EXPECT_FALSE(sees(0, 1)) << "the crate stands behind the wall and the shut door";
    // The wall stands on the border of the rooms and is seen from both; the crate lies in room B
    // and is seen from there.
    EXPECT_TRUE(sees(1, 0));
    EXPECT_TRUE(sees(1, 1));

    // The kit knows objects by number, so this list must have the same order as the baked data.
    // Names are collected first to show the whole list on a failure, with "null" for an empty
    // reference.
    std::vector<std::string> objects;
    for (const PPtr<Renderer>& renderer : scene->GetPVSObjects())
        objects.push_back(renderer.IsNull() ? "null" : renderer->GetName());
    EXPECT_EQ(objects, (std::vector<std::string>{"Wall", "Crate"}));
    ASSERT_EQ(scene->GetPVSPortals().size(), 1U);
    ASSERT_FALSE(scene->GetPVSPortals()[0].IsNull());
    EXPECT_STREQ(scene->GetPVSPortals()[0]->GetName(), "Doorway");
}

TEST_F(DataFolderBuilderTest, OcclusionMarksAndTheLevelsVolumesAreChecked)
{
    // Each case adds just enough to reach the next check. Without a view volume the missing area
    // is reported; with one, the missing mesh; with both, a portal touching a single volume. The
    // portal's mistake is given on the portal's line, the others on the line of the mark.
    const struct
    {
        const char* description;
        const char* error;
    } cases[] = {
        {"level First\n    gameobject Line\n        LineRenderer\n            occlusionObject = "
         "1\n",
         "test:4: only a mesh renderer can be an occlusion object"},
        {"level First\n    gameobject Box\n        MeshRenderer\n            occlusionObject = 2\n",
         "test:4: occlusionObject is 0 or 1"},
        {"level First\n    gameobject Box\n        MeshFilter\n            m_Mesh = @\"Cube.fbx\"\n"
         "        MeshRenderer\n            occlusionObject = 1\n",
         "test:6: occlusion objects need an occlusion area that is a view volume"},
        {"level First\n    gameobject Volume\n        OcclusionArea\n    gameobject Box\n"
         "        MeshRenderer\n            occlusionObject = 1\n",
         "test:6: the occlusion object \"Box\" has no mesh"},
        {"level First\n    gameobject Volume\n        OcclusionArea\n    gameobject Door\n"
         "        OcclusionPortal\n    gameobject Box\n        MeshFilter\n"
         "            m_Mesh = @\"Cube.fbx\"\n        MeshRenderer\n            occlusionObject = "
         "1\n",
         "test:5: the occlusion portal of \"Door\" must touch two view volumes, not 1"},
        {"level First\n    gameobject Empty\nlevelbundle Arena\n    gameobject Box\n"
         "        MeshRenderer\n            occlusionObject = 1\n",
         "test:6: occlusion objects belong to a level with a scene to bake into"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Build(c.description), std::vector<std::string>{c.error}) << c.description;
}

TEST_F(DataFolderBuilderTest, LineAndTrailRenderersAreWrittenByTheirStoredFieldNames)
{
    // The shader file is written under another name here; its text is the shared one.
    WriteTextFile(m_Folder / "Ribbon.shadeform", kCheckerShader);
    {
        ScopedCurrentDirectory beside(m_Folder.Path());
        ASSERT_EQ(Build(R"(
asset Shader "Ribbon"
    source = "Ribbon.shadeform"
asset Material "Glow"
    m_Shader = @"Ribbon"
level First
    gameobject Beam
        LineRenderer
            m_Materials = [@"Glow"]
            m_Positions = [0 0 0, 1 2 3, 4 5 6]
            m_Parameters.startWidth = 0.5
            m_Parameters.endWidth = 0.25
            m_Parameters.m_StartColor = 255 0 0 255
            m_Parameters.m_EndColor = 0 0 255 128
            m_UseWorldSpace = false
    gameobject Tracer
        TrailRenderer
            m_Time = 2
            m_StartWidth = 0.3
            m_EndWidth = 0
            "m_Colors.m_Color[4]" = 10 20 30 0
            m_MinVertexDistance = 0.5
            m_Autodestruct = true
)"),
                  std::vector<std::string>());
    }
    ScopedCurrentDirectory current(m_Folder.Path());
    LineRenderer* line = Load<LineRenderer>("mainData", kFirstFolderLevelObject + 2);
    ASSERT_NE(line, nullptr);
    // m_Positions is a list of any length, with three numbers for each point.
    EXPECT_EQ(line->GetPositions(),
              (std::vector<Vector3f>{Vector3f(0.0F, 0.0F, 0.0F), Vector3f(1.0F, 2.0F, 3.0F),
                                     Vector3f(4.0F, 5.0F, 6.0F)}));
    EXPECT_EQ(line->GetParameters().startWidth, 0.5F);
    EXPECT_EQ(line->GetParameters().endWidth, 0.25F);
    // These colours are four bytes of 0 to 255, unlike the material and light colours above, which
    // are floats of 0 to 1.
    EXPECT_EQ(line->GetParameters().m_StartColor, ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(line->GetParameters().m_EndColor, ColorRGBA32(0, 0, 255, 128));
    EXPECT_FALSE(line->GetUseWorldSpace());
    ASSERT_EQ(line->GetMaterialCount(), 1);
    // The shader, then the material.
    EXPECT_EQ(line->GetMaterial(0).GetInstanceID(),
              m_Manager->GetInstanceIDFromPathAndFileID("sharedassets0.assets", 3));
    // No field asks for visibility, so this is what the loaded renderer reports by itself.
    EXPECT_TRUE(line->GetVisible());

    TrailRenderer* trail = Load<TrailRenderer>("mainData", kFirstFolderLevelObject + 5);
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->GetTime(), 2.0F);
    EXPECT_EQ(trail->GetStartWidth(), 0.3F);
    EXPECT_EQ(trail->GetEndWidth(), 0.0F);
    EXPECT_EQ(trail->GetColors()[0], ColorRGBA32(255, 255, 255, 255));
    // The field's name has an index in brackets and is quoted in the text. It sets entry 4 of the
    // colour array, and entry 0, checked before it, keeps its white default.
    EXPECT_EQ(trail->GetColors()[4], ColorRGBA32(10, 20, 30, 0));
    EXPECT_EQ(trail->GetMinVertexDistance(), 0.5F);
    EXPECT_TRUE(trail->GetAutodestruct());
}

TEST_F(DataFolderBuilderTest, AColourOfBytesNeedsFourByteValues)
{
    const std::vector<std::string> errors = Build(R"(
level First
    gameobject Beam
        LineRenderer
            m_Parameters.m_StartColor = 255 0 0
            m_Parameters.m_EndColor = 256 0 0 0
)");
    // One line has too few values and the other a value just past the range, 256. Both must be
    // found in one build, so the first does not hide the second.
    ASSERT_EQ(errors.size(), 2U);
    EXPECT_NE(errors[0].find("test:5:"), std::string::npos) << errors[0];
    // Parts of the message are searched for instead of the whole, which leaves the rest of the
    // wording free to change.
    EXPECT_NE(errors[0].find("needs 4 values of 0 to 255"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("test:6:"), std::string::npos) << errors[1];
}

TEST_F(DataFolderBuilderTest, MistakesAreReportedWithTheirLinesAndNothingIsWritten)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::vector<std::string> errors;
    };
    // Names are looked up among the assets, the game objects of the same level and the built-in
    // resources, so a name from another level counts as unknown. A manager is accepted either
    // globally or in a level, depending on its class. A script listed twice is reported on the
    // line of its assembly. For meshes, every per-vertex list must match the number of vertices,
    // and indices must be below it.
    const Case cases[] = {
        {"no level", "manager PlayerSettings\n", {"test:1: the data needs at least one level"}},
        {"unknown component",
         "level L\n    gameobject A\n        Mover\n",
         {"test:3: Mover is not a component class"}},
        {"manager as component",
         "level L\n    gameobject A\n        TimeManager\n",
         {"test:3: TimeManager is not a component class"}},
        {"component that cannot be made",
         "level L\n    gameobject A\n        Collider\n",
         {"test:3: Collider cannot be made by this build"}},
        {"second transform",
         "level L\n    gameobject A\n        Transform\n        Transform\n",
         {"test:4: a game object has one Transform, without a script"}},
        {"bad field",
         "level L\n    gameobject A\n        m_Layer = x\n",
         {"test:3: no layer is named \"x\" in the tag manager"}},
        {"unknown manager",
         "manager InputManagers\nlevel L\n",
         {"test:1: InputManagers is not a global manager that this build can make"}},
        {"unknown audio manager field",
         "manager AudioManager\n    m_Pitch = 1\nlevel L\n",
         {"test:2: AudioManager has no stored field \"m_Pitch\""}},
        {"global manager in a level",
         "level L\n    manager TimeManager\n",
         {"test:2: TimeManager is not a level manager that this build can make"}},
        {"level manager given globally",
         "manager RenderSettings\nlevel L\n",
         {"test:1: RenderSettings is not a global manager that this build can make"}},
        {"bad level manager field",
         "level L\n    manager RenderSettings\n        m_FogMode = x\n",
         {"test:3: RenderSettings.m_FogMode: \"m_FogMode\" (int) cannot hold x"}},
        {"missing assembly",
         "assembly Other.dll\nlevel L\n",
         {"test:1: the data folder has no Managed/Other.dll"}},
        {"engine assembly",
         "assembly VektuEngine.dll\nlevel L\n",
         {"test:1: VektuEngine.dll is always loaded first"}},
        {"script component without script",
         "level L\n    gameobject A\n        MonoBehaviour\n",
         {"test:3: a script component needs a script class"}},
        {"unlisted script",
         "assembly VektuDemo.dll\n    script VektuDemo.Quitter\nlevel L\n    gameobject A\n"
         "        MonoBehaviour B\n",
         {"test:5: no assembly lists the script B"}},
        {"script twice",
         "assembly VektuDemo.dll\n    script VektuDemo.Quitter\n    script VektuDemo.Quitter\n"
         "level L\n",
         {"test:1: the script VektuDemo.Quitter is listed twice"}},
        {"asset of no class", "asset Ice Ice\nlevel L\n", {"test:1: Ice is not a class of assets"}},
        {"component as asset",
         "asset Transform T\nlevel L\n",
         {"test:1: Transform is not a class of assets"}},
        {"script as asset",
         "asset MonoScript S\nlevel L\n",
         {"test:1: MonoScript is not a class of assets"}},
        {"asset twice",
         "asset PhysicMaterial Ice\nasset TextAsset Ice\nlevel L\n",
         {"test:2: the asset \"Ice\" is described twice"}},
        {"reference to no asset",
         "manager PhysicsManager\n    m_DefaultMaterial = @Ice\nlevel L\n",
         {"test:2: no asset, game object of the level or built-in resource is named \"Ice\""}},
        {"reference to a built-in resource of another class",
         "manager PhysicsManager\n    m_DefaultMaterial = @\"Cube.fbx\"\nlevel L\n",
         {"test:2: PhysicsManager.m_DefaultMaterial refers to a PhysicMaterial, not to a Mesh"}},
        {"reference in a list to a built-in resource of another class",
         "level L\n    gameobject A\n        LODGroup\n            m_LODs = [0.5 "
         "[@\"Cube.fbx\"]]\n",
         {"test:4: LODGroup.m_LODs: the built-in resource \"Cube.fbx\" is a Mesh, not a "
          "Renderer"}},
        {"reference to an asset of another class",
         "asset TextAsset Notes\nmanager PhysicsManager\n    m_DefaultMaterial = @Notes\nlevel "
         "L\n",
         {"test:3: PhysicsManager.m_DefaultMaterial refers to a PhysicMaterial, not to a "
          "TextAsset"}},
        {"reference in a list to nothing",
         "level L\n    gameobject A\n        LODGroup\n            m_LODs = [0.5 [@B]]\n",
         {"test:4: LODGroup.m_LODs: no asset, game object of the level or built-in resource is "
          "named \"B\""}},
        {"reference to a path that is no game object's",
         "level L\n    gameobject A\n        SkinnedMeshRenderer\n"
         "            m_RootBone = @\"B/A\"\n        gameobject B\n",
         {"test:4: no asset, game object of the level or built-in resource is named \"B/A\""}},
        {"reference in a list to a game object without the class",
         "level L\n    gameobject A\n        LODGroup\n            m_LODs = [0.5 [@A]]\n",
         {"test:4: LODGroup.m_LODs: the game object \"A\" has no Renderer"}},
        {"reference in a list to an asset of another class",
         "asset TextAsset Notes\nlevel L\n    gameobject A\n        LODGroup\n"
         "            m_LODs = [0.5 [@Notes]]\n",
         {"test:5: LODGroup.m_LODs: the asset \"Notes\" is a TextAsset, not a Renderer"}},
        {"reference in a list to another level",
         "level K\n    gameobject B\n        MeshRenderer\nlevel L\n    gameobject A\n"
         "        LODGroup\n            m_LODs = [0.5 [@B]]\n",
         {"test:7: LODGroup.m_LODs: no asset, game object of the level or built-in resource is "
          "named \"B\""}},
        {"reference in a field that holds none",
         "asset PhysicMaterial Ice\n    bounciness = @Ice\nlevel L\n",
         {"test:2: PhysicMaterial.bounciness: \"bounciness\" is not a reference"}},
        {"mesh vertices not in threes",
         "asset Mesh M\n    vertices = [0 0 0, 1 0]\nlevel L\n",
         {"test:2: vertices: expects 3 numbers each, not 5 numbers"}},
        {"mesh normals of other vertices",
         "asset Mesh M\n    vertices = [0 0 0, 1 0 0, 0 1 0]\n    normals = 0 0 1\nlevel L\n",
         {"test:3: normals: gives 1 of 3 vertices"}},
        {"mesh index past the vertices",
         "asset Mesh M\n    vertices = [0 0 0, 1 0 0, 0 1 0]\n    triangles = 0 1 3\nlevel L\n",
         {"test:3: triangles: the index 3 is not one of the mesh's 3 vertices"}},
        {"mesh list of 4 indices",
         "asset Mesh M\n    vertices = [0 0 0, 1 0 0, 0 1 0]\n    triangles = 0 1 2 0\nlevel "
         "L\n",
         {"test:3: triangles: a triangle list takes 3 indices a triangle"}},
        {"mesh words for numbers",
         "asset Mesh M\n    uv = \"zero\"\nlevel L\n",
         {"test:2: uv: expects numbers, not \"zero\""}},
        {"mesh bone past the bind poses",
         "asset Mesh M\n    vertices = 0 0 0\n    boneWeights = 1 0 0 0 0 0 0 0\nlevel L\n",
         {"test:3: boneWeights: bone indices must name one of the 0 bind poses"}},
        {"mesh compression level",
         "asset Mesh M\n    compression = 4\nlevel L\n",
         {"test:2: compression: expects one level of 0 to 3"}},
    };
    for (const Case& test : cases)
    {
        EXPECT_EQ(Build(test.text), test.errors) << test.name;
        // The main data must be missing even when the mistake is deep inside a level: all checks
        // come before the first file is written.
        EXPECT_FALSE(IsFileCreated(m_Folder / "mainData")) << test.name;
    }
}
// Ice is a global asset and must not appear in the bundle, which has its own two assets. The main
// asset is named after both of them, and Slush has a friction unlike the class's default, so its
// value shows that it was read from the bundle.
const char kBundles[] = R"(
level First
    gameobject Lone
asset PhysicMaterial "Ice"
    dynamicFriction = 0.05
assetbundle Depot
    asset TextAsset "Readme"
        m_Script = "read me"
    asset PhysicMaterial "Slush"
        dynamicFriction = 0.3
    main "Readme"
levelbundle Arena
    gameobject Spawn
)";

// The bytes of a file of the folder, decoded by a memory stream; the caller releases it.
VektuWebStream* DecodeFile(const std::string& path)
{
    // A failed read is recorded but does not end the function, because ASSERT_ cannot be used
    // where a value is returned. The caller still gets a stream, then one that was fed no data.
    std::string bytes;
    EXPECT_TRUE(ReadStringFromFile(&bytes, path)) << path;
    VektuWebStream* stream = VEKTU_NEW(VektuWebStream, kMemFile)(nullptr, 0);
    // Takes the reference that is passed on to the caller, who has to give it back with Release.
    stream->Retain();
    stream->FeedDownloadData(reinterpret_cast<const unsigned char*>(bytes.data()),
                             static_cast<int>(bytes.size()), true);
    // Decompression may run on another thread; without this wait the caller could open the bundle
    // before all of it is decoded.
    stream->WaitForThreadDecompression();
    return stream;
}

TEST_F(DataFolderBuilderTest, BundlesAreWrittenIntoRawCompressedAndUncompressed)
{
    ASSERT_EQ(Build(kBundles), std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    // The same bundle is read in both forms and must hold the same objects. The uncompressed file
    // is opened by its path; the compressed one goes through a decoding stream first.
    for (const char* form : {"Depot.raw.bundle", "Depot.bundle"})
    {
        SCOPED_TRACE(form);
        const std::string path = m_Folder / (std::string("Raw/") + form);
        // Stays null for the raw form, which needs no stream; the release at the end of the round
        // depends on that.
        VektuWebStream* stream = nullptr;
        AssetBundle* bundle = nullptr;
        if (std::string(form) == "Depot.bundle")
            bundle = ExtractAssetBundle(stream = DecodeFile(path), "built");
        else
            bundle = ExtractAssetBundle(path);
        ASSERT_NE(bundle, nullptr);
        TextAsset* readme = dynamic_pptr_cast<TextAsset>(bundle->m_MainAsset.asset);
        ASSERT_NE(readme, nullptr);
        EXPECT_EQ(std::string(readme->GetScript().c_str()), "read me");
        std::vector<std::string> paths;
        for (const auto& entry : bundle->GetAll())
            paths.push_back(entry.first);
        // The paths of the bundle's table are the asset names in lower case.
        EXPECT_EQ(paths, (std::vector<std::string>{"readme", "slush"}));
        // The lookup is asked with a capital letter and must still find the entry. It answers a
        // range because a path may have several entries; equal ends mean that none was found, so
        // this is checked before the first is used.
        AssetBundle::Range slush = bundle->GetPathRange("Slush");
        ASSERT_TRUE(slush.first != slush.second);
        PhysicMaterial* material = dynamic_pptr_cast<PhysicMaterial>(slush.first->second.asset);
        ASSERT_NE(material, nullptr);
        EXPECT_FLOAT_EQ(material->GetDynamicFriction(), 0.3f);
        // The class hashes the build settings report (none: 0), one per stored class.
        EXPECT_FALSE(bundle->m_ClassCompatibility.empty());
        for (const auto& [classID, hash] : bundle->m_ClassCompatibility)
            EXPECT_EQ(hash, 0u) << classID;
        // The second form holds the same bundle again, so the first must be unloaded with its
        // objects before the next round. The stream is released after that, since the bundle was
        // extracted from it.
        UnloadAssetBundle(*bundle, true);
        if (stream != nullptr)
            stream->Release();
    }
    // The level bundle: a new, empty bundle object for its two files.
    AssetBundle* level = ExtractAssetBundle(m_Folder / "Raw/Arena.raw.bundle");
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->GetAll().empty());
    // The level's file is loaded under the name it has inside the bundle, not from the disk. A
    // level in a bundle has no scene object, so its first game object is file ID 1 and not 2.
    Vektu::GameObject* spawn = Load<Vektu::GameObject>("BuildPlayer-Arena", 1);
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(std::string(spawn->GetName()), "Spawn");
    // The level bundle brings a second file for the level's shared assets, and this must be loaded
    // along with it.
    EXPECT_TRUE(m_Manager->IsStreamLoaded("BuildPlayer-Arena.sharedAssets"));
    UnloadAssetBundle(*level, true);
    ReleasePreloadManager();
}

TEST_F(DataFolderBuilderTest, BundleMistakesAreReportedAndNothingIsWritten)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::vector<std::string> errors;
    };
    // Asset and level bundles share one set of names, so Depot cannot be used for both. A name
    // with a path in it is refused, since it becomes part of the output file's name. An unknown
    // main asset is reported on its own line and not on the bundle's.
    const Case cases[] = {
        {"a name that is a path",
         "level First\nassetbundle \"../Depot\"\n",
         {"test:2: a bundle's name must be a file name"}},
        {"a bundle described twice",
         "level First\nassetbundle Depot\nlevelbundle Depot\n",
         {"test:3: the bundle \"Depot\" is described twice"}},
        {"an unknown main asset",
         "level First\nassetbundle Depot\n    asset TextAsset A\n    main B\n",
         {"test:4: the bundle has no asset named \"B\""}},
        {"a class of no assets",
         "level First\nassetbundle Depot\n    asset Transform T\n",
         {"test:3: Transform is not a class of assets"}},
    };
    for (const Case& test : cases)
    {
        EXPECT_EQ(Build(test.text), test.errors) << test.name;
        // Bundles go into the Raw folder, which may not even be created when a bundle is faulty.
        EXPECT_FALSE(IsDirectoryCreated(m_Folder / "Raw")) << test.name;
    }
}
} // namespace

TEST_F(DataFolderBuilderTest, RenderAndProceduralAssetsAreWrittenByTheirStoredFieldNames)
{
    // The device has to be open before the texture is loaded, because loading it uploads the
    // image. It is declared first and so outlives the other local objects of the test.
    HeadlessGfxDevice headless(16, 16);
    ASSERT_TRUE(headless.IsOpen()) << "the procedural texture uploads its baked image";
    const std::string picture = WriteBakedPicture(m_Folder / "baked.png");
    // The picture's path is only known when the test runs, so the text is put together from two
    // raw strings around it. The material names its texture before that is described, and the
    // texture names the material, so the two refer to each other.
    ASSERT_EQ(Build(R"(
asset RenderTexture Target
    m_Width = 128
    m_Height = 64
    m_ColorFormat = 4
    m_DepthFormat = 1
    m_TextureSettings.m_FilterMode = 0
asset SubstanceArchive Package
    m_PackageData = [1, 2, 3, 4, 5]
asset ProceduralMaterial Bricks
    m_SubstancePackage = @Package
    m_Textures = [@"Bricks Diffuse"]
    m_Width = 10
    m_Flags = 3
asset ProceduralTexture "Bricks Diffuse"
    image = ")" + picture +
                    R"("
    mipmaps = 1
    m_SubstanceMaterial = @Bricks
    m_SubstanceTextureUID = 1234567890123
    Format = 1
level First
)"),
              std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());

    // With no scripts described, the four assets have the file IDs 2 to 5 in the order of the
    // text.
    RenderTexture* target = Load<RenderTexture>("sharedassets0.assets", 2);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetDataWidth(), 128);
    EXPECT_EQ(target->GetDataHeight(), 64);
    EXPECT_EQ(target->GetColorFormat(), kRTFormatRGB565);
    EXPECT_EQ(target->GetDepthFormat(), kDepthFormat16);
    EXPECT_EQ(target->GetSettings().m_FilterMode, kTexFilterNearest);
    // Loading reads the settings alone; no render target is made on the device yet.
    EXPECT_FALSE(target->IsCreated());

    SubstanceArchive* package = Load<SubstanceArchive>("sharedassets0.assets", 3);
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->GetPackageData(), (std::vector<uint8_t>{1, 2, 3, 4, 5}));

    // Created before the texture is loaded, so that the uploads made during the load are counted.
    GLCallCounter calls;
    ProceduralTexture* texture = Load<ProceduralTexture>("sharedassets0.assets", 5);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_EQ(calls.Count("glTexImage2D"), 4) << "8 x 4 down to 1 x 1";
    EXPECT_EQ(texture->GetBakedParameters().width, 8);
    EXPECT_EQ(texture->GetBakedParameters().height, 4);
    EXPECT_EQ(texture->GetBakedParameters().mipLevels, 4);
    // The picture has three channels and is stored with four, so the build adds an alpha channel.
    EXPECT_EQ(texture->GetBakedParameters().textureFormat, kTextureFormatRGBA32);
    EXPECT_EQ(texture->GetDataWidth(), 0) << "no generated image";
    EXPECT_EQ(texture->GetDataHeight(), 4);
    EXPECT_TRUE(texture->HasMipMap());
    // The number is larger than 32 bits can hold, so it shows that the whole 64-bit value gets
    // through the text and the file.
    EXPECT_EQ(texture->GetSubstanceTextureUID(), 1234567890123ULL);
    EXPECT_EQ(texture->GetFormat(), 1);

    ProceduralMaterial* material = Load<ProceduralMaterial>("sharedassets0.assets", 4);
    ASSERT_NE(material, nullptr);
    // Both directions of the mutual reference are checked, here and in the material's list of
    // textures below.
    EXPECT_EQ(texture->GetSubstanceMaterial(), PPtr<ProceduralMaterial>(material));
    EXPECT_EQ(material->GetSubstancePackage(), PPtr<SubstanceArchive>(package));
    EXPECT_EQ(material->GetTextures(), (std::vector<PPtr<ProceduralTexture>>{texture}));
    EXPECT_EQ(material->GetWidth(), 10);
    EXPECT_EQ(material->GetFlags(), 3U);
}

TEST_F(DataFolderBuilderTest, ABakedImageNeedsAPictureTheEngineReads)
{
    // The file exists and can be read, so the error must come from its content and not from a
    // missing file.
    WriteTextFile(m_Folder / "broken.png", "not a picture");
    const std::vector<std::string> errors = Build(R"(
asset ProceduralTexture Broken
    image = ")" + (m_Folder / "broken.png") + R"("
level First
)");
    ASSERT_EQ(errors.size(), 1U);
    // The message also contains the folder's path, which changes from run to run, so just the
    // fixed part is searched for.
    EXPECT_NE(errors[0].find("is not a PNG file the engine reads"), std::string::npos) << errors[0];
}
