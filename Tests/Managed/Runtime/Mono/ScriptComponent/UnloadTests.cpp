// What the unused-asset collection asks of script objects: a script data object it unloads is
// disabled first, and a behaviour whose managed instance the managed collection freed gets a
// fresh one.
#include "ScriptComponentTest.h"

#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingObjectLink.h"
#include "Tests/Support/Core/LogCapture.h"

namespace
{
// Scripted objects here can be destroyed by the code under test, so the fixture remembers instance
// IDs and not references.
class ScriptUnloadTest : public ScriptComponentTest
{
protected:
    // A behaviour without a game object, as the loader makes a stored script data object.
    MonoBehaviour& MakeDataObject(const char* className)
    {
        MonoBehaviour& data = *static_cast<MonoBehaviour*>(
            Object::Produce(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateOnMainThread));
        m_Made.push_back(data.GetInstanceID());
        data.Reset();
        data.SetScript(className != nullptr ? Script(className) : nullptr);
        data.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return data;
    }
    void TearDown() override
    {
        // An ID whose object a test already destroyed resolves to null and is skipped.
        for (int id : m_Made)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectHighLevel(object, true);
        ScriptComponentTest::TearDown();
    }

    std::vector<int> m_Made;
};

TEST_F(ScriptUnloadTest, AScriptDataObjectIsDisabledBeforeItIsUnloaded)
{
    MonoBehaviour& data = MakeDataObject("UnloadedData");
    // Reading the events also empties the record, so the next check sees OnDisable alone.
    EXPECT_EQ(Events(), "UD.OnEnable UD.Awake");
    EXPECT_TRUE(WillUnloadScriptableObject(data));
    EXPECT_EQ(Events(), "UD.OnDisable");
    EXPECT_TRUE(data.IsInstanceValid());
}

TEST_F(ScriptUnloadTest, WhatMayBeDeletedAfterTheDisableCalls)
{
    MonoBehaviour& destroysItself = MakeDataObject("DataDestroyedInOnDisable");
    const int destroyedID = destroysItself.GetInstanceID();
    LogCapture log;
    EXPECT_FALSE(WillUnloadScriptableObject(destroysItself));
    // The object destroys itself during the call, which returns false to tell the caller not to
    // unload it again. Its reference is dangling from here on, so the check below goes through the
    // saved ID.
    EXPECT_EQ(Events(), "DD.OnDisable DD.OnDisable");
    EXPECT_EQ(Object::IDToPointer(destroyedID), nullptr);
    EXPECT_EQ(log.Console(), "");

    // With no script to disable, and for an object that is no behaviour at all, the answer is
    // still true and no event is raised.
    EXPECT_TRUE(WillUnloadScriptableObject(MakeDataObject(nullptr)));
    Vektu::GameObject& gameObject = MakeGameObject();
    EXPECT_TRUE(WillUnloadScriptableObject(gameObject));
    EXPECT_EQ(Events(), "");
}

TEST_F(ScriptUnloadTest, ABehaviourThatLostItsInstanceGetsAFreshOne)
{
    MonoBehaviour& behaviour = MakeScripted("Rebuilt");
    MonoObject* previous = behaviour.GetInstance();
    // Drops the events of the setup, so that the check after the rebuild sees only what the
    // rebuild raised.
    Events();
    behaviour.CallMethodInactive("Change");

    RebuildScriptComponentInstance(behaviour);
    // A rebuild runs the constructor, but neither Awake nor OnEnable a second time.
    EXPECT_EQ(Events(), "R.ctor");
    ASSERT_NE(behaviour.GetInstance(), nullptr);
    EXPECT_NE(behaviour.GetInstance(), previous);
    EXPECT_TRUE(behaviour.IsInstanceValid());
    // The old wrapper no longer leads to the behaviour, so a leftover managed reference can't act
    // on it beside the new instance.
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(previous), nullptr);
    Frame();
    // The fresh instance takes part in the frame again without any further call.
    EXPECT_EQ(Events(), "R.Update 1");

    Vektu::GameObject& gameObject = MakeGameObject();
    RebuildScriptComponentInstance(gameObject);
    EXPECT_EQ(Events(), "");
}
} // namespace
