/*
 * Checks the rules about which components a class needs beside it and which classes may appear
 * more than once on a game object. The tests query the rule tables by class ID after the fixture
 * has initialised the object model, so they test the rules that are registered there. One test
 * adds a faulty rule and reads the log for the report.
 */
#include "Runtime/GameCode/ComponentRequirement.h"

#include "Runtime/BaseClasses/Object.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>
#include <set>

namespace
{
class ComponentRequirementTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
};

// A rule on a base class also holds for the classes derived from it, and several rules add up to
// one set. Requirements are not chained, though: FlareLayer yields only Camera, even though Camera
// in turn requires Transform.
TEST_F(ComponentRequirementTest, RequirementsReachEveryDerivedClass)
{
    struct Case
    {
        int classID;
        std::set<int> required;
    };
    // Empty sets matter as much as the others: AudioFilter requires nothing although the low-pass
    // and chorus filters do, and an ID such as 5000 gives an empty set instead of an error.
    const Case cases[] = {
        {ClassID(SkinnedMeshRenderer), {ClassID(Transform)}},
        {ClassID(MeshRenderer), {ClassID(Transform)}},
        {ClassID(Renderer), {ClassID(Transform)}},
        {ClassID(HingeJoint), {ClassID(Rigidbody)}},
        {ClassID(ConfigurableJoint), {ClassID(Rigidbody)}},
        {ClassID(ConstantForce), {ClassID(Rigidbody)}},
        {ClassID(ClothRenderer), {ClassID(Transform), ClassID(InteractiveCloth)}},
        {ClassID(SkinnedCloth), {ClassID(Transform), ClassID(SkinnedMeshRenderer)}},
        {ClassID(CharacterController), {ClassID(Transform)}},
        {ClassID(TerrainCollider), {ClassID(Transform)}},
        {ClassID(GUITexture), {ClassID(Transform)}},
        {ClassID(AudioLowPassFilter), {ClassID(AudioBehaviour)}},
        {ClassID(AudioChorusFilter), {ClassID(AudioBehaviour)}},
        {ClassID(FlareLayer), {ClassID(Camera)}},
        {ClassID(GUILayer), {ClassID(Camera)}},
        {ClassID(Camera), {ClassID(Transform)}},
        {ClassID(Transform), {}},
        {ClassID(MonoBehaviour), {}},
        {ClassID(GameObject), {}},
        {ClassID(AudioFilter), {}},
        {5000, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindRequiredComponentsForComponent(c.classID), c.required)
            << Object::ClassIDToString(c.classID);
}

// Permission is a matter of the single class, not of its family: HingeJoint may repeat while Joint
// and SpringJoint may not, and AudioSource may while AudioBehaviour may not.
TEST_F(ComponentRequirementTest, OnlyTheListedClassesMayAppearMoreThanOnce)
{
    const int multiple[] = {ClassID(HingeJoint),     ClassID(FixedJoint),
                            ClassID(CharacterJoint), ClassID(ConfigurableJoint),
                            ClassID(AudioSource),    ClassID(Skybox),
                            ClassID(MonoBehaviour),  ClassID(NetworkView)};
    for (int classID : multiple)
        EXPECT_TRUE(DoesComponentAllowMultipleInclusion(classID))
            << Object::ClassIDToString(classID);
    // The ID 5000 shows that a class without an entry is refused by default.
    const int single[] = {ClassID(SpringJoint),
                          ClassID(Joint),
                          ClassID(BoxCollider),
                          ClassID(Rigidbody),
                          ClassID(Transform),
                          ClassID(AudioBehaviour),
                          5000};
    for (int classID : single)
        EXPECT_FALSE(DoesComponentAllowMultipleInclusion(classID))
            << Object::ClassIDToString(classID);
}

TEST_F(ComponentRequirementTest, ARuleNamingAnUnknownClassIsReportedAndIgnored)
{
    // The capture has to exist before the rule is added, or the message would be missed.
    LogCapture log;
    AddRequiredClassIMPL("NoSuchComponent", "Transform");
    EXPECT_TRUE(log.Contains("A component requirement names a class that is not registered: "
                             "NoSuchComponent requires Transform"));
    // The faulty rule must not have been filed under -1, where later lookups could find it.
    EXPECT_TRUE(FindRequiredComponentsForComponent(-1).empty());
}
} // namespace
