/*
 * Exercises the functions that create, extend, find, message and destroy game objects. Hook
 * components write entries such as "h:WillDestroy" into the shared list ComponentEvents(), from
 * which the tests read which callbacks ran and in what order; the list is cleared before the step
 * under test wherever earlier events would disturb the result. Refusals are checked through the
 * returned error text or a LogCapture. Game objects are remembered by instance ID, so TearDown can
 * tell which of them still exist.
 */
#include "Runtime/Misc/GameObjectUtility.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Transform.h"
#include "Tests/Runtime/Misc/GameObjectUtility/StandInComponents.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Vektu::Component;
using Vektu::GameObject;

namespace
{
// The initialiser runs while the program starts, so the class is entered before
// InitializeObjectModelForTests is called.
const bool kComponentWithoutCodeEntered = EnterComponentWithoutCodeForTests();

typedef std::vector<std::string> Events;
typedef std::vector<int> ClassIDs;

class GameObjectUtilityTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override { ComponentEvents().clear(); }
    void TearDown() override
    {
        // A test may have destroyed some of these itself, and children go with their parents. The
        // ID of such an object gives null here and is skipped, where a stored pointer would
        // dangle.
        for (int instanceID : m_GameObjectIDs)
            if (GameObject* gameObject =
                    dynamic_pptr_cast<GameObject>(Object::IDToPointer(instanceID)))
                DestroyGameObjectHierarchy(*gameObject);
    }

    GameObject& Make(const std::string& name, const char* component = "Transform")
    {
        // The component names end at the first null, so passing null as the component makes a game
        // object without even a transform.
        GameObject& gameObject = CreateGameObject(name, component, nullptr);
        m_GameObjectIDs.push_back(gameObject.GetInstanceID());
        return gameObject;
    }
    GameObject& MakeChild(const std::string& name, GameObject& parent)
    {
        // The child is remembered through Make as well, so it is cleaned up even if a test moves
        // it away from its parent.
        GameObject& child = Make(name);
        child.GetComponentT<Transform>().SetParent(&parent.GetComponentT<Transform>());
        return child;
    }
    static HookComponent& Hook(GameObject& gameObject, const std::string& label)
    {
        // Built and attached by hand, without the checks and resets of the utility's AddComponent.
        // The label is set before attaching, so events fired by attaching already carry it; a
        // callback assigned to the returned hook is too late to see those.
        HookComponent* hook = static_cast<HookComponent*>(
            Object::Produce(ClassID(HookComponent), 0, kMemBaseObject, kCreateOnMainThread));
        hook->label = label;
        gameObject.AddComponent(hook);
        return *hook;
    }
    static ClassIDs ComponentClasses(GameObject& gameObject)
    {
        ClassIDs classes;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            classes.push_back(gameObject.GetComponentClassIDAtIndex(i));
        return classes;
    }
    static Events EventsWith(const std::string& text)
    {
        // Keeps the original order and matches any part of an entry, so "Deactivate" also finds
        // "Root:Deactivate3".
        Events matching;
        for (const std::string& event : ComponentEvents())
            if (event.find(text) != std::string::npos)
                matching.push_back(event);
        return matching;
    }
    static bool Exists(int instanceID) { return Object::IDToPointer(instanceID) != nullptr; }

    std::vector<int> m_GameObjectIDs;
};

TEST_F(GameObjectUtilityTest, RequiredComponentsAreAddedFirst)
{
    GameObject& gameObject = Make("Hinged");
    // The joint needs a rigidbody, and the rigidbody needs a transform. The transform is already
    // there, so only the rigidbody is put in before the joint.
    Component* joint = AddComponent(gameObject, ClassID(HingeJoint), nullptr, nullptr);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(ComponentClasses(gameObject),
              (ClassIDs{ClassID(Transform), ClassID(Rigidbody), ClassID(HingeJoint)}));

    // Without a transform the requirement of the requirement comes first.
    GameObject& bare = Make("Bare", nullptr);
    ASSERT_NE(AddComponent(bare, ClassID(HingeJoint), nullptr, nullptr), nullptr);
    EXPECT_EQ(ComponentClasses(bare),
              (ClassIDs{ClassID(Transform), ClassID(Rigidbody), ClassID(HingeJoint)}));
}

TEST_F(GameObjectUtilityTest, AddRules)
{
    GameObject& gameObject = Make("Checked");
    ASSERT_NE(AddComponent(gameObject, ClassID(BoxCollider), nullptr, nullptr), nullptr);
    ASSERT_NE(AddComponent(gameObject, ClassID(AudioSource), nullptr, nullptr), nullptr);
    GameObject& prefab = Make("Prefab");
    prefab.SetHideFlags(Object::kReadOnly);
    prefab.SetIsPersistent(true);

    struct Case
    {
        const char* name;
        GameObject* gameObject;
        int classID;
        const char* error;
    };
    // The cases run in order on shared objects, so components added by one are still there for the
    // next. The first cases rely on the transform, box collider and audio source present from the
    // start. A box collider is refused twice, while a second audio source or a collider of another
    // class is allowed. A case with no error text expects the add to succeed.
    const Case cases[] = {
        {"a second box collider", &gameObject, ClassID(BoxCollider),
         "Can't add component 'BoxCollider' to Checked because such a component is already "
         "added to the game object!"},
        {"a second transform", &gameObject, ClassID(Transform),
         "Can't add component 'Transform' to Checked because such a component is already added "
         "to the game object!"},
        {"a second audio source", &gameObject, ClassID(AudioSource), ""},
        {"another collider", &gameObject, ClassID(SphereCollider), ""},
        {"not a component", &gameObject, ClassID(GameObject),
         "Can't add component because 'GameObject' is not derived from Component."},
        {"an abstract class", &gameObject, ClassID(Joint),
         "Cannot add component of type 'Joint' because it is abstract. Add component of type "
         "that is derived from 'Joint' instead."},
        {"a generated prefab", &prefab, ClassID(Rigidbody),
         "Can't add component 'Rigidbody' to Prefab because the game object is a generated prefab "
         "and can only be modified through an AssetPostprocessor."},
        {"a script without its script", &gameObject, ClassID(MonoBehaviour),
         "Can't add script behaviour because the script couldn't be found."},
        {"a class without code", &gameObject, ClassID_ComponentWithoutCodeForTests,
         "Can't add component because the component 'ComponentWithoutCodeForTests' can't be "
         "produced."},
    };
    for (const Case& c : cases)
    {
        // The starting text shows that a successful add leaves the caller's string alone and does
        // not clear it.
        std::string error = "untouched";
        LogCapture log;
        const Component* added = AddComponent(*c.gameObject, c.classID, nullptr, &error);
        EXPECT_EQ(added != nullptr, c.error[0] == '\0') << c.name;
        EXPECT_EQ(error, c.error[0] == '\0' ? "untouched" : c.error) << c.name;
    }
    // Taken back before TearDown destroys the prefab.
    prefab.SetIsPersistent(false);
}

TEST_F(GameObjectUtilityTest, AnAbstractRequirementNamesTheClassesThatWouldDo)
{
    GameObject& gameObject = Make("Filtered");
    LogCapture log;
    // The filter's requirement is an abstract class, which cannot be produced on the caller's
    // behalf, so the add fails and the message lists the classes that would meet it.
    EXPECT_EQ(AddComponent(gameObject, ClassID(AudioLowPassFilter), nullptr, nullptr), nullptr);
    EXPECT_TRUE(log.Contains("Adding component failed. Add required component of type "
                             "'AudioListener' or 'AudioSource' to the game object 'Filtered' "
                             "first."));
    // The failed add must not leave anything half attached.
    EXPECT_EQ(ComponentClasses(gameObject), ClassIDs{ClassID(Transform)});

    // Either of the named classes is enough; with the listener in place the same call goes
    // through.
    AddComponent(gameObject, ClassID(AudioListener), nullptr, nullptr);
    EXPECT_NE(AddComponent(gameObject, ClassID(AudioLowPassFilter), nullptr, nullptr), nullptr);
}

TEST_F(GameObjectUtilityTest, AddingByName)
{
    GameObject& gameObject = Make("Named");
    struct Case
    {
        const char* name;
        int added;
        const char* error;
    };
    // A class is found with or without the namespace, and the error repeats the name as it was
    // passed. TimeManager is a known class, so it fails on the later check for being a component.
    // An added value of 0 stands for a null result.
    const Case cases[] = {
        {"VektuEngine.Rigidbody", ClassID(Rigidbody), ""},
        {"BoxCollider", ClassID(BoxCollider), ""},
        {"NoSuchThing", 0, "Can't add component because class 'NoSuchThing' doesn't exist!"},
        {"VektuEngine.NoSuchThing", 0,
         "Can't add component because class 'VektuEngine.NoSuchThing' doesn't exist!"},
        {"TimeManager", 0,
         "Can't add component because 'TimeManager' is not derived from Component."},
    };
    for (const Case& c : cases)
    {
        std::string error;
        Component* added = AddComponent(gameObject, c.name, &error);
        EXPECT_EQ(added != nullptr ? added->GetClassID() : 0, c.added) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST_F(GameObjectUtilityTest, CreationAddsTheNamedComponentsToAnActiveGameObject)
{
    LogCapture log;
    // The unknown name in the middle is logged and skipped, and the names after it are still
    // handled. No transform is named; it comes in as a requirement of the rigidbody.
    GameObject& gameObject =
        CreateGameObject("Created", "Rigidbody", "NoSuchThing", "AudioSource", nullptr);
    m_GameObjectIDs.push_back(gameObject.GetInstanceID());
    EXPECT_STREQ(gameObject.GetName(), "Created");
    EXPECT_TRUE(gameObject.IsActive());
    EXPECT_TRUE(log.Contains("Can't add component because class 'NoSuchThing' doesn't exist!"));
    EXPECT_EQ(ComponentClasses(gameObject),
              (ClassIDs{ClassID(Transform), ClassID(Rigidbody), ClassID(AudioSource)}));
    // Behaviours awake on an active game object and register at once.
    EXPECT_TRUE(static_cast<Behaviour&>(gameObject.GetComponentAtIndex(2)).IsAddedToManager());

    // The hide flags given at creation must reach the component too. As the object is inactive,
    // its audio source must not register with its manager, unlike the one above.
    GameObject& hidden =
        CreateGameObjectWithHideFlags("Hidden", false, Object::kHidden, "AudioSource", nullptr);
    m_GameObjectIDs.push_back(hidden.GetInstanceID());
    EXPECT_FALSE(hidden.IsActive());
    EXPECT_EQ(hidden.GetComponentAtIndex(1).GetHideFlags(), Object::kHidden);
    EXPECT_FALSE(static_cast<Behaviour&>(hidden.GetComponentAtIndex(1)).IsAddedToManager());
}

TEST_F(GameObjectUtilityTest, UncheckedAddResetsAttachesAndAwakes)
{
    GameObject& gameObject = Make("Plain");
    HookComponent& hook = Hook(gameObject, "h");
    ComponentEvents().clear();
    // Resetting an existing component ends with Awake0; the add below ends with Awake4 instead.
    SmartResetObject(hook);
    EXPECT_EQ(ComponentEvents(), (Events{"h:Reset", "h:SmartReset", "h:Awake0"}));

    ComponentEvents().clear();
    Component* added = AddComponentUnchecked(gameObject, ClassID(HookComponent), nullptr, nullptr);
    ASSERT_NE(added, nullptr);
    // The entries have no label because only Hook sets one. The new component is reset and awoken
    // once while it is being attached, then reset again, smart-reset and awoken a second time, so
    // its callbacks must cope with running twice.
    EXPECT_EQ(ComponentEvents(), (Events{":Reset", ":Awake8", ":Reset", ":SmartReset", ":Awake4"}));
    // Index 2, after the transform and the hook "h".
    EXPECT_EQ(gameObject.GetComponentPtrAtIndex(2), added);
}

TEST_F(GameObjectUtilityTest, RemovalRules)
{
    GameObject& gameObject = Make("Removed");
    Component* joint = AddComponent(gameObject, ClassID(HingeJoint), nullptr, nullptr);
    // The joint's requirement was put in before it, which places the rigidbody at index 1 and the
    // joint at index 2.
    Component& rigidbody = gameObject.GetComponentAtIndex(1);
    Component& transform = gameObject.GetComponentAtIndex(0);
    std::string error;
    EXPECT_FALSE(CanRemoveComponent(rigidbody, &error));
    EXPECT_EQ(error, "Can't remove Rigidbody because HingeJoint depends on it");
    EXPECT_TRUE(CanRemoveComponent(*joint, &error));
    // The string still held the refusal from the call before, so a positive answer clears it.
    // AddComponent, by contrast, leaves the string as it was on success.
    EXPECT_EQ(error, "");
    EXPECT_FALSE(CanRemoveComponent(transform, &error));
    EXPECT_EQ(error, "Can't destroy Transform component. If you want to destroy the game object "
                     "please call 'Destroy' on the game object instead. Destroying the transform "
                     "component is not allowed.");

    LogCapture log;
    // Destruction follows the same rules as CanRemoveComponent, but reports a refusal in the log
    // and leaves the component in place.
    DestroyObjectHighLevel(&rigidbody);
    EXPECT_TRUE(log.Contains("Can't remove Rigidbody because HingeJoint depends on it"));
    DestroyObjectHighLevel(&transform);
    EXPECT_TRUE(log.Contains("Can't destroy Transform component."));
    EXPECT_EQ(gameObject.GetComponentCount(), 3);
    // The second argument overrides the dependency rule: the rigidbody goes although the joint
    // that needs it stays.
    DestroyObjectHighLevel(&rigidbody, true);
    EXPECT_EQ(ComponentClasses(gameObject), (ClassIDs{ClassID(Transform), ClassID(HingeJoint)}));
    EXPECT_EQ(ComponentClasses(gameObject).size(), 2u);
}

TEST_F(GameObjectUtilityTest, DestroyingAComponentDeactivatesWarnsAndDetachesIt)
{
    GameObject& gameObject = Make("Owner");
    HookComponent& hook = Hook(gameObject, "h");
    ComponentEvents().clear();
    DestroyObjectHighLevel(&hook);
    // The component still belongs to its game object while it is deactivated and warned; deletion
    // comes last. The reference hook must not be used after this.
    EXPECT_EQ(ComponentEvents(), (Events{"h:Deactivate2", "h:WillDestroy", "h:Deleted"}));
    EXPECT_EQ(gameObject.GetComponentCount(), 1);

    // A callback that destroys the component (once) ends the outer destruction there.
    HookComponent& selfDestroying = Hook(gameObject, "s");
    // The inner destruction can send Deactivate2 to this same callback again. The flag is set
    // before that call, so the callback does not start another destruction from within itself.
    bool destroyedOnce = false;
    selfDestroying.hook = [&destroyedOnce](HookComponent& self, const std::string& event)
    {
        if (event != "Deactivate2" || destroyedOnce)
            return;
        destroyedOnce = true;
        DestroyObjectHighLevel(&self, true);
    };
    LogCapture log;
    DestroyObjectHighLevel(&selfDestroying);
    EXPECT_EQ(gameObject.GetComponentCount(), 1);
    // One deletion shows that the outer call noticed the component was gone and did not delete it
    // a second time.
    EXPECT_EQ(EventsWith("s:Deleted").size(), 1u);

    // Without a game object it is warned and destroyed.
    HookComponent* loose = static_cast<HookComponent*>(
        Object::Produce(ClassID(HookComponent), 0, kMemBaseObject, kCreateOnMainThread));
    loose->label = "loose";
    ComponentEvents().clear();
    DestroyObjectHighLevel(loose);
    // There is no Deactivate entry, since there is no game object to be deactivated on.
    EXPECT_EQ(ComponentEvents(), (Events{"loose:WillDestroy", "loose:Deleted"}));
}

TEST_F(GameObjectUtilityTest, DestroyingAHierarchyWarnsParentsFirstAndDeletesChildrenFirst)
{
    GameObject& holder = Make("Holder");
    GameObject& root = MakeChild("Root", holder);
    GameObject& first = MakeChild("First", root);
    GameObject& second = MakeChild("Second", root);
    GameObject& deep = MakeChild("Deep", first);
    // Each hook is labelled with its object's name, so the event list spells out the order of the
    // walk.
    for (GameObject* gameObject : {&root, &first, &second, &deep})
        Hook(*gameObject, gameObject->GetName());
    // Taken while the objects exist, because the references are dead after the destruction.
    const int ids[] = {root.GetInstanceID(), first.GetInstanceID(), second.GetInstanceID(),
                       deep.GetInstanceID()};
    ComponentEvents().clear();

    DestroyObjectHighLevel(&root);
    // Root holds First and Second, and First holds Deep. Warnings finish one branch before the
    // next, so Deep is warned before Second.
    EXPECT_EQ(EventsWith("WillDestroy"), (Events{"Root:WillDestroy", "First:WillDestroy",
                                                 "Deep:WillDestroy", "Second:WillDestroy"}));
    // Deletion goes through the same branches from the bottom up: Deep before First, and Root
    // after both of its children.
    EXPECT_EQ(EventsWith("Deleted"),
              (Events{"Deep:Deleted", "First:Deleted", "Second:Deleted", "Root:Deleted"}));
    // The number is 3 when the whole game object goes, against 2 when a component is destroyed
    // alone.
    EXPECT_EQ(EventsWith("Deactivate"), (Events{"Root:Deactivate3", "First:Deactivate3",
                                                "Deep:Deactivate3", "Second:Deactivate3"}));
    for (int instanceID : ids)
        EXPECT_FALSE(Exists(instanceID));
    // The root must also be taken off its parent's list of children; the holder itself stays.
    EXPECT_EQ(holder.GetComponentT<Transform>().GetChildrenCount(), 0);
}

// The walk takes each level's children as they are when it gets there.
TEST_F(GameObjectUtilityTest, CallbacksThatChangeTheHierarchyDuringItsDestruction)
{
    GameObject& root = Make("Root");
    GameObject& kept = MakeChild("Kept", root);
    GameObject& doomed = MakeChild("Doomed", root);
    GameObject& sibling = MakeChild("Sibling", root);
    GameObject& outsider = Make("Outsider");
    // The IDs are read first, because some of these references will be dead when the results are
    // checked.
    const int keptID = kept.GetInstanceID();
    const int siblingID = sibling.GetInstanceID();
    const int doomedID = doomed.GetInstanceID();

    // The root's own callback moves one child out and tries to bring another object in.
    Hook(root, "Root").hook = [&](HookComponent&, const std::string& event)
    {
        if (event != "WillDestroy")
            return;
        // Leaving the hierarchy at this point saves the object: it is no longer among the root's
        // children when the walk reaches them.
        kept.GetComponentT<Transform>().SetParent(nullptr);
        // SetParent answers false for a parent that is being destroyed, so nothing can join the
        // hierarchy after its destruction has begun.
        EXPECT_FALSE(
            outsider.GetComponentT<Transform>().SetParent(&root.GetComponentT<Transform>()));
    };
    // A child's callback destroys a sibling that has not been warned yet.
    Hook(doomed, "Doomed").hook = [&](HookComponent&, const std::string& event)
    {
        if (event == "WillDestroy")
            DestroyObjectHighLevel(&sibling);
    };
    Hook(sibling, "Sibling");

    DestroyObjectHighLevel(&root);
    EXPECT_FALSE(Exists(doomedID));
    EXPECT_FALSE(Exists(siblingID));
    // Fatal on failure, because the lines below use the reference to this object.
    ASSERT_TRUE(Exists(keptID));
    // The survivor must not keep a mark saying that it is being destroyed.
    EXPECT_FALSE(kept.IsDestroying());
    EXPECT_EQ(kept.GetComponentT<Transform>().GetParent(), nullptr);
    EXPECT_EQ(outsider.GetComponentT<Transform>().GetParent(), nullptr);
    // The callback destroyed the sibling in the middle of the walk, and the walk must not delete
    // it again.
    EXPECT_EQ(EventsWith("Sibling:Deleted").size(), 1u);
}

TEST_F(GameObjectUtilityTest, DestroyingAGameObjectAgainFromItsOwnCallbacksIsRefused)
{
    GameObject& gameObject = Make("Twice");
    Hook(gameObject, "h").hook = [&](HookComponent&, const std::string& event)
    {
        // This call comes while the outer one is still at work on the same object. It is refused
        // with a message, and the outer call then finishes the job, so the hook is deleted once.
        if (event == "WillDestroy")
            DestroyObjectHighLevel(&gameObject);
    };
    const int instanceID = gameObject.GetInstanceID();
    LogCapture log;
    DestroyObjectHighLevel(&gameObject);
    EXPECT_TRUE(log.Contains("Destroying object multiple times. Don't use DestroyImmediate on the "
                             "same object in OnDisable or OnDestroy."));
    EXPECT_FALSE(Exists(instanceID));
    EXPECT_EQ(EventsWith("h:Deleted").size(), 1u);
}

TEST_F(GameObjectUtilityTest, DestructionThatIsRefusedOrPassedOn)
{
    GameObject& gameObject = Make("Protected");
    const int instanceID = gameObject.GetInstanceID();
    LogCapture log;
    // The switch outlives the call, so it is turned off straight afterwards; the rest of the test
    // destroys objects too.
    SetDisableImmediateDestruction(true);
    DestroyObjectHighLevel(&gameObject);
    SetDisableImmediateDestruction(false);
    EXPECT_TRUE(log.Contains("Destroying object immediately is not permitted during physics "
                             "trigger and contact callbacks. You must use Destroy instead."));
    EXPECT_TRUE(Exists(instanceID));

    Object* bundle = Object::Produce(ClassID(AssetBundle), 0, kMemBaseObject, kCreateOnMainThread);
    DestroyObjectHighLevel(bundle);
    EXPECT_TRUE(log.Contains("Destroying AssetBundle directly is not permitted.\nUse "
                             "AssetBundle.UnloadBundle to destroy an asset bundle."));
    // The refusal left the bundle alive, so the test has to free it, through the lower-level call
    // that does not refuse it.
    DestroySingleObject(bundle);

    // An object that is neither a game object nor a component has no callbacks to run and is
    // simply deleted.
    Object* plain =
        Object::Produce(ClassID(EditorExtension), 0, kMemBaseObject, kCreateOnMainThread);
    const int plainID = plain->GetInstanceID();
    DestroyObjectHighLevel(plain);
    EXPECT_FALSE(Exists(plainID));
    // Null is accepted and needs no check by the caller.
    DestroyObjectHighLevel(nullptr);
}

TEST_F(GameObjectUtilityTest, UnloadingDeletesWithoutCallbacks)
{
    GameObject& gameObject = Make("Unloaded");
    Hook(gameObject, "h");
    const int instanceID = gameObject.GetInstanceID();
    ComponentEvents().clear();
    UnloadGameObjectAndComponents(gameObject);
    // Deletion is the sole event: unloading sends neither Deactivate nor WillDestroy, so code that
    // relies on those callbacks does not run here.
    EXPECT_EQ(ComponentEvents(), Events{"h:Deleted"});
    EXPECT_FALSE(Exists(instanceID));
}

TEST_F(GameObjectUtilityTest, FindingByTagAndTheMainCamera)
{
    GameObject& player = Make("Player");
    GameObject& otherPlayer = Make("Other player");
    GameObject& camera = Make("Camera", "Camera");
    GameObject& disabledCamera = Make("Disabled camera", "Camera");
    player.SetTag(6);
    otherPlayer.SetTag(6);
    // Cameras exist already, but none has the tag 5 that the main camera is looked up by.
    EXPECT_EQ(FindMainCamera(), nullptr);
    disabledCamera.SetTag(5);
    camera.SetTag(5);
    // Both cameras have the tag now, so being enabled is what decides between them.
    static_cast<Behaviour&>(disabledCamera.GetComponentAtIndex(1)).SetEnabled(false);

    EXPECT_EQ(FindGameObjectWithTag(6), &player);
    std::vector<GameObject*> players;
    FindGameObjectsWithTag(6, players);
    // The two come back in the order in which they were made and tagged.
    EXPECT_EQ(players, (std::vector<GameObject*>{&player, &otherPlayer}));
    EXPECT_EQ(FindGameObjectWithTag(1), nullptr);
    // The result is the camera component, not the game object that carries it.
    EXPECT_EQ(FindMainCamera(), &camera.GetComponentAtIndex(1));
}

TEST_F(GameObjectUtilityTest, MessagesToEveryoneGoInInstanceIDOrderToWhoIsStillThere)
{
    GameObject& first = Make("First");
    GameObject& second = Make("Second");
    GameObject& third = Make("Third");
    GameObject& inactive = Make("Inactive");
    // One receiver has a tag and another has none, as the message must reach both kinds.
    third.SetTag(2);
    inactive.Deactivate(kDeactivateNormal);
    // Run-time IDs count down: the last made comes first.
    Hook(third, "Third").hook = [&](HookComponent&, const std::string& event)
    {
        // First was made first, so it has the highest ID and its turn comes last. By then this
        // callback has destroyed it, and the sender has to notice that and pass over it.
        if (event == "Pause")
            DestroyObjectHighLevel(&first);
    };
    Hook(second, "Second");
    Hook(first, "First");
    Hook(inactive, "Inactive");
    ComponentEvents().clear();
    SendMessageToEveryone(kPlayerPause, MessageData(true, ClassID(bool)));
    // Inactive is missing because the message skips inactive game objects, and First because it is
    // gone.
    EXPECT_EQ(EventsWith("Pause"), (Events{"Third:Pause", "Second:Pause"}));
}

TEST_F(GameObjectUtilityTest, NamesAndDescriptions)
{
    GameObject& gameObject = Make("Described");
    Component* rigidbody = AddComponent(gameObject, ClassID(Rigidbody), nullptr, nullptr);
    EXPECT_EQ(GetComponentOrScriptName(*rigidbody), "Rigidbody");
    // A component is described by the name of its game object, followed by its own class.
    EXPECT_EQ(VektuObjectToString(rigidbody), "Described (VektuEngine.Rigidbody)");
    EXPECT_EQ(VektuObjectToString(&gameObject), "Described (VektuEngine.GameObject)");
    EXPECT_EQ(VektuObjectToString(nullptr), "null");
    // Without a script the class alone decides, and a class the object lacks gives null.
    EXPECT_EQ(GetComponentWithScript(gameObject, ClassID(Rigidbody), nullptr), rigidbody);
    EXPECT_EQ(GetComponentWithScript(gameObject, ClassID(MonoBehaviour), nullptr), nullptr);
    EXPECT_FALSE(IsComponentSubclassOfMonoClass(*rigidbody, nullptr));
}

TEST_F(GameObjectUtilityTest, PrimitivesHaveTheirComponentsInOrder)
{
    struct Case
    {
        int type;
        const char* name;
        int collider;
    };
    // The cylinder shares the capsule's collider class; the other shapes each have their own.
    const Case cases[] = {
        {kPrimitiveSphere, "Sphere", ClassID(SphereCollider)},
        {kPrimitiveCapsule, "Capsule", ClassID(CapsuleCollider)},
        {kPrimitiveCylinder, "Cylinder", ClassID(CapsuleCollider)},
        {kPrimitiveCube, "Cube", ClassID(BoxCollider)},
        {kPrimitivePlane, "Plane", ClassID(MeshCollider)},
    };
    for (const Case& c : cases)
    {
        // Capsule and cylinder log the same collider name. Without clearing, the cylinder would
        // count four resets instead of two.
        ComponentEvents().clear();
        GameObject* primitive = CreatePrimitive(c.type);
        ASSERT_NE(primitive, nullptr) << c.name;
        // CreatePrimitive goes round Make, so the object is entered for the clean-up by hand.
        m_GameObjectIDs.push_back(primitive->GetInstanceID());
        EXPECT_STREQ(primitive->GetName(), c.name);
        EXPECT_EQ(ComponentClasses(*primitive), (ClassIDs{ClassID(Transform), ClassID(MeshFilter),
                                                          c.collider, ClassID(MeshRenderer)}))
            << c.name;
        // The collider is fitted again once the mesh is set.
        const std::string collider = Object::ClassIDToString(c.collider) + ":SmartReset";
        EXPECT_EQ(EventsWith(collider).size(), 2u) << c.name;
    }
    // Numbers outside the known shapes, on either side, give null and not some default shape.
    EXPECT_EQ(CreatePrimitive(5), nullptr);
    EXPECT_EQ(CreatePrimitive(-1), nullptr);
}
} // namespace
