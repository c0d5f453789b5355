/*
 * Clones objects and checks the copies against their sources: structure, stored fields,
 * references, activation, awake order and placement. Describe turns a hierarchy into a string, so
 * one comparison covers names, components and nesting, while CollectHierarchyIDs gathers the IDs
 * that tell copies from originals. CloneProbe carries references to be remapped and logs each
 * awake in a list shared by the tests, which SetUp clears. CloneObject and the short form of
 * InstantiateObject deliver awakened copies; the form with a remap table leaves that step to
 * AwakeAndActivateClonedObjects. Roots, loose objects and clones are noted in m_Owned for TearDown
 * to destroy.
 */
#include "Runtime/GameCode/CloneObject.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/TextAsset.h"
#include "Tests/Runtime/GameCode/CloneProbe.h"
#include "Tests/Support/Core/MathTestSupport.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using Vektu::Component;
using Vektu::GameObject;

namespace
{
Transform& TransformOf(GameObject& gameObject)
{
    return gameObject.GetComponentT<Transform>();
}

// The index must name an existing child, as the result is dereferenced without a check. Children
// stand in the order they were parented, so in MakeHierarchy A is 0 and B is 1.
GameObject& ChildOf(GameObject& gameObject, int index)
{
    return *TransformOf(gameObject).GetChild(index)->GetGameObject();
}

// "name[Class,Class:label]{child,child}" of a hierarchy, with "!" wherever a component's game
// object, its recorded class ID or a child's parent does not match.
std::string Describe(GameObject& gameObject)
{
    std::string text = gameObject.GetName();
    text += "[";
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component& component = gameObject.GetComponentAtIndex(i);
        text += i > 0 ? "," : "";
        text += component.GetClassName();
        // Only probes carry a label, so other components show their class name alone.
        if (CloneProbe* probe = dynamic_pptr_cast<CloneProbe>(&component))
            text += ":" + probe->label;
        if (component.GetGameObject() != &gameObject ||
            gameObject.GetComponentClassIDAtIndex(i) != component.GetClassID())
            text += "!";
    }
    text += "]";
    // A game object may lack a Transform, and then it has no hierarchy to follow; it ends after
    // the bracket, just like a leaf.
    Transform* transform = gameObject.QueryComponentT<Transform>();
    if (transform == nullptr || transform->GetChildrenCount() == 0)
        return text;
    text += "{";
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        text += i > 0 ? "," : "";
        text += child->GetParent() != transform ? "!" : "";
        // The recursion puts a child's own children inside its text, as in
        // "B[Transform]{B1[Transform]}".
        text += Describe(*child->GetGameObject());
    }
    return text + "}";
}

// The instance IDs of a game object, its components and its whole hierarchy.
void CollectHierarchyIDs(GameObject& gameObject, std::set<int>* ids)
{
    ids->insert(gameObject.GetInstanceID());
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        ids->insert(gameObject.GetComponentAtIndex(i).GetInstanceID());
    // Without a Transform the set holds just the game object and its components.
    if (Transform* transform = gameObject.QueryComponentT<Transform>())
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            CollectHierarchyIDs(*transform->GetChild(i)->GetGameObject(), ids);
}

// Comparing IDs lets a test tell an original from its copy, and a null reference appears as 0
// instead of being followed.
std::vector<int> InstanceIDs(const std::vector<PPtr<Object>>& references)
{
    std::vector<int> ids;
    for (const PPtr<Object>& reference : references)
        ids.push_back(reference.GetInstanceID());
    return ids;
}

class CloneObjectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override { CloneProbeAwakes().clear(); }
    void TearDown() override
    {
        // Looking the object up again by its ID skips one that is already gone, for instance
        // because it was destroyed along with another entry.
        for (int instanceID : m_Owned)
            if (Object* object = Object::IDToPointer(instanceID))
                DestroyObjectHighLevel(object, true);
    }

    // Only a root is noted for destruction, because a child goes together with the hierarchy it
    // hangs in. Passing a parent therefore hands the new object's lifetime to that parent.
    GameObject& MakeGameObject(const std::string& name, GameObject* parent = nullptr)
    {
        GameObject& gameObject = CreateGameObject(name, "Transform", nullptr);
        if (parent != nullptr)
            TransformOf(gameObject).SetParent(&TransformOf(*parent), 0);
        else
            m_Owned.push_back(gameObject.GetInstanceID());
        return gameObject;
    }
    CloneProbe& AddProbe(GameObject& gameObject, const std::string& label)
    {
        // Not the checked add, which allows one component of a class per game object.
        CloneProbe* probe = static_cast<CloneProbe*>(
            Object::Produce(ClassID(CloneProbe), 0, kMemBaseObject, kCreateOnMainThread));
        probe->label = label;
        gameObject.AddComponent(probe);
        return *probe;
    }
    template <class T>
    T* MakeObject()
    {
        // The produced object itself is noted for destruction, which suits objects that are not
        // put on a game object, such as a text asset or a loose probe.
        T* object = static_cast<T*>(
            Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateOnMainThread));
        m_Owned.push_back(object->GetInstanceID());
        return object;
    }
    // The clone, destroyed after the test (through its game object when it has one).
    template <class T = Object>
    T* Keep(Object* clone)
    {
        if (clone != nullptr)
        {
            // Cloning a component returns the copied component, but a whole hierarchy was made
            // around it. Noting only the component would leave its game object and the children
            // behind after the test.
            GameObject* gameObject = GetGameObjectPtr(*clone);
            m_Owned.push_back(gameObject != nullptr ? gameObject->GetInstanceID()
                                                    : clone->GetInstanceID());
        }
        // The cast gives null for a copy of an unexpected class, so the ASSERT_NE after a typed
        // Keep checks the class as well.
        return dynamic_pptr_cast<T>(clone);
    }

    // Root (Transform, probe "r") with children A (probe "a") and B, B with child B1.
    GameObject& MakeHierarchy()
    {
        GameObject& root = MakeGameObject("Root");
        AddProbe(root, "r");
        GameObject& a = MakeGameObject("A", &root);
        AddProbe(a, "a");
        GameObject& b = MakeGameObject("B", &root);
        MakeGameObject("B1", &b);
        return root;
    }

    std::vector<int> m_Owned;
};

// Cloning a component or Transform copies its whole game object with everything below it, and
// nothing above or beside it: from B come only B and B1, never A or Root. The returned object
// still matches what was passed in, so a cloned probe comes back as a probe.
TEST_F(CloneObjectTest, TheCopiedIslandFollowsTheSourceFromWhateverPartOfItIsCloned)
{
    GameObject& root = MakeHierarchy();
    GameObject& a = ChildOf(root, 0);
    GameObject& b = ChildOf(root, 1);
    // Taken before any cloning and compared after each case, so a clone that renames or rearranges
    // its source is caught in the case that did it.
    const std::string sourceBefore = Describe(root);

    struct Case
    {
        const char* what;
        Object* source;
        const char* expectedHierarchy;
        int expectedClassID;
    };
    // The suffix belongs to the copied root alone; children keep their plain names. Component 1 of
    // Root is its probe, as the Transform stands at index 0.
    const Case cases[] = {
        {"the root", &root,
         "Root(Clone)[Transform,CloneProbe:r]{A[Transform,CloneProbe:a],B[Transform]{B1[Transform]}"
         "}",
         ClassID(GameObject)},
        {"a component of the root", &root.GetComponentAtIndex(1),
         "Root(Clone)[Transform,CloneProbe:r]{A[Transform,CloneProbe:a],B[Transform]{B1[Transform]}"
         "}",
         ClassID_CloneProbe},
        {"a child", &b, "B(Clone)[Transform]{B1[Transform]}", ClassID(GameObject)},
        {"a child's transform", &TransformOf(a), "A(Clone)[Transform,CloneProbe:a]",
         ClassID(Transform)},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        Object* clone = Keep(CloneObject(*test.source));
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->GetClassID(), test.expectedClassID);
        GameObject* cloneRoot = GetGameObjectPtr(*clone);
        ASSERT_NE(cloneRoot, nullptr);
        EXPECT_EQ(Describe(*cloneRoot), test.expectedHierarchy);
        // A and B have a parent in the source, but their copies must stand as roots.
        EXPECT_EQ(TransformOf(*cloneRoot).GetParent(), nullptr);
        // The copy of a component is the component at the same place on the copied game object.
        if (Component* component = dynamic_pptr_cast<Component>(test.source))
        {
            const int index = component->GetGameObject()->GetComponentIndex(component);
            EXPECT_EQ(cloneRoot->GetComponentPtrAtIndex(index), clone);
        }

        // No ID may occur on both sides. The IDs are taken from the full source hierarchy even
        // when just a part was cloned, and std::set supplies the sorted ranges that
        // set_intersection needs.
        std::set<int> sourceIDs, cloneIDs, shared;
        CollectHierarchyIDs(root, &sourceIDs);
        CollectHierarchyIDs(*cloneRoot, &cloneIDs);
        std::set_intersection(sourceIDs.begin(), sourceIDs.end(), cloneIDs.begin(), cloneIDs.end(),
                              std::inserter(shared, shared.end()));
        EXPECT_TRUE(shared.empty());
        EXPECT_EQ(Describe(root), sourceBefore);
    }
}

// The source sits at world (101, 2, 3) because of its parent. The copy has no parent, so its local
// position (1, 2, 3) becomes its world position too.
TEST_F(CloneObjectTest, StoredFieldsAreCopiedAndTheCopiedRootKeepsItsLocalPose)
{
    GameObject& parent = MakeGameObject("Parent");
    TransformOf(parent).SetLocalPosition(Vector3f(100, 0, 0));
    GameObject& source = MakeGameObject("Source", &parent);
    Transform& transform = TransformOf(source);
    transform.SetLocalPosition(Vector3f(1, 2, 3));
    transform.SetLocalScale(Vector3f(2, 2, 2));
    GameObject& child = MakeGameObject("Child", &source);
    TransformOf(child).SetLocalPosition(Vector3f(0, 5, 0));
    source.SetLayer(4);

    GameObject* clone = Keep<GameObject>(CloneObject(source));
    ASSERT_NE(clone, nullptr);
    Transform& cloneTransform = TransformOf(*clone);
    EXPECT_EQ(cloneTransform.GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(cloneTransform.GetPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(cloneTransform.GetLocalScale(), Vector3f(2, 2, 2));
    EXPECT_EQ(clone->GetLayer(), 4);
    // The child's local (0, 5, 0) is doubled by the root's scale to (0, 10, 0) and moved by (1, 2,
    // 3), which gives (1, 12, 3).
    EXPECT_TRUE(
        FloatsNear(TransformOf(ChildOf(*clone, 0)).GetPosition(), Vector3f(1, 12, 3), 1e-5f));
}

// Root's own parent counts as outside, because a copy extends downwards only. References must be
// remapped in each direction within the copy: to the probe itself, to a sibling's parts and up to
// the root.
TEST_F(CloneObjectTest, ReferencesIntoTheCopyNameTheCopiesAndReferencesOutOfItKeepTheirTargets)
{
    GameObject& outsideParent = MakeGameObject("OutsideParent");
    GameObject& root = MakeGameObject("Root", &outsideParent);
    CloneProbe& rootProbe = AddProbe(root, "r");
    GameObject& a = MakeGameObject("A", &root);
    CloneProbe& probe = AddProbe(a, "a");
    GameObject& b = MakeGameObject("B", &root);
    CloneProbe& bProbe = AddProbe(b, "b");
    GameObject& outsider = MakeGameObject("Outsider");
    TextAsset* asset = MakeObject<TextAsset>();

    probe.target = &probe;
    probe.anchor = &TransformOf(b);
    // The first four targets lie inside the copied hierarchy and must change; the asset, the
    // outsider and the outside parent must stay the same, and null must stay null.
    probe.targets = {&root, &TransformOf(b), &bProbe,        &a,
                     asset, &outsider,       &outsideParent, nullptr};
    bProbe.target = &rootProbe;
    // The IDs are recorded before cloning, so a remap that writes into the source instead of the
    // copy shows up at the end.
    const std::vector<int> sourceTargets = InstanceIDs(probe.targets);

    GameObject* clone = Keep<GameObject>(CloneObject(root));
    ASSERT_NE(clone, nullptr);
    GameObject& cloneA = ChildOf(*clone, 0);
    GameObject& cloneB = ChildOf(*clone, 1);
    CloneProbe& cloneProbe = cloneA.GetComponentT<CloneProbe>();
    CloneProbe& cloneBProbe = cloneB.GetComponentT<CloneProbe>();

    EXPECT_EQ(cloneProbe.target.GetInstanceID(), cloneProbe.GetInstanceID());
    // The anchor is an ImmediatePtr, a different kind of reference from the PPtr targets, so its
    // remapping is checked separately.
    EXPECT_EQ(cloneProbe.anchor.GetPtr(), &TransformOf(cloneB));
    EXPECT_EQ(InstanceIDs(cloneProbe.targets),
              (std::vector<int>{clone->GetInstanceID(), TransformOf(cloneB).GetInstanceID(),
                                cloneBProbe.GetInstanceID(), cloneA.GetInstanceID(),
                                asset->GetInstanceID(), outsider.GetInstanceID(),
                                outsideParent.GetInstanceID(), 0}));
    EXPECT_EQ(cloneBProbe.target.GetInstanceID(),
              clone->GetComponentT<CloneProbe>().GetInstanceID());
    // The source's references are untouched.
    EXPECT_EQ(InstanceIDs(probe.targets), sourceTargets);
    EXPECT_EQ(probe.target.GetInstanceID(), probe.GetInstanceID());
}

TEST_F(CloneObjectTest, EveryCopyIsActiveVisibleAndRegisteredWhateverTheSourceWas)
{
    GameObject& root =
        CreateGameObjectWithHideFlags("Hidden", false, Object::kHidden, "Transform", nullptr);
    m_Owned.push_back(root.GetInstanceID());
    CloneProbe& rootProbe = AddProbe(root, "r");
    GameObject& child = MakeGameObject("Child", &root);
    CloneProbe& childProbe = AddProbe(child, "c");
    // The child is switched off itself as well as through its root, so activating only the copied
    // root would not be enough.
    child.Deactivate(kDeactivateNormal);
    ASSERT_FALSE(root.IsActive());
    ASSERT_FALSE(rootProbe.IsAddedToManager());

    GameObject* clone = Keep<GameObject>(CloneObject(root));
    ASSERT_NE(clone, nullptr);
    GameObject& cloneChild = ChildOf(*clone, 0);
    // Root and child are checked alike, since the reset has to reach the whole hierarchy and the
    // components too, not just the object that was cloned.
    for (GameObject* gameObject : {clone, &cloneChild})
    {
        SCOPED_TRACE(gameObject->GetName());
        EXPECT_TRUE(gameObject->IsActive());
        EXPECT_EQ(gameObject->GetHideFlags(), 0);
        CloneProbe& cloneProbe = gameObject->GetComponentT<CloneProbe>();
        EXPECT_TRUE(cloneProbe.IsAddedToManager());
        EXPECT_EQ(cloneProbe.GetHideFlags(), 0);
    }
    // Activating the copies must not spill over to the sources, which stay inactive and
    // unregistered.
    EXPECT_FALSE(root.IsActive());
    EXPECT_FALSE(child.IsActive());
    EXPECT_FALSE(childProbe.IsAddedToManager());
}

TEST_F(CloneObjectTest, CopiesAwakeOnceAsRunTimeObjectsInSourceOrderAfterEveryCopyIsComplete)
{
    GameObject& root = MakeGameObject("Root");
    CloneProbe& first = AddProbe(root, "first");
    GameObject& child = MakeGameObject("Child", &root);
    CloneProbe& second = AddProbe(child, "second");
    CloneProbe& third = AddProbe(root, "third");
    // Each refers to one copied after it, so an early awake would see a source.
    first.target = &second;
    second.target = &third;
    third.target = &child;
    // Anything logged while the source was being built is dropped, so the log holds the awakes of
    // the copies alone.
    CloneProbeAwakes().clear();

    GameObject* clone = Keep<GameObject>(CloneObject(root));
    ASSERT_NE(clone, nullptr);
    GameObject& cloneChild = ChildOf(*clone, 0);
    // The Transform is at index 0, then come the probes in the order they were added to the root:
    // "first" at 1 and "third" at 2.
    CloneProbe& cloneFirst = *static_cast<CloneProbe*>(clone->GetComponentPtrAtIndex(1));
    CloneProbe& cloneThird = *static_cast<CloneProbe*>(clone->GetComponentPtrAtIndex(2));
    CloneProbe& cloneSecond = cloneChild.GetComponentT<CloneProbe>();

    // Run-time IDs count down, so ascending source order is the reverse of making.
    std::vector<std::string> labels;
    for (const CloneProbe::Awake& awake : CloneProbeAwakes())
    {
        SCOPED_TRACE(awake.label);
        labels.push_back(awake.label);
        EXPECT_EQ(awake.mode, kInstantiateOrCreateFromCodeAwakeFromLoad);
        // The copies must already be active when they awake, not activated afterwards.
        EXPECT_TRUE(awake.active);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"third", "second", "first"}));
    const std::vector<int> expectedIDs = {cloneThird.GetInstanceID(), cloneSecond.GetInstanceID(),
                                          cloneFirst.GetInstanceID()};
    // Entry by entry this matches expectedIDs: the copy of "third" refers to the copied child,
    // "second" to "third" and "first" to "second".
    const std::vector<int> expectedTargets = {
        cloneChild.GetInstanceID(), cloneThird.GetInstanceID(), cloneSecond.GetInstanceID()};
    // Both sizes bound the loop, so a wrong number of awakes fails in the label comparison above
    // without an index running past either list.
    for (size_t i = 0; i < CloneProbeAwakes().size() && i < expectedIDs.size(); ++i)
    {
        EXPECT_EQ(CloneProbeAwakes()[i].instanceID, expectedIDs[i]);
        EXPECT_EQ(CloneProbeAwakes()[i].targetID, expectedTargets[i]);
    }
}

// The parent is both moved and rotated, so any influence of it on the copy would show in the
// position or the rotation. The requested pose replaces the source's local one, so (1, 1, 1) must
// not appear either.
TEST_F(CloneObjectTest, InstantiatePlacesTheCopiedRootWhateverTheSourcesPlace)
{
    GameObject& parent = MakeGameObject("Parent");
    TransformOf(parent).SetLocalPosition(Vector3f(10, 0, 0));
    TransformOf(parent).SetLocalRotation(AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.0f));
    GameObject& source = MakeGameObject("Source", &parent);
    TransformOf(source).SetLocalPosition(Vector3f(1, 1, 1));
    GameObject& child = MakeGameObject("Child", &source);
    TransformOf(child).SetLocalPosition(Vector3f(0, 0, 2));

    const Vector3f position(5, 6, 7);
    // The angle is in radians, a quarter turn about the y axis.
    const Quaternionf rotation = AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f);
    Transform& sourceTransform = TransformOf(source);
    // Passing the Transform must place the same root as passing the game object.
    for (Object* object : {static_cast<Object*>(&source), static_cast<Object*>(&sourceTransform)})
    {
        SCOPED_TRACE(object->GetClassName());
        Object* clone = Keep(InstantiateObject(*object, position, rotation));
        ASSERT_NE(clone, nullptr);
        GameObject& cloneRoot = *GetGameObjectPtr(*clone);
        EXPECT_STREQ(cloneRoot.GetName(), "Source(Clone)");
        Transform& transform = TransformOf(cloneRoot);
        EXPECT_EQ(transform.GetParent(), nullptr);
        EXPECT_TRUE(FloatsNear(transform.GetPosition(), position, 1e-5f));
        EXPECT_TRUE(SameRotation(transform.GetRotation(), rotation, 1e-5f));
        // The children keep their local pose below the placed root.
        EXPECT_TRUE(
            FloatsNear(TransformOf(ChildOf(cloneRoot, 0)).GetPosition(), Vector3f(7, 6, 7), 1e-5f));
    }
    // A tolerance of zero demands that the source has not moved at all.
    EXPECT_TRUE(FloatsNear(TransformOf(source).GetLocalPosition(), Vector3f(1, 1, 1), 0.0f));
}

// This form returns copies that are complete and named but still asleep, so a caller can work on
// them before awakening them through the same table.
TEST_F(CloneObjectTest, InstantiateWithATableLeavesTheAwakeningToTheCaller)
{
    GameObject& root = MakeHierarchy();
    CloneProbeAwakes().clear();

    TempRemapTable remap;
    GameObject* clone =
        Keep<GameObject>(InstantiateObject(root, Vector3f(1, 0, 0), Quaternionf::identity, remap));
    ASSERT_NE(clone, nullptr);
    std::set<int> sourceIDs, cloneIDs, tableSources, tableClones;
    CollectHierarchyIDs(root, &sourceIDs);
    CollectHierarchyIDs(*clone, &cloneIDs);
    // Each entry maps a source ID to its copy's ID. Comparing both sides as sets shows that every
    // game object and component of the hierarchy has an entry and that nothing else has one.
    for (const std::pair<int32_t, int32_t>& pair : remap)
    {
        tableSources.insert(pair.first);
        tableClones.insert(pair.second);
    }
    EXPECT_EQ(tableSources, sourceIDs);
    EXPECT_EQ(tableClones, cloneIDs);
    EXPECT_STREQ(clone->GetName(), "Root(Clone)");
    // Until the caller finishes the job, no probe has awakened and none is registered.
    EXPECT_TRUE(CloneProbeAwakes().empty());
    CloneProbe& probe = clone->GetComponentT<CloneProbe>();
    EXPECT_FALSE(probe.IsAddedToManager());

    AwakeAndActivateClonedObjects(remap);
    // The hierarchy holds two probes, "r" on Root and "a" on A, and each awakes once.
    EXPECT_EQ(CloneProbeAwakes().size(), 2u);
    EXPECT_TRUE(probe.IsAddedToManager());
}

TEST_F(CloneObjectTest, ObjectsOutsideGameObjectsAreCopiedAloneAndEachCopyAddsTheSuffix)
{
    TextAsset* asset = MakeObject<TextAsset>();
    asset->SetName("Notes");
    asset->SetScript("hello");

    TextAsset* clone = Keep<TextAsset>(CloneObject(*asset));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, asset);
    EXPECT_STREQ(clone->GetName(), "Notes(Clone)");
    EXPECT_EQ(std::string(clone->GetScript().begin(), clone->GetScript().end()), "hello");
    // The suffix is appended to whatever name the source has, so the copy of a copy carries it
    // twice.
    TextAsset* second = Keep<TextAsset>(CloneObject(*clone));
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetName(), "Notes(Clone)(Clone)");
    EXPECT_STREQ(asset->GetName(), "Notes");

    // Placing has nothing to place: the copy is only renamed.
    TextAsset* placed =
        Keep<TextAsset>(InstantiateObject(*asset, Vector3f(1, 2, 3), Quaternionf::identity));
    ASSERT_NE(placed, nullptr);
    EXPECT_STREQ(placed->GetName(), "Notes(Clone)");

    // A component on no game object has no island around it.
    CloneProbe* loose = MakeObject<CloneProbe>();
    loose->label = "loose";
    // A reference to itself must be remapped even when the copy consists of a single object.
    loose->target = loose;
    CloneProbe* looseClone = Keep<CloneProbe>(CloneObject(*loose));
    ASSERT_NE(looseClone, nullptr);
    EXPECT_EQ(looseClone->GetGameObject(), nullptr);
    EXPECT_EQ(looseClone->label, "loose");
    EXPECT_EQ(looseClone->target.GetInstanceID(), looseClone->GetInstanceID());
}

// With no Transform there are no children to follow, so the copy is the game object and its probe.
// The probe's reference to its game object must still move to the copy.
TEST_F(CloneObjectTest, AGameObjectWithoutTransformIsCopiedWithItsComponentsOnly)
{
    GameObject& bare = CreateGameObject("Bare", nullptr);
    m_Owned.push_back(bare.GetInstanceID());
    AddProbe(bare, "p").target = &bare;

    GameObject* clone = Keep<GameObject>(CloneObject(bare));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Describe(*clone), "Bare(Clone)[CloneProbe:p]");
    EXPECT_EQ(clone->GetComponentT<CloneProbe>().target.GetInstanceID(), clone->GetInstanceID());
    EXPECT_TRUE(clone->IsActive());
}

// A component leads to its game object and a game object to itself, while a component on no game
// object and an asset both give null, which Keep relies on to choose what to destroy.
TEST_F(CloneObjectTest, TheGameObjectOfAnObjectIsItselfItsComponentsOrNone)
{
    GameObject& gameObject = MakeGameObject("Host");
    CloneProbe& attached = AddProbe(gameObject, "p");
    CloneProbe* loose = MakeObject<CloneProbe>();
    TextAsset* asset = MakeObject<TextAsset>();

    EXPECT_EQ(GetGameObjectPtr(gameObject), &gameObject);
    EXPECT_EQ(GetGameObjectPtr(attached), &gameObject);
    EXPECT_EQ(GetGameObjectPtr(TransformOf(gameObject)), &gameObject);
    EXPECT_EQ(GetGameObjectPtr(*loose), nullptr);
    EXPECT_EQ(GetGameObjectPtr(*asset), nullptr);

    TempRemapTable remap;
    // A null source yields null and must leave no entry in the table.
    EXPECT_EQ(CloneObjectImpl(nullptr, remap), nullptr);
    EXPECT_TRUE(remap.empty());
}
} // namespace
