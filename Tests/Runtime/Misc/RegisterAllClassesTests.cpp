/*
 * Compares the registered class records with a table written out by hand, then tests the queries
 * built on those records: names to IDs and back, base chains, derivation, lists of derived classes
 * and production by ID. One helper follows the base pointers upwards and another asks for the
 * classes below a base, so the hierarchy is checked in both directions. The last test instead
 * walks the engine's own class table, to see that concrete classes can be created.
 */
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// One row of the hand-written table. Adding, removing or moving a class in the engine means
// changing its row here and the two expected counts of 129.
struct ExpectedClass
{
    int classID;
    const char* name;
    // The direct base, not the root. Only the row of Object has -1, which stands for no base.
    int baseClassID;
    // An abstract class is registered and can be asked about, but producing it gives null.
    bool isAbstract;
};

// The class table of the player, as files and scripts know it.
const ExpectedClass kExpectedClasses[] = {
    {0, "Object", -1, true},
    {1, "GameObject", 18, false},
    {2, "Component", 18, false},
    {3, "LevelGameManager", 9, true},
    {4, "Transform", 2, false},
    {5, "TimeManager", 6, false},
    {6, "GlobalGameManager", 9, true},
    {8, "Behaviour", 2, true},
    {9, "GameManager", 0, true},
    {11, "AudioManager", 6, false},
    {12, "ParticleAnimator", 2, false},
    {13, "InputManager", 6, false},
    {15, "EllipsoidParticleEmitter", 88, false},
    {17, "Pipeline", 2, false},
    {18, "EditorExtension", 0, false},
    {20, "Camera", 8, false},
    {21, "Material", 130, false},
    {23, "MeshRenderer", 25, false},
    {25, "Renderer", 2, true},
    {26, "ParticleRenderer", 25, false},
    {27, "Texture", 130, true},
    {28, "Texture2D", 27, false},
    {29, "Scene", 3, false},
    {30, "RenderManager", 6, false},
    {33, "MeshFilter", 2, false},
    {41, "OcclusionPortal", 2, false},
    {43, "Mesh", 130, false},
    {45, "Skybox", 8, false},
    {47, "QualitySettings", 6, false},
    {48, "Shader", 49, false},
    {49, "TextAsset", 130, false},
    {52, "NotificationManager", 6, false},
    {54, "Rigidbody", 2, false},
    {55, "PhysicsManager", 6, false},
    {56, "Collider", 2, true},
    {57, "Joint", 2, true},
    {59, "HingeJoint", 57, false},
    {64, "MeshCollider", 56, false},
    {65, "BoxCollider", 56, false},
    {71, "AnimationManager", 6, false},
    {74, "AnimationClip", 130, false},
    {75, "ConstantForce", 8, false},
    {76, "WorldParticleCollider", 2, false},
    {78, "TagManager", 6, false},
    {81, "AudioListener", 180, false},
    {82, "AudioSource", 180, false},
    {83, "AudioClip", 130, false},
    {84, "RenderTexture", 27, false},
    {87, "MeshParticleEmitter", 88, false},
    {88, "ParticleEmitter", 2, true},
    {89, "Cubemap", 28, false},
    {92, "GUILayer", 8, false},
    {94, "ScriptMapper", 6, false},
    {96, "TrailRenderer", 25, false},
    {98, "DelayedCallManager", 6, false},
    {102, "TextMesh", 2, false},
    {104, "RenderSettings", 3, false},
    {108, "Light", 8, false},
    {109, "CGProgram", 49, false},
    {111, "Animation", 8, false},
    {114, "MonoBehaviour", 8, false},
    {115, "MonoScript", 49, false},
    {116, "MonoManager", 6, false},
    {117, "Texture3D", 28, false},
    {119, "Projector", 8, false},
    {120, "LineRenderer", 25, false},
    {121, "Flare", 130, false},
    {122, "Halo", 8, false},
    {123, "LensFlare", 8, false},
    {124, "FlareLayer", 8, false},
    {125, "HaloLayer", 8, false},
    {126, "NavMeshLayers", 6, false},
    {127, "HaloManager", 3, false},
    {128, "Font", 130, false},
    {129, "PlayerSettings", 6, false},
    {130, "NamedObject", 18, true},
    {131, "GUITexture", 133, false},
    {132, "GUIText", 133, false},
    {133, "GUIElement", 8, true},
    {134, "PhysicMaterial", 130, false},
    {135, "SphereCollider", 56, false},
    {136, "CapsuleCollider", 56, false},
    {137, "SkinnedMeshRenderer", 25, false},
    {138, "FixedJoint", 57, false},
    {140, "RaycastCollider", 56, false},
    {141, "BuildSettings", 6, false},
    {142, "AssetBundle", 130, false},
    {143, "CharacterController", 56, false},
    {144, "CharacterJoint", 57, false},
    {145, "SpringJoint", 57, false},
    {146, "WheelCollider", 56, false},
    {147, "ResourceManager", 6, false},
    {148, "NetworkView", 8, false},
    {149, "NetworkManager", 6, false},
    {150, "PreloadData", 130, false},
    {153, "ConfigurableJoint", 57, false},
    {154, "TerrainCollider", 56, false},
    {155, "MasterServerInterface", 6, false},
    {156, "TerrainData", 130, false},
    {157, "LightmapSettings", 3, false},
    {158, "WebCamTexture", 27, false},
    {160, "InteractiveCloth", 183, false},
    {161, "ClothRenderer", 25, false},
    {163, "SkinnedCloth", 183, false},
    {164, "AudioReverbFilter", 181, false},
    {165, "AudioHighPassFilter", 181, false},
    {166, "AudioChorusFilter", 181, false},
    {167, "AudioReverbZone", 8, false},
    {168, "AudioEchoFilter", 181, false},
    {169, "AudioLowPassFilter", 181, false},
    {170, "AudioDistortionFilter", 181, false},
    {180, "AudioBehaviour", 8, true},
    {181, "AudioFilter", 8, true},
    {182, "WindZone", 8, false},
    {183, "Cloth", 8, true},
    {184, "SubstanceArchive", 130, false},
    {185, "ProceduralMaterial", 21, false},
    {186, "ProceduralTexture", 27, false},
    {191, "OffMeshLink", 2, false},
    {192, "OcclusionArea", 2, false},
    {193, "Tree", 2, false},
    {194, "NavMesh", 130, false},
    {195, "NavMeshAgent", 8, false},
    {196, "NavMeshSettings", 3, false},
    {197, "LightProbes", 130, false},
    {198, "ParticleSystem", 2, false},
    {199, "ParticleSystemRenderer", 25, false},
    {205, "LODGroup", 2, false},
    {220, "LightProbeGroup", 2, false},
};

class RegisterAllClassesTest : public ::testing::Test
{
protected:
    // Once for the whole suite is enough: the tests read the registered records but do not change
    // them.
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
};

// Answers null for an ID without a row, such as the gap at 7. The first test needs that answer to
// recognise IDs that must not be registered.
const ExpectedClass* FindExpected(int classID)
{
    for (const ExpectedClass& expected : kExpectedClasses)
        if (expected.classID == classID)
            return &expected;
    return nullptr;
}

// Collects the IDs of the bases from the direct base up to Object, without the class itself. The
// class ID must be a registered one, because its record is used at once.
std::vector<int> BaseChain(int classID)
{
    std::vector<int> chain;
    for (const Object::RTTI* rtti = Object::ClassIDToRTTI(classID)->base; rtti != nullptr;
         rtti = rtti->base)
        chain.push_back(rtti->classID);
    return chain;
}

// The result includes the base class itself, unless it is abstract and only non-abstract classes
// are asked for.
std::vector<int> DerivedClasses(int baseClassID, bool onlyNonAbstract)
{
    std::vector<int> classIDs;
    Object::FindAllDerivedClasses(baseClassID, &classIDs, onlyNonAbstract);
    return classIDs;
}

TEST_F(RegisterAllClassesTest, ExactlyTheTableIsRegistered)
{
    // The loop below would not notice a row that appears twice, but the count does.
    EXPECT_EQ(std::size(kExpectedClasses), 129u);
    // The limit is one past the highest ID in the table, which is 220.
    EXPECT_EQ(Object::ms_MaxClassID, 221u);
    // The range starts below 0 and ends well past the limit, and both sides are compared as yes or
    // no. A class missing from the registry fails as well as one registered without a row.
    for (int classID = -2; classID < 400; ++classID)
        EXPECT_EQ(Object::ClassIDToRTTI(classID) != nullptr, FindExpected(classID) != nullptr)
            << "class ID " << classID;
}

TEST_F(RegisterAllClassesTest, EveryRecordMatchesItsRow)
{
    for (const ExpectedClass& expected : kExpectedClasses)
    {
        SCOPED_TRACE(expected.name);
        const Object::RTTI* rtti = Object::ClassIDToRTTI(expected.classID);
        ASSERT_NE(rtti, nullptr);
        EXPECT_EQ(rtti->className, expected.name);
        EXPECT_EQ(Object::ClassIDToString(expected.classID), expected.name);
        // The lookup is tried with a C string and with a std::string, as callers may have either.
        EXPECT_EQ(Object::StringToClassID(expected.name), expected.classID);
        EXPECT_EQ(Object::StringToClassID(std::string(expected.name)), expected.classID);
        EXPECT_EQ(rtti->isAbstract, expected.isAbstract);
        EXPECT_EQ(rtti->base != nullptr ? rtti->base->classID : -1, expected.baseClassID);
        // Object has no base, yet its super class ID is reported as 0 and not -1, hence the
        // maximum of -1 and 0. The answer -1 is kept for unknown IDs.
        EXPECT_EQ(Object::GetSuperClassID(expected.classID), std::max(expected.baseClassID, 0));
        if (expected.isAbstract)
        {
            // Only abstract classes are tried here. Producing concrete ones is left to a later
            // test, which also destroys what it makes.
            EXPECT_EQ(Object::Produce(expected.classID, 0, kMemBaseObject, kCreateOnMainThread),
                      nullptr);
        }
        // Derivation includes the class itself, so Object also counts as derived from Object.
        EXPECT_TRUE(Object::IsDerivedFromClassID(expected.classID, expected.classID));
        EXPECT_TRUE(Object::IsDerivedFromClassID(expected.classID, ClassID(Object)));
    }
}

TEST_F(RegisterAllClassesTest, BaseChainsReachObject)
{
    EXPECT_EQ(BaseChain(ClassID(MeshRenderer)), (std::vector<int>{25, 2, 18, 0}));
    // Shader leads to TextAsset (49), NamedObject (130), EditorExtension (18) and Object (0). The
    // managers take another way: TimeManager goes through 6 and 9 to Object and never meets 18.
    EXPECT_EQ(BaseChain(ClassID(Shader)), (std::vector<int>{49, 130, 18, 0}));
    EXPECT_EQ(BaseChain(ClassID(Cubemap)), (std::vector<int>{28, 27, 130, 18, 0}));
    EXPECT_EQ(BaseChain(ClassID(TimeManager)), (std::vector<int>{6, 9, 0}));
    // Object's record has a null base, so the walk ends before its first step.
    EXPECT_EQ(BaseChain(ClassID(Object)), std::vector<int>{});
}

TEST_F(RegisterAllClassesTest, DerivationIsOneBitTest)
{
    EXPECT_TRUE(Object::IsDerivedFromClassID(ClassID(Transform), ClassID(Component)));
    EXPECT_FALSE(Object::IsDerivedFromClassID(ClassID(Component), ClassID(Transform)));
    // An indirect base counts too: GUITexture reaches Behaviour through GUIElement. TagManager is
    // on the GameManager side, which shares only Object with EditorExtension.
    EXPECT_TRUE(Object::IsDerivedFromClassID(ClassID(GUITexture), ClassID(Behaviour)));
    EXPECT_FALSE(Object::IsDerivedFromClassID(ClassID(TagManager), ClassID(EditorExtension)));
}

// Class IDs come from files and from scripts: one that no class has answers no and indexes
// nothing.
TEST_F(RegisterAllClassesTest, ClassIDsOutsideTheTableDeriveFromNothing)
{
    // Two negative IDs, a gap inside the table (7), the first ID past its end (221), one far
    // outside, and the largest int, for which adding 1 would overflow.
    const int unknownIDs[] = {-5, -1, 7, 221, 100000, 0x7fffffff};
    for (int unknown : unknownIDs)
    {
        SCOPED_TRACE(unknown);
        // An unknown ID is tried as the derived class and then as the base. The answer is no even
        // for Object, from which every registered class derives.
        EXPECT_FALSE(Object::IsDerivedFromClassID(unknown, ClassID(Object)));
        EXPECT_FALSE(Object::IsDerivedFromClassID(ClassID(Transform), unknown));
        EXPECT_EQ(Object::ClassIDToRTTI(unknown), nullptr);
        EXPECT_EQ(Object::ClassIDToString(unknown), "");
        // This -1 sets an unknown class apart from Object, for which the same query gives 0.
        EXPECT_EQ(Object::GetSuperClassID(unknown), -1);
        EXPECT_EQ(Object::Produce(unknown, 0, kMemBaseObject, kCreateOnMainThread), nullptr);
    }
    EXPECT_EQ(Object::StringToClassID("NoSuchClass"), -1);
}

TEST_F(RegisterAllClassesTest, DerivedClassesInClassIDOrder)
{
    const std::vector<int> components = DerivedClasses(ClassID(Component), false);
    const std::vector<int> concrete = DerivedClasses(ClassID(Component), true);
    // These nine are all the abstract classes below Component in the table. They have to be in the
    // full list and absent from the concrete one.
    for (int abstractComponent : {8, 25, 56, 57, 88, 133, 180, 181, 183})
    {
        EXPECT_NE(std::find(components.begin(), components.end(), abstractComponent),
                  components.end());
        EXPECT_EQ(std::find(concrete.begin(), concrete.end(), abstractComponent), concrete.end());
    }
    EXPECT_TRUE(std::is_sorted(components.begin(), components.end()));
    // The first entry is Component itself, since a class counts among its own derived classes and
    // 2 is the lowest ID of this branch. The highest is LightProbeGroup with 220.
    EXPECT_EQ(components.front(), ClassID(Component));
    EXPECT_EQ(components.back(), ClassID(LightProbeGroup));
    EXPECT_EQ(DerivedClasses(ClassID(AudioBehaviour), true), (std::vector<int>{81, 82}));
    // The gap at 167 is right: AudioReverbZone derives directly from Behaviour and is no
    // AudioFilter.
    EXPECT_EQ(DerivedClasses(ClassID(AudioFilter), true),
              (std::vector<int>{164, 165, 166, 168, 169, 170}));
    // Everything derives from Object, so this list has to be as long as the whole table.
    EXPECT_EQ(DerivedClasses(ClassID(Object), false).size(), 129u);
}

TEST_F(RegisterAllClassesTest, ProduceMakesTheBuiltClasses)
{
    struct Built
    {
        int classID;
        bool produced;
    };
    // The rows with false are abstract classes. The others are concrete ones that must really be
    // constructed, not just be registered.
    const Built cases[] = {
        {ClassID(EditorExtension), true},     {ClassID(GameObject), true},
        {ClassID(Component), true},           {ClassID(Transform), true},
        {ClassID(TimeManager), true},         {ClassID(DelayedCallManager), true},
        {ClassID(TagManager), true},          {ClassID(NotificationManager), true},
        {ClassID(QualitySettings), true},     {ClassID(TextAsset), true},
        {ClassID(ScriptMapper), true},        {ClassID(PlayerSettings), true},
        {ClassID(BuildSettings), true},       {ClassID(Shader), true},
        {ClassID(CGProgram), true},           {ClassID(MeshFilter), true},
        {ClassID(MeshRenderer), true},        {ClassID(AnimationClip), true},
        {ClassID(ParticleAnimator), true},    {ClassID(EllipsoidParticleEmitter), true},
        {ClassID(MeshParticleEmitter), true}, {ClassID(NetworkManager), true},
        {ClassID(NetworkView), true},         {ClassID(ParticleEmitter), false},
        {ClassID(TerrainData), true},         {ClassID(WebCamTexture), true},
        {ClassID(Behaviour), false},          {ClassID(NamedObject), false},
        {ClassID(GameManager), false},        {ClassID(Object), false},
    };
    for (const Built& entry : cases)
    {
        SCOPED_TRACE(entry.classID);
        Object* object = Object::Produce(entry.classID, 0, kMemBaseObject, kCreateOnMainThread);
        EXPECT_EQ(object != nullptr, entry.produced);
        // The remaining checks need an object, and for the abstract rows null is the expected
        // result.
        if (object == nullptr)
            continue;
        EXPECT_EQ(object->GetClassID(), entry.classID);
        // Exactly one of the two must hold: either the C++ object is an EditorExtension, or its
        // class ID derives from GameManager. A Transform passes by the cast and a TimeManager by
        // its ID. This ties the C++ inheritance to the registered one.
        EXPECT_NE(dynamic_cast<EditorExtension*>(object) != nullptr,
                  Object::IsDerivedFromClassID(entry.classID, ClassID(GameManager)));
        EXPECT_GT(Object::ClassIDToRTTI(entry.classID)->size, 0);
        // The test owns what Produce returned, so each object is destroyed before the next row.
        DestroySingleObject(object);
    }
}

TEST_F(RegisterAllClassesTest, EveryConcreteClassOfTheTableHasItsCode)
{
    // The rows come from expanding the engine's own class table with a macro that keeps two of its
    // five columns. A class added there is therefore tested here without any change to this test.
    const struct
    {
        int classID;
        bool isAbstract;
    } rows[] = {
#define VEKTU_TEST_ROW(classID, name, baseName, isAbstract, status) {classID, isAbstract},
        VEKTU_CLASS_TABLE(VEKTU_TEST_ROW)
#undef VEKTU_TEST_ROW
    };
    for (const auto& row : rows)
    {
        const Object::RTTI* rtti = Object::ClassIDToRTTI(row.classID);
        ASSERT_NE(rtti, nullptr) << row.classID;
        // An abstract class passes with or without a factory. A concrete one needs a factory,
        // since nothing could create it otherwise.
        EXPECT_TRUE(row.isAbstract || rtti->factory != nullptr)
            << rtti->className << " has no code";
    }
}
} // namespace
