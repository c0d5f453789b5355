// Animation events fired into the fixture scripts of AnimationEventFixtures.cs: which events an
// update crosses under each wrap mode and direction, the handlers' arguments, errors and
// coroutines, and handlers that change or destroy what fires them.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ManagedTestHarness.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// Plays clips with events on a dancer object and compares the text its scripts recorded with the
// events that should have fired. A test builds a clip, gets a state for it from Play, and moves
// that state with Update to engine times it picks itself, so no frame loop takes part. The script
// handlers write into a managed log that Events takes, and the handler Mark also calls back into
// gOnFired, through which a test acts in the middle of an update. The script manager environment
// is registered during static initialisation, before the tests run, and googletest owns it from
// then on.
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

const char kFixtureNamespace[] = "VektuTests.Animation";
const int kMeshRenderer = 23;

// What the test does inside the handler Mark, given the event's float parameter.
std::function<void(float)> gOnFired;

// Reached from the managed handler through the AnimationProbe registration below, so it runs
// inside UpdateAnimationState. With no function set it does nothing, which is what the tests that
// only read the log rely on.
void Fired(float value)
{
    if (gOnFired)
        gOnFired(value);
}

// Defines the function Register_VektuTests_Animation_AnimationProbe_Fired that the registrar list
// names, so it has to come before that list.
VEKTU_TEST_PROBE_REGISTRAR(Animation, AnimationProbe, Fired, Fired)
const InternalCallRegistrar kAnimationEventTestsRegistrars[] = {
    Register_VektuTests_Animation_AnimationProbe_Fired};
const BindingUnit kAnimationEventTestsUnit = {"AnimationProbes", kAnimationEventTestsRegistrars,
                                              std::size(kAnimationEventTestsRegistrars)};
// A global object, so its constructor takes in the unit during static initialisation, ahead of the
// tests that call the probe.
const ManagedTestBindingUnit gAnimationEventTests(kAnimationEventTestsUnit);

// An aggregate, so that a clip's events can be written in place, as in {0.1F, "Routine", 0.0F}.
// The time is a position in the clip, not an engine time.
struct EventSpec
{
    float time;
    const char* function;
    float floatParameter;
};

// A dancer game object with a Recorder script and an animation component, and clips whose
// events the tests fire by advancing the states themselves.
class AnimationEventTest : public testing::Test
{
public:
    void SetUp() override
    {
        gOnFired = nullptr;
        // Takes and drops whatever an earlier test left in the managed log, which outlives the
        // fixture.
        Events();
        dancer = &CreateGameObject("Dancer", "Transform", nullptr);
        m_Objects.push_back(dancer->GetInstanceID());
        recorder = &AddScript(*dancer, "Recorder");
        std::string error;
        animation =
            static_cast<Animation*>(AddComponent(*dancer, ClassID(Animation), nullptr, &error));
        ASSERT_NE(animation, nullptr) << error;
    }
    // Also called in the middle of a test, by HandlersMayChangeOrDestroyWhatFiresThem, so it must
    // leave the fixture ready for another SetUp.
    void TearDown() override
    {
        gOnFired = nullptr;
        // The objects are looked up by instance ID because a handler may have destroyed some of
        // them already. For those IDToPointer gives null and they are skipped, where a stored
        // pointer would dangle.
        for (int id : m_Objects)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectHighLevel(object, true);
        m_Objects.clear();
        // A coroutine a handler started may still have its next step queued as a delayed call.
        // Clearing the queue keeps that step from running in a later test.
        GetDelayedCallManager().ClearAll();
        ProcessQueuedCoroutineReleases();
    }

    // Wraps the managed class in a new MonoScript and adds a behaviour of it to the object. The
    // script is an object of its own, so it is noted for TearDown, while the behaviour goes with
    // its game object.
    MonoBehaviour& AddScript(Vektu::GameObject& gameObject, const char* className)
    {
        MonoClass* klass =
            mono_class_from_name(GetManagedTestAssemblyImage(), kFixtureNamespace, className);
        EXPECT_NE(klass, nullptr) << className;
        MonoScript* script = CreateMonoScriptFromScriptingType(klass);
        script->SetName(className);
        m_Objects.push_back(script->GetInstanceID());
        std::string error;
        Vektu::Component* component =
            AddComponent(gameObject, ClassID(MonoBehaviour), script, &error);
        EXPECT_EQ(error, "");
        return *static_cast<MonoBehaviour*>(component);
    }

    // Builds a clip whose range comes from the keys of one curve: length 1 gives keys at 0 and 1,
    // length 0 a single key at 0. The events are added afterwards, in the order given.
    AnimationClip& Clip(const char* name, float length, std::initializer_list<EventSpec> events)
    {
        AnimationClip* clip = static_cast<AnimationClip*>(
            Object::Produce(ClassID(AnimationClip), 0, kMemBaseObject, kCreateOnMainThread));
        m_Objects.push_back(clip->GetInstanceID());
        clip->SetName(name);
        AnimationCurveTpl<float> curve;
        curve.AddKey(KeyframeTpl<float>(0.0F, 0.0F));
        // Without this test a clip of length 0 would get two keys at the same time.
        if (length > 0.0F)
            curve.AddKey(KeyframeTpl<float>(length, 1.0F));
        clip->SetCurve("", kMeshRenderer, PPtr<MonoScript>(), "m_Enabled", &curve);
        for (const EventSpec& spec : events)
            clip->AddRuntimeEvent(Event(spec));
        return *clip;
    }

    static AnimationEvent Event(const EventSpec& spec)
    {
        AnimationEvent event;
        event.time = spec.time;
        event.functionName = spec.function;
        event.floatParameter = spec.floatParameter;
        return event;
    }

    // A clip of Mark events at the times, their times as their parameters.
    AnimationClip& MarkClip(float length, std::initializer_list<float> times,
                            const char* name = "Dance")
    {
        AnimationClip& clip = Clip(name, length, {});
        // With the time as the parameter, the log reads as a list of the times that fired, such as
        // "0.2 0.5", and a handler can tell by its value which event it is in.
        for (float time : times)
            clip.AddRuntimeEvent(Event({time, "Mark", time}));
        return clip;
    }

    // The clip's state on the dancer, playing from time 0 at engine time 0.
    AnimationState& Play(AnimationClip& clip, int wrapMode, float speed = 1.0F)
    {
        animation->AddClip(clip, clip.GetName());
        AnimationState* state = animation->GetState(std::string(clip.GetName()));
        EXPECT_NE(state, nullptr);
        // Sets the state's start to engine time 0, so the first Update steps by the whole of the
        // time it is given.
        state->Init(clip.GetName(), &clip, 0.0, wrapMode, false);
        state->SetFlag(AnimationState::kEnabled, true);
        state->SetSpeed(speed);
        return *state;
    }

    // Takes an absolute engine time, not a step: Update at 0.6 and then at 0.8 moves a state of
    // speed 1 by 0.6 and then by 0.2.
    bool Update(AnimationState& state, double now)
    {
        return state.UpdateAnimationState(now, *animation);
    }

    // Returns the handlers' entries since the last call, separated by spaces, and empties the log.
    // A second call with no update between gives an empty string, so each expectation covers only
    // the updates since the one before.
    std::string Events()
    {
        MonoClass* klass =
            mono_class_from_name(GetManagedTestAssemblyImage(), kFixtureNamespace, "Events");
        return ScriptingStringToCpp(
            reinterpret_cast<MonoString*>(CallStaticMonoMethod(klass, "Take", nullptr)));
    }

    // These three are plain pointers to objects the engine holds. After a handler destroys the
    // game object or the component they must not be followed.
    Vektu::GameObject* dancer = nullptr;
    MonoBehaviour* recorder = nullptr;
    Animation* animation = nullptr;

private:
    // Instance IDs of the game object, scripts and clips to destroy. Components aren't listed, as
    // they go with the game object.
    std::vector<int> m_Objects;
};

TEST_F(AnimationEventTest, AnUpdateFiresTheEventsItsStepCrossed)
{
    struct Row
    {
        const char* name;
        int wrapMode;
        float speed;
        // Unwrapped, so it also sets the direction of a ping-pong: 1.5 is position 0.5 on the way
        // back, and 0.7 later 2.2 is position 0.2 on the way forward again.
        float startTime;
        std::initializer_list<float> events;
        // Engine times counted from 0, not steps.
        std::initializer_list<double> updates;
        const char* fired;
        // The position within the clip after the last update. It is 0 in the last row, where the
        // state has run past its end and stopped.
        float wrappedAfter;
    } const rows[] = {
        {"forwards", kWrapOnce, 1.0F, 0.0F, {0.2F, 0.5F, 0.8F}, {0.6, 0.8}, "0.2 0.5 0.8", 0.8F},
        {"backwards, the target time included",
         kWrapOnce,
         -1.0F,
         1.0F,
         {0.2F, 0.5F, 0.8F},
         {0.5},
         "0.8 0.5",
         0.5F},
        {"an event at the sought time fires",
         kWrapDefault,
         1.0F,
         0.5F,
         {0.2F, 0.5F, 0.8F},
         {0.4},
         "0.5 0.8",
         0.9F},
        {"a loop runs through its end",
         kWrapLoop,
         1.0F,
         0.9F,
         {0.05F, 0.95F},
         {0.2},
         "0.95 0.05",
         0.1F},
        {"a step longer than the clip",
         kWrapLoop,
         1.0F,
         0.5F,
         {0.2F, 0.4F, 0.8F},
         {2.1},
         "0.8 0.2 0.4",
         0.6F},
        {"a loop backwards runs through its start",
         kWrapLoop,
         -1.0F,
         0.1F,
         {0.05F, 0.95F},
         {0.2},
         "0.05 0.95",
         0.9F},
        {"ping-pong turns at the end",
         kWrapPingPong,
         1.0F,
         0.5F,
         {0.3F, 0.9F},
         {0.7},
         "0.9 0.9",
         0.8F},
        {"ping-pong turns at an event at the end",
         kWrapPingPong,
         1.0F,
         0.5F,
         {0.3F, 0.9F, 1.0F},
         {0.7},
         "0.9 1 0.9",
         0.8F},
        {"ping-pong turns at the start",
         kWrapPingPong,
         1.0F,
         1.5F,
         {0.0F, 0.3F, 0.9F},
         {0.7},
         "0.3 0",
         0.2F},
        {"events at the end time, then the state stops",
         kWrapOnce,
         1.0F,
         0.0F,
         {1.0F},
         {0.5, 1.5},
         "1",
         0.0F},
    };
    for (const Row& row : rows)
    {
        AnimationClip& clip = Clip("Dance", 1.0F, {});
        for (float time : row.events)
            clip.AddRuntimeEvent(Event({time, "Mark", time}));
        AnimationState& state = Play(clip, row.wrapMode, row.speed);
        // Must follow Play, whose Init would set the start again. The seek places the event cursor
        // too, and an event exactly at the sought time still counts as ahead.
        state.SetTime(row.startTime);
        for (double now : row.updates)
            Update(state, now);
        EXPECT_EQ(Events(), row.fired) << row.name;
        // Wrapping is done in floating point, so 1.1 comes back as 0.1 only nearly; hence a
        // tolerance.
        EXPECT_NEAR(state.GetWrappedTime(), row.wrappedAfter, 1e-5F) << row.name;
        // Takes the state away so that the next row's clip can use the same name. The clip object
        // itself stays until TearDown.
        animation->RemoveClip(clip);
    }
}

// The step to 0.5 would also cross 0.4, but the seek at 0.2 ends the walk. The state must stay at
// 0.9: neither the update's own target of 0.5 nor the rest of the step may overwrite what the
// handler set.
TEST_F(AnimationEventTest, AHandlerThatSetsTheTimeStopsTheUpdatesEventsAndKeepsItsTime)
{
    AnimationState& state = Play(MarkClip(1.0F, {0.2F, 0.4F}), kWrapOnce);
    gOnFired = [&](float) { state.SetTime(0.9F); };
    Update(state, 0.5);
    EXPECT_EQ(Events(), "0.2");
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.9F);
    EXPECT_FLOAT_EQ(state.GetTime(), 0.9);
}

// The update aims at 0.6, but speed 0 set at 0.2 holds the state there and leaves 0.5 unfired.
TEST_F(AnimationEventTest, AHandlerPausesAtItsEventAndPlayResumesAfterIt)
{
    AnimationState& state = Play(MarkClip(1.0F, {0.2F, 0.5F}), kWrapLoop);
    gOnFired = [&](float value)
    {
        if (value == 0.2F)
            state.SetSpeed(0.0F);
    };
    Update(state, 0.6);
    EXPECT_EQ(Events(), "0.2");
    EXPECT_EQ(state.GetCursorState(), AnimationState::kCursorPausedByEvent);
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.2F);
    EXPECT_FLOAT_EQ(state.GetTime(), 0.2);
    // Engine time goes on while the state is paused. These 0.4 seconds must not be made up for
    // later.
    Update(state, 1.0);
    EXPECT_EQ(Events(), "");

    state.SetSpeed(1.0F);
    EXPECT_EQ(state.GetCursorState(), AnimationState::kCursorValid);
    // Steps 0.4 from 0.2 to 0.6. The event at 0.2 has fired already and must not fire again,
    // though the state starts right on it.
    Update(state, 1.4);
    EXPECT_EQ(Events(), "0.5");
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.6F);
}

// The handler turns the state round at 0.5, so the update stops there instead of at 0.6, and the
// cursor moves to the event before it, index 0 at 0.2. The next update steps back 0.3 and lands on
// 0.2, which fires as the target time is included.
TEST_F(AnimationEventTest, AHandlerReversesAtItsEventAndPlaysBackFromIt)
{
    AnimationState& state = Play(MarkClip(1.0F, {0.2F, 0.5F, 0.8F}), kWrapOnce);
    gOnFired = [&](float value)
    {
        if (value == 0.5F)
            state.SetSpeed(-1.0F);
    };
    Update(state, 0.6);
    EXPECT_EQ(Events(), "0.2 0.5");
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.5F);
    EXPECT_FLOAT_EQ(state.GetTime(), 0.5);
    EXPECT_EQ(state.GetEventIndex(), 0);
    Update(state, 0.9);
    EXPECT_EQ(Events(), "0.2");
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.2F);
}

// A seek that finds no event ahead leaves no cursor behind: nothing fires until the next wrap.
TEST_F(AnimationEventTest, NothingFiresAfterASeekFindsNoEventAhead)
{
    AnimationState& state = Play(MarkClip(1.0F, {0.2F, 0.4F}), kWrapLoop);
    Update(state, 0.3);
    EXPECT_EQ(Events(), "0.2");
    state.SetTime(0.5F);
    // Moves from 0.5 to 0.7, beyond both events.
    Update(state, 0.5);
    EXPECT_EQ(state.GetCursorState(), AnimationState::kCursorNoEventAhead);
    EXPECT_EQ(Events(), "");
    // Moves by 0.6 from 0.7 to 1.3, which wraps to 0.3. The wrap gives the state a cursor again,
    // and 0.2 fires.
    Update(state, 1.1);
    EXPECT_EQ(Events(), "0.2");
}

// One key, or an event alone, at 0: a looping state stays at 0 and fires the event once.
TEST_F(AnimationEventTest, ALoopOfNoLengthFiresItsEventOnce)
{
    for (int wrapMode : {kWrapLoop, kWrapPingPong})
    {
        AnimationClip& clip = MarkClip(0.0F, {0.0F});
        ASSERT_EQ(clip.GetRange(), std::make_pair(0.0F, 0.0F));
        AnimationState& state = Play(clip, wrapMode);
        // Several updates, since a range of zero length could fire its event again at each of
        // them.
        for (double now : {0.1, 0.2, 0.5})
            Update(state, now);
        EXPECT_EQ(Events(), "0") << wrapMode;
        EXPECT_EQ(state.GetWrappedTime(), 0.0F);
        animation->RemoveClip(clip);
    }
}

TEST_F(AnimationEventTest, HandlersCallEveryScriptComponentWithTheirArgument)
{
    AddScript(*dancer, "Listener");
    // A disabled script still gets its events: the first row expects the recorder's "none" beside
    // the listener's entry.
    recorder->SetEnabled(false);
    AnimationClip& clip = Clip("Dance", 1.0F, {});
    struct Row
    {
        const char* function;
        const char* expected;
    } const rows[] = {
        {"NoParameter", "none listener none"},
        {"WithFloat", "float 1.5"},
        {"WithInt", "int 7"},
        {"WithEnum", "enum Down"},
        {"WithString", "string text"},
        {"WithEvent", "event linked"},
        {"WithObject", "object Transform"},
        {"WithTransform", "transform Transform"},
    };
    float time = 0.05F;
    // Each event carries all kinds of argument at once, so the handler's parameter type alone
    // decides which one it receives. The events lie at 0.05, 0.15, 0.25 and so on.
    for (const Row& row : rows)
    {
        AnimationEvent event = Event({time, row.function, 1.5F});
        event.intParameter = 7;
        event.data = "text";
        event.objectReferenceParameter = &dancer->GetComponentT<Transform>();
        clip.AddRuntimeEvent(event);
        time += 0.1F;
    }
    AnimationState& state = Play(clip, kWrapOnce);
    for (const Row& row : rows)
    {
        // Advances to 0.1, 0.2, 0.3 and so on, past exactly one event a time, so that each entry
        // in the log belongs to its row. State time and engine time agree here because the state
        // plays from 0 at speed 1.
        Update(state, state.GetTime() + 0.1);
        EXPECT_EQ(Events(), row.expected) << row.function;
    }
    // The managed event the handler kept no longer reaches the record.
    MonoClass* recorderClass =
        mono_class_from_name(GetManagedTestAssemblyImage(), kFixtureNamespace, "Recorder");
    EXPECT_EQ(ScriptingStringToCpp(reinterpret_cast<MonoString*>(
                  CallStaticMonoMethod(recorderClass, "KeptEventLink", nullptr))),
              "unlinked");
    // Index 5 is the WithEvent row. The clip's record points at the sending state only during the
    // call; a pointer left behind could outlive the state.
    EXPECT_EQ(clip.GetEvents()[5].sendingState, nullptr);
}

// A reference to nothing, or to an object of another class than the parameter's, arrives as
// null.
TEST_F(AnimationEventTest, AnObjectOfAnotherClassArrivesAsNull)
{
    AnimationClip& clip = Clip("Dance", 1.0F, {});
    AnimationEvent wrongClass = Event({0.1F, "WithTransform", 0.0F});
    wrongClass.objectReferenceParameter = &clip;
    clip.AddRuntimeEvent(wrongClass);
    AnimationEvent nothing = Event({0.2F, "WithObject", 0.0F});
    // Stands for a reference whose object can't be found. It is set by ID, as there is no object
    // to assign.
    nothing.objectReferenceParameter.SetInstanceID(123456);
    clip.AddRuntimeEvent(nothing);
    AnimationState& state = Play(clip, kWrapOnce);
    Update(state, 0.5);
    EXPECT_EQ(Events(), "transform null object null");
}

TEST_F(AnimationEventTest, UnsupportedSignaturesAreReportedAndExceptionsLogged)
{
    AnimationClip& clip = Clip("Dance", 1.0F,
                               {{0.1F, "TwoParameters", 0.0F},
                                {0.2F, "WithVector", 0.0F},
                                {0.3F, "Throws", 0.0F},
                                {0.4F, "NoParameter", 0.0F},
                                {0.45F, "Missing", 0.0F}});
    AnimationState& state = Play(clip, kWrapOnce);
    // Has to exist before the update, as it collects what is logged while the handlers run.
    LogCapture log;
    Update(state, 0.5);
    // Throws makes its entry before it throws, and the exception doesn't keep the event at 0.4
    // from firing. The two unsupported handlers leave no entry.
    EXPECT_EQ(Events(), "throws none");
    const std::string console = log.Console();
    for (const char* function : {"TwoParameters", "WithVector"})
        EXPECT_TRUE(log.Contains(std::string("Failed to call AnimationEvent ") + function +
                                 " of class Recorder.\nThe function must have either 0 or 1 "
                                 "parameters and the parameter can only be: string, float, int, "
                                 "enum, Object and AnimationEvent."))
            << console;
    EXPECT_TRUE(log.Contains("InvalidOperationException: handler failed")) << console;
}

// The handler's first part runs within the update that fires it, and the rest waits as an active
// coroutine of the script. It resumes only when the delayed calls are run, after the time manager
// has moved to a new frame.
TEST_F(AnimationEventTest, AnEnumeratorHandlerRunsAsACoroutine)
{
    AnimationState& state = Play(Clip("Dance", 1.0F, {{0.1F, "Routine", 0.0F}}), kWrapOnce);
    Update(state, 0.2);
    EXPECT_EQ(Events(), "routine 1");
    EXPECT_FALSE(recorder->GetActiveCoroutines().empty());
    GetTimeManager().Update();
    GetDelayedCallManager().Update(DelayedCallManager::kCallAfterUpdate);
    EXPECT_EQ(Events(), "routine 2");
}

TEST_F(AnimationEventTest, NothingFiresOnAnInactiveObject)
{
    AnimationState& state = Play(Clip("Dance", 1.0F, {{0.1F, "NoParameter", 0.0F}}), kWrapOnce);
    dancer->Deactivate(kDeactivateNormal);
    AnimationEvent event = Event({0.1F, "NoParameter", 0.0F});
    // Fires the event directly as well, so the check on the object is tested apart from the walk
    // over the events.
    EXPECT_FALSE(AnimationState::FireEvent(event, state, *animation));
    Update(state, 0.5);
    EXPECT_EQ(Events(), "");
}

// Handlers that change the clip list, the events or the state, or destroy the clip, the
// component or the game object: the walk ends or goes on without reading freed memory.
TEST_F(AnimationEventTest, HandlersMayChangeOrDestroyWhatFiresThem)
{
    typedef AnimationEventTest Test;
    struct Row
    {
        const char* name;
        std::function<void(Test&, AnimationClip&)> act;
        const char* fired;
        // What is left of the state named Dance, when the component is.
        const char* left;
    } const rows[] = {
        {"remove the clip", [](Test& t, AnimationClip& clip) { t.animation->RemoveClip(clip); },
         "0.2", "none"},
        {"remove the clip by name",
         [](Test& t, AnimationClip&) { t.animation->RemoveClip("Dance"); }, "0.2", "none"},
        {"add another clip under its name",
         [](Test& t, AnimationClip&)
         { t.animation->AddClip(t.MarkClip(1.0F, {}, "Other"), "Dance"); },
         "0.2", "new"},
        {"stop every state", [](Test& t, AnimationClip&) { t.animation->Stop(); }, "0.2",
         "stopped"},
        {"add events",
         [](Test&, AnimationClip& clip)
         {
             // The 64 events lie at 0.9, past the update's target of 0.5, so none of them fires.
             // What they do is make the event list grow while the walk is in it, and the event at
             // 0.4 must still be found.
             for (int i = 0; i < 64; ++i)
                 clip.AddRuntimeEvent(Event({0.9F, "Mark", 0.9F}));
         },
         "0.2 0.4", "playing"},
        {"destroy the clip", [](Test&, AnimationClip& clip) { DestroySingleObject(&clip); }, "0.2",
         "playing"},
        {"destroy the component",
         [](Test& t, AnimationClip&) { DestroyObjectHighLevel(t.animation, true); }, "0.2", ""},
        {"destroy the game object",
         [](Test& t, AnimationClip&) { DestroyObjectHighLevel(t.dancer, true); }, "0.2", ""},
    };
    for (const Row& row : rows)
    {
        // Every row needs a new dancer, as the one before may have destroyed its own. googletest's
        // own SetUp is undone first in the same way.
        TearDown();
        SetUp();
        AnimationClip& clip = MarkClip(1.0F, {0.2F, 0.4F});
        AnimationState& state = Play(clip, kWrapOnce);
        // Read before the update, since the component may be gone after it.
        const int animationID = animation->GetInstanceID();
        bool acted = false;
        gOnFired = [&](float)
        {
            // Acts on the first event only. Where the walk goes on, as after adding events, the
            // handler runs again at 0.4 and would act twice.
            if (!acted)
                row.act(*this, clip);
            acted = true;
        };
        Update(state, 0.5);
        EXPECT_EQ(Events(), row.fired) << row.name;
        std::string left;
        // With the component gone there is no state to ask for, and left stays empty, as those
        // rows expect.
        if (Object::IDToPointer(animationID) != nullptr)
        {
            AnimationState* named = animation->GetState(std::string("Dance"));
            // The old state may have been freed, so only its address is compared. GetEnabled is
            // called on the state the component returned.
            left = named == nullptr      ? "none"
                   : named != &state     ? "new"
                   : named->GetEnabled() ? "playing"
                                         : "stopped";
        }
        EXPECT_EQ(left, row.left) << row.name;
    }
}
} // namespace
