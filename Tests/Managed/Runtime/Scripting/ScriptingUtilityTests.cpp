// The component searches and tracked references of the scripting utilities, against the real
// runtime and the engine assembly.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectLink.h"
#include "Runtime/Scripting/TrackedReference.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <gtest/gtest.h>

namespace
{
using Vektu::Component;
using Vektu::GameObject;

// Builds small object hierarchies by hand and checks which components and managed twins the
// scripting searches return for them; a separate test covers tracked references. MakeGameObject
// records what it creates, the Add helpers attach components to it, and Parent links transforms.
// TearDown then takes the components off and destroys them before the objects that held them.
// Objects made some other way would not be cleaned up here.
class ComponentSearchTest : public testing::Test
{
protected:
    void TearDown() override
    {
        for (GameObject* gameObject : gameObjects)
        {
            while (gameObject->GetComponentCount() > 0)
            {
                Component* component = gameObject->GetComponentPtrAtIndex(0);
                // Removal shifts the remaining components down, so index 0 is the next one on each
                // pass. The pointer has to be fetched first, because the object no longer leads to
                // it afterwards.
                gameObject->RemoveComponentAtIndex(0);
                DestroySingleObject(component);
            }
            DestroySingleObject(gameObject);
        }
    }

    GameObject* MakeGameObject(bool active)
    {
        GameObject* gameObject = static_cast<GameObject*>(
            Object::Produce(ClassID(GameObject), 0, kMemBaseObject, kCreateOnMainThread));
        gameObject->Reset();
        // Produce only allocates the object; Reset and AwakeFromLoad bring it to a usable state
        // before it may be activated.
        gameObject->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        if (active)
            gameObject->Activate();
        gameObjects.push_back(gameObject);
        return gameObject;
    }

    Component* AddComponent(GameObject& gameObject)
    {
        Component* component = static_cast<Component*>(
            Object::Produce(ClassID(Component), 0, kMemBaseObject, kCreateOnMainThread));
        gameObject.AddComponent(component);
        return component;
    }

    // Transforms cannot be produced until their class lands; the hierarchy is linked directly.
    Transform* AddTransform(GameObject& gameObject)
    {
        Transform* transform =
            VEKTU_NEW(Transform, kMemBaseObject)(kMemBaseObject, kCreateOnMainThread);
        // Constructing the transform directly bypasses Produce, so its instance ID has to be
        // assigned by hand before it is attached.
        Object::AllocateAndAssignInstanceID(transform);
        gameObject.AddComponent(transform);
        return transform;
    }

    static void Parent(Transform& parent, Transform& child)
    {
        // Both directions must be set: the parent's child list leads a search downwards, and the
        // child's pointer leads back up.
        parent.GetChildrenInternal().push_back(&child);
        child.GetParentPtrInternal() = &parent;
    }

    static MonoClass* EngineClass(const char* name)
    {
        return mono_class_from_name(GetMonoManager().GetEngineImage(), "VektuEngine", name);
    }

    std::vector<GameObject*> gameObjects;
};

TEST_F(ComponentSearchTest, NativeTwinClassesSearchByClassID)
{
    GameObject* root = MakeGameObject(true);
    Transform* rootTransform = AddTransform(*root);
    Component* first = AddComponent(*root);
    Component* second = AddComponent(*root);
    // The child is inactive, so the rows below can tell a search that skips inactive objects from
    // one that includes them.
    GameObject* child = MakeGameObject(false);
    Transform* childTransform = AddTransform(*child);
    Component* childComponent = AddComponent(*child);
    Parent(*rootTransform, *childTransform);

    struct Row
    {
        const char* name;
        bool firstOnly;
        bool descendants;
        bool includeInactive;
        // Order matters in the comparison: components come in the order they were added, and the
        // root's come before the child's.
        std::vector<Object*> expected;
    } const rows[] = {
        {"all of one", false, false, false, {rootTransform, first, second}},
        {"first only", true, false, false, {rootTransform}},
        {"inactive child skipped", false, true, false, {rootTransform, first, second}},
        {"inactive child included",
         false,
         true,
         true,
         {rootTransform, first, second, childTransform, childComponent}},
    };
    for (const Row& row : rows)
    {
        std::vector<Object*> found;
        // Transform derives from Component, so a search for Component finds the transforms too; as
        // the first one added, the root's is the answer to "first only".
        GetComponentsOfTypeFromGameObject(*root, EngineClass("Component"), row.firstOnly, false,
                                          row.descendants, row.includeInactive, found);
        EXPECT_EQ(found, row.expected) << row.name;
    }

    // The twin class of a native class with no component of it finds nothing; so does null.
    std::vector<Object*> none;
    GetComponentsOfTypeFromGameObject(*root, EngineClass("TextAsset"), false, false, true, true,
                                      none);
    // Both searches append to the same vector, so the single check below covers the two of them.
    GetComponentsOfTypeFromGameObject(*root, nullptr, false, false, true, true, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(ComponentSearchTest, ScriptingSearchesAnswerTwins)
{
    GameObject* gameObject = MakeGameObject(true);
    Component* component = AddComponent(*gameObject);
    // The scripting entry points take a reflection type object, as managed code passes it, rather
    // than a class.
    MonoReflectionType* componentType =
        mono_type_get_object(mono_domain_get(), mono_class_get_type(EngineClass("Component")));

    MonoObject* twin = ScriptingGetComponentOfType(*gameObject, componentType, false);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(twin), component);

    MonoArray* all = ScriptingGetComponentsOfType(*gameObject, componentType, true, false, false);
    ASSERT_EQ(mono_array_length(all), 1u);
    // The same twin as the single search gave: a component keeps one managed object instead of
    // getting a new one per query.
    EXPECT_EQ(mono_array_get(all, MonoObject*, 0), twin);
    // The array is typed as Component[], so managed code can cast it to that type.
    EXPECT_EQ(
        mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(all))),
        EngineClass("Component"));

    EXPECT_EQ(GetScriptingWrapperOfComponentOfGameObject(*gameObject, "Component"), twin);
    // The object carries a bare Component and no Transform; a known class that is absent and a
    // name that matches nothing both answer null.
    EXPECT_EQ(GetScriptingWrapperOfComponentOfGameObject(*gameObject, "Transform"), nullptr);
    EXPECT_EQ(GetScriptingWrapperOfComponentOfGameObject(*gameObject, "NoSuchScript"), nullptr);
}

TEST(TrackedReferenceTest, ARecordHasOneTwinUntilItGoes)
{
    // A boxed IntPtr holds just one pointer-sized value, which is enough room for the pointer back
    // to the record.
    MonoClass* twinClass = mono_get_intptr_class();
    MonoObject* twin = nullptr;
    uint32_t keepTwin = 0;
    {
        TrackedReferenceBase record;
        EXPECT_EQ(TrackedReferenceBaseToScriptingObjectImpl(nullptr, twinClass), nullptr);
        twin = TrackedReferenceBaseToScriptingObjectImpl(&record, twinClass);
        ASSERT_NE(twin, nullptr);
        // The second argument pins the twin, so it is neither collected nor moved and the raw
        // pointer stays usable after the record's scope ends.
        keepTwin = mono_gchandle_new(twin, 1);
        EXPECT_EQ(TrackedReferenceBaseToScriptingObjectImpl(&record, twinClass), twin);
        EXPECT_EQ(GetTrackedReferenceTwinField(twin), &record);
        // A nonzero handle shows that the record itself now holds on to its twin.
        EXPECT_NE(record.m_MonoObjectReference, 0u);
    }
    // The record is gone: its twin no longer points at it.
    EXPECT_EQ(GetTrackedReferenceTwinField(twin), nullptr);
    // Released only after the last read of twin, which nothing else may be keeping alive by then.
    mono_gchandle_free(keepTwin);
}
} // namespace
