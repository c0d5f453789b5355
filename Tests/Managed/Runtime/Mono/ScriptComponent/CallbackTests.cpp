// The script component's callbacks: their order over a behaviour's life, the per-frame lists,
// errors in scripts, the warnings of unusable scripts and the engine messages scripts receive.
#include "ScriptComponentTest.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Support/Core/LogCapture.h"

namespace
{
TEST_F(ScriptComponentTest, CallbacksFollowTheLifeOfTheBehaviour)
{
    MonoBehaviour& behaviour = MakeScripted("Lifecycle");
    // Events returns what scripts recorded since it was last called, so each check covers just the
    // steps in between. Awake and OnEnable have already run by the time MakeScripted returns,
    // while Start waits for the next frame.
    EXPECT_EQ(Events(), "L.Awake L.OnEnable");

    Frame();
    EXPECT_EQ(Events(), "L.Start L.FixedUpdate L.Update L.LateUpdate");
    Frame();
    EXPECT_EQ(Events(), "L.FixedUpdate L.Update L.LateUpdate");

    behaviour.SetEnabled(false);
    EXPECT_EQ(Events(), "L.OnDisable");
    Frame();
    EXPECT_EQ(Events(), "");
    // Enabling again brings OnEnable but no second Start, since that ran in the first frame.
    behaviour.SetEnabled(true);
    EXPECT_EQ(Events(), "L.OnEnable");

    // Switching the game object off and on reaches the behaviour as the same OnDisable and
    // OnEnable pair as switching the behaviour itself.
    behaviour.GetGameObject()->Deactivate(kDeactivateNormal);
    EXPECT_EQ(Events(), "L.OnDisable");
    behaviour.GetGameObject()->Activate();
    EXPECT_EQ(Events(), "L.OnEnable");

    // The behaviour is enabled at this point, so destruction sends OnDisable ahead of OnDestroy.
    DestroyObjectHighLevel(behaviour.GetGameObject(), true);
    EXPECT_EQ(Events(), "L.OnDisable L.OnDestroy");
}

TEST_F(ScriptComponentTest, AnExceptionIsLoggedWithItsLocationAndTheOthersRunOn)
{
    LogCapture log;
    // The throwing script is made first and so runs first. L.Update after T.Update shows that the
    // rest of the list still runs, and T.LateUpdate shows that the thrower itself is not taken
    // out.
    MakeScripted("ThrowsInUpdate");
    MakeScripted("Lifecycle");
    Events();
    Frame();
    EXPECT_EQ(Events(), "L.Start L.FixedUpdate T.Update L.Update T.LateUpdate L.LateUpdate");
    EXPECT_TRUE(log.Contains("InvalidOperationException: update failed")) << log.Console();
    EXPECT_TRUE(log.Contains("CallbackFixtures.cs")) << log.Console();
}

TEST_F(ScriptComponentTest, ExecutionOrderSortsTheFrameLists)
{
    Vektu::GameObject& gameObject = MakeGameObject();
    MonoScript* late = Script("Lifecycle");
    MonoScript* early = Script("OtherLifecycle");
    late->SetExecutionOrder(10);
    early->SetExecutionOrder(-10);
    std::string error;
    // The script with the higher order is added first, so mere insertion order would give the
    // wrong result.
    AddComponent(gameObject, ClassID(MonoBehaviour), late, &error);
    AddComponent(gameObject, ClassID(MonoBehaviour), early, &error);
    Events();
    Frame();
    // The order sorts the fixed, normal and late updates, -10 before 10. The Start calls are not
    // sorted by it: they come in the order of adding, L before O.
    EXPECT_EQ(Events(), "L.Start O.Start O.FixedUpdate L.FixedUpdate O.Update L.Update "
                        "O.LateUpdate L.LateUpdate");
}

TEST_F(ScriptComponentTest, AwakeThatDisablesSkipsOnEnableAndTheFrame)
{
    MakeScripted("DisablesInAwake");
    // There is no OnDisable either, because the behaviour had not been enabled yet. The frame
    // after it stays silent as well.
    EXPECT_EQ(Events(), "D.Awake");
    Frame();
    EXPECT_EQ(Events(), "");
}

TEST_F(ScriptComponentTest, StartRunsOnceAtTheNextPassEvenWhenReEnabledBefore)
{
    MonoBehaviour& behaviour = MakeScripted("StartOnly");
    // Toggling before the first frame must neither lose the pending Start nor queue it twice. The
    // second toggle, after Start has run, must not bring it back.
    behaviour.SetEnabled(false);
    behaviour.SetEnabled(true);
    EXPECT_EQ(Events(), "");
    Frame();
    EXPECT_EQ(Events(), "S.Start");
    behaviour.SetEnabled(false);
    behaviour.SetEnabled(true);
    Frame();
    EXPECT_EQ(Events(), "");
}

TEST_F(ScriptComponentTest, StartComesBeforeTheFirstUpdateOfABehaviourAddedMidFrame)
{
    MakeScripted("Lifecycle");
    Events();
    // Update called before any delayed-call pass ran: Start first.
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(
        Object::IDToPointer(MakeScripted("OtherLifecycle").GetInstanceID()));
    Events();
    // Update is called directly, outside a frame, while Start is still pending, so the behaviour
    // has to run its own Start first.
    behaviour.Update();
    EXPECT_EQ(Events(), "O.Start O.Update");
    Frame();
    // L gets its Start in the regular pass, whereas O has had its own and is not started again.
    EXPECT_EQ(Events(), "L.Start L.FixedUpdate O.FixedUpdate L.Update O.Update L.LateUpdate "
                        "O.LateUpdate");
}

TEST_F(ScriptComponentTest, AConstructorExceptionIsLoggedAndTheInstanceKept)
{
    LogCapture log;
    MonoBehaviour& behaviour = MakeScripted("ThrowsInConstructor");
    EXPECT_TRUE(log.Contains("constructor failed")) << log.Console();
    // The object exists before its constructor runs, so a throwing constructor leaves an instance
    // behind, and Awake is still called on it.
    EXPECT_TRUE(behaviour.IsInstanceValid());
    EXPECT_EQ(Events(), "C.Awake");
}

TEST_F(ScriptComponentTest, UnusableScriptsLeaveTheBehaviourWithoutInstance)
{
    // A null className means no script at all. With classLost the script is made from a good
    // class, which is then taken away by Rebuild(nullptr).
    struct Case
    {
        const char* className;
        bool classLost;
        const char* warning;
    };
    const Case cases[] = {
        {nullptr, false, "The referenced script on this Behaviour is missing!"},
        {"AbstractScript", false,
         "The class in script file named 'AbstractScript' is abstract. Change script to be not "
         "abstract!"},
        {"NotAScript", false,
         "The class defined in the script file named 'NotAScript' is not derived from "
         "MonoBehaviour or ScriptableObject!"},
        {"Lifecycle", true,
         "The class defined in script file named 'Lifecycle' does not match the file name!"},
    };
    for (const Case& c : cases)
    {
        Vektu::GameObject& gameObject = MakeGameObject();
        // Put together by hand so that SetScript can be given a null or unusable script before the
        // behaviour is woken.
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(
            Object::Produce(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateOnMainThread));
        gameObject.AddComponent(&behaviour);
        MonoScript* script = c.className != nullptr ? Script(c.className) : nullptr;
        if (c.classLost)
            script->Rebuild(nullptr);
        // Opened only after the script has been prepared, so the warning must come from setting
        // the script or waking the behaviour.
        LogCapture log;
        behaviour.SetScript(script);
        behaviour.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        EXPECT_TRUE(log.Contains(c.warning)) << log.Console();
        EXPECT_EQ(behaviour.GetInstance(), nullptr);
        EXPECT_EQ(behaviour.GetClass(), nullptr);
        // A behaviour without an instance has to get through a frame without calling anything.
        Frame();
        EXPECT_EQ(Events(), "");
    }
}

TEST_F(ScriptComponentTest, EngineMessagesReachScriptsAndSkipDisabledOnesWhenTheyAsk)
{
    MonoBehaviour& behaviour = MakeScripted("EngineMessages");
    Vektu::GameObject& gameObject = *behaviour.GetGameObject();
    MessageData none;
    gameObject.SendMessageAny(kPreRender, none);
    gameObject.SendMessageAny(kBecameVisible, none);
    // The number sent with the message arrives as the script method's parameter, hence 2.5 in the
    // event.
    gameObject.SendMessage(kJointBreak, 2.5F, ClassID(float));
    EXPECT_EQ(Events(), "M.OnPreRender M.OnBecameVisible M.OnJointBreak(2.5)");

    behaviour.SetEnabled(false);
    gameObject.SendMessageAny(kPreRender, none);
    gameObject.SendMessageAny(kBecameVisible, none);
    // Whether a disabled behaviour is skipped depends on the message: kPreRender is held back,
    // kBecameVisible still arrives.
    EXPECT_EQ(Events(), "M.OnBecameVisible");
}
} // namespace
