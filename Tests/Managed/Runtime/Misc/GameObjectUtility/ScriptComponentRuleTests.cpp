// The checked add of script behaviours against real script assets.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ManagedTestHarness.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Vektu::GameObject;

namespace
{
// Adds script behaviours to game objects through AddComponent and checks what is refused, what
// comes along and how the result is matched to managed classes. Script makes a script asset from a
// class in the test assembly, Make gives the object to add it to, and the fixture destroys both
// after the test. The classes are real managed ones, so the script manager environment must be up
// before the tests run; it is registered during static initialisation.
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

class ScriptComponentRuleTest : public testing::Test
{
protected:
    // Goes by instance ID, so an object that is already gone gives null and is passed over.
    void TearDown() override
    {
        for (int instanceID : objects)
            if (Object* object = Object::IDToPointer(instanceID))
                DestroyObjectHighLevel(object, true);
    }

    // Makes a new asset at each call, even for a class used before. The asset carries the class
    // name, by which a script can also be added.
    MonoScript* Script(const char* className)
    {
        MonoClass* klass = mono_class_from_name(GetManagedTestAssemblyImage(),
                                                "VektuTests.GameObjectUtility", className);
        MonoScript* script = CreateMonoScriptFromScriptingType(klass);
        script->SetName(className);
        objects.push_back(script->GetInstanceID());
        return script;
    }
    // A null component name gives a game object with no components at all, not even a Transform.
    GameObject& Make(const char* component)
    {
        GameObject& gameObject = CreateGameObject("Scripted", component, nullptr);
        objects.push_back(gameObject.GetInstanceID());
        return gameObject;
    }

    std::vector<int> objects;
};

TEST_F(ScriptComponentRuleTest, ScriptsThatCannotBeAdded)
{
    GameObject& gameObject = Make("Transform");
    struct Case
    {
        const char* className;
        const char* error;
    };
    const Case cases[] = {
        {"AbstractBehaviour",
         "Can't add script behaviour AbstractBehaviour. The script class can't be abstract!"},
        {"IScript", "Can't add script behaviour IScript. The script can't be an interface!"},
        {"Data", "Can't add script behaviour Data. The script needs to derive from MonoBehaviour!"},
        {"Generic`1",
         "Can't add script behaviour 'Generic`1'. Generic MonoBehaviours are not supported."},
    };
    // All the cases share one game object, so a refused script that still left something behind
    // would show in the count after the loop.
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_EQ(AddComponent(gameObject, ClassID(MonoBehaviour), Script(c.className), &error),
                  nullptr);
        EXPECT_EQ(error, c.error) << c.className;
    }
    // Only the Transform is left.
    EXPECT_EQ(gameObject.GetComponentCount(), 1);
}

// Starts from an empty object so that the indices show the order: the required component at 0, the
// script that needs it at 1.
TEST_F(ScriptComponentRuleTest, WhatAScriptRequiresIsAddedBeforeIt)
{
    GameObject& gameObject = Make(nullptr);
    std::string error;
    MonoScript* script = Script("NeedsAComponent");
    Vektu::Component* added = AddComponent(gameObject, ClassID(MonoBehaviour), script, &error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(gameObject.GetComponentCount(), 2);
    EXPECT_EQ(gameObject.GetComponentClassIDAtIndex(0), ClassID(Component));
    EXPECT_EQ(&gameObject.GetComponentAtIndex(1), added);
    EXPECT_EQ(GetScriptComponentScript(*added), script);

    // Satisfied: only the script is added.
    AddComponent(gameObject, ClassID(MonoBehaviour), Script("NeedsAComponent"), &error);
    // The count goes from 2 to 3, not to 4, because the component added the first time meets the
    // requirement of the second script.
    EXPECT_EQ(gameObject.GetComponentCount(), 3);
}

TEST_F(ScriptComponentRuleTest, ComponentsAreMatchedToManagedClasses)
{
    GameObject& gameObject = Make("Transform");
    Transform& transform = gameObject.GetComponentT<Transform>();
    // The engine's image is reached through a class known to be in it, so no assembly has to be
    // looked up by name.
    MonoImage* engine = mono_class_get_image(GetMonoManager().GetCommonClasses().monoBehaviour);
    MonoClass* component = mono_class_from_name(engine, "VektuEngine", "Component");
    MonoClass* behaviour = mono_class_from_name(engine, "VektuEngine", "Behaviour");
    EXPECT_TRUE(IsComponentSubclassOfMonoClass(transform, component));
    EXPECT_FALSE(IsComponentSubclassOfMonoClass(transform, behaviour));
    // A null class, as a failed lookup gives, matches no component.
    EXPECT_FALSE(IsComponentSubclassOfMonoClass(transform, nullptr));

    // By the name of a registered script.
    MonoScript* helper = Script("Helper");
    std::string error;
    // Takes only a name, so the Helper asset must have been made first.
    Vektu::Component* added = AddComponent(gameObject, "Helper", &error);
    ASSERT_NE(added, nullptr) << error;
    EXPECT_EQ(GetScriptComponentClass(*added), helper->GetClass());
    // A script behaviour counts as a Behaviour, which the Transform above doesn't.
    EXPECT_TRUE(IsComponentSubclassOfMonoClass(*added, behaviour));
}
} // namespace
