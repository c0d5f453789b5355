/*
 * Exercises an animation component through its public calls: loading, playing, cross-fading,
 * queueing, rewinding and editing its clip list. The fixture puts components on fresh game objects
 * and gives them clips whose lengths are chosen so that fade and end times can be worked out by
 * hand. The component builds its states from the clip list on the first lookup by name, so the
 * helper that fetches a state also changes the component, and some tests avoid it for that reason.
 * Time moves only when a test sets it or passes it to an update. Error reporting is checked by
 * hooking the log and reading back a global list of the calls.
 */
#include "Runtime/Animation/Animation.h"

#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Tests/Runtime/Animation/ClipTestSupport.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
const int kMeshRenderer = 23;

// What the logging call was handed, for the file and object of the component's messages.
struct LoggedCall
{
    std::string message;
    std::string file;
    int mode;
    int objectID;
};
// Global because the log hook is a plain function with no object to write to. One list is shared
// by all recorders, so two alive at once would mix their calls.
std::vector<LoggedCall> gLoggedCalls;

// Keeps the four values the tests compare and drops the unnamed ones. The strings are copied into
// the record, so it stays readable after the logging call returns.
void RecordCall(const std::string& message, std::string&, std::string&, int, std::string& file,
                int*, int mode, int objectID)
{
    gLoggedCalls.push_back({message, file, mode, objectID});
}

// Records every logging call while it lives.
class CallRecorder
{
public:
    CallRecorder()
    {
        // The destructor leaves the list filled, so calls from an earlier recorder are dropped
        // here, before the hook can add new ones.
        gLoggedCalls.clear();
        RegisterLogPreprocessor(RecordCall);
    }
    // Without this the hook would go on filling the list during later tests.
    ~CallRecorder() { RegisterLogPreprocessor(nullptr); }
    const std::vector<LoggedCall>& Calls() const { return gLoggedCalls; }
    // Counts the calls whose message contains the text, not its occurrences: a message holding it
    // twice adds 1.
    int Count(const std::string& text) const
    {
        int count = 0;
        for (const LoggedCall& call : gLoggedCalls)
            count += call.message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

private:
    // As a member it is constructed before the constructor body installs the hook and destroyed
    // after the destructor body has removed it, so the capture spans the whole recording.
    LogCapture m_Quiet;
};

// Animation components on game objects of their own, with clips of given lengths.
class AnimationTest : public ClipTest
{
protected:
    // Fades and queued plays are measured against the current time, so each test starts at 0 and
    // can use absolute times such as 0.25.
    void SetUp() override { GetTimeManager().SetTime(0.0); }
    // Game objects go first, newest to oldest, and the base class then destroys the clips, so no
    // component outlives the clips it lists. The lookup by ID skips objects that are already gone.
    void TearDown() override
    {
        for (auto id = m_Objects.rbegin(); id != m_Objects.rend(); ++id)
            if (Object* object = Object::IDToPointer(*id))
                DestroyObjectHighLevel(object, true);
        ClipTest::TearDown();
    }

    Animation& MakeAnimation(const char* name = "Dancer")
    {
        Vektu::GameObject& gameObject = CreateGameObject(name, "Transform", nullptr);
        // Noted before the component is added, so the object is cleaned up even when adding fails.
        m_Objects.push_back(gameObject.GetInstanceID());
        std::string error;
        Vektu::Component* component = AddComponent(gameObject, ClassID(Animation), nullptr, &error);
        // A fatal ASSERT needs a function returning void, so helpers that return a reference use
        // EXPECT.
        EXPECT_EQ(error, "");
        return *static_cast<Animation*>(component);
    }
    // The curve rises from 0 at time 0 to 1 at the given length, and its last key gives the clip
    // its end: a length of 2 yields the range 0 to 2. Wrap mode 0 leaves the choice to the
    // component when the state is built.
    AnimationClip& Clip(const char* name, float length, int wrapMode = 0)
    {
        AnimationClip& clip = NewClip(name);
        const AnimationCurveTpl<float> curve = MakeCurve({Key(0.0F, 0.0F), Key(length, 1.0F)});
        clip.SetCurve("", kMeshRenderer, PPtr<MonoScript>(), "m_Enabled", &curve);
        clip.SetWrapMode(wrapMode);
        return clip;
    }
    // An animation with clips Walk (1 s), Run (2 s, looping) and Jump (0.5 s, once).
    Animation& MakeDancer()
    {
        // The clips are listed in the order Walk, Run, Jump, which tests rely on when they index
        // the list or compare state names. No state exists yet when this returns.
        Animation& animation = MakeAnimation();
        for (AnimationClip* clip :
             {&Clip("Walk", 1.0F), &Clip("Run", 2.0F, kWrapLoop), &Clip("Jump", 0.5F, kWrapOnce)})
            animation.AddClip(*clip, clip->GetName());
        return animation;
    }
    // The lookup builds the component's states if there are none, so don't use this where a test
    // needs them unbuilt.
    static AnimationState& State(Animation& animation, const char* name)
    {
        AnimationState* state = animation.GetState(std::string(name));
        EXPECT_NE(state, nullptr) << name;
        return *state;
    }
    // Reads the states as they stand without building them, in the component's own order, so an
    // unbuilt component gives an empty list.
    static std::vector<std::string> Names(const Animation& animation)
    {
        std::vector<std::string> names;
        for (const AnimationState* state : animation.GetAnimationStates())
            names.push_back(state->GetName());
        return names;
    }
    // Takes the absolute time, not a step: calls with 0.25 and then 0.6 move the states by 0.35
    // the second time. Stopped states are skipped, and queued plays are not started here; that
    // takes UpdateQueuedAnimations.
    void Advance(Animation& animation, double now)
    {
        for (AnimationState* state : animation.GetAnimationStates())
            if (state->GetEnabled())
                state->UpdateAnimationState(now, animation);
    }

private:
    std::vector<int> m_Objects;
};

TEST_F(AnimationTest, TheClassAndItsStoredForm)
{
    const Object::RTTI* rtti = Object::ClassIDToRTTI(111);
    ASSERT_NE(rtti, nullptr);
    EXPECT_EQ(rtti->className, "Animation");
    EXPECT_EQ(rtti->base->classID, 8);
    EXPECT_NE(rtti->factory, nullptr);

    Animation& animation = MakeAnimation();
    EXPECT_EQ(animation.GetClassID(), 111);
    EXPECT_TRUE(animation.GetPlayAutomatically());
    EXPECT_FALSE(animation.GetAnimatePhysics());
    EXPECT_EQ(animation.GetWrapMode(), 0);
    EXPECT_EQ(animation.GetCullingType(), 0);
    EXPECT_EQ(animation.GetUserAABB().GetExtent(), Vector3f(0, 0, 0));
    EXPECT_FALSE(animation.GetVisibleBounds());
    EXPECT_EQ(animation.GetClip(), nullptr);
    EXPECT_EQ(animation.GetClipCount(), 0);

    const TypeTree tree = DescribeObject(animation);
    EXPECT_EQ(tree.m_Version, 3);
    std::vector<std::pair<std::string, int>> fields;
    // The flags are masked down to the simple-view bit, so each field pairs with either 0 or that
    // bit and other flags can change without failing the test.
    for (const TypeTree& child : tree.m_Children)
        fields.emplace_back(child.m_FieldName, child.m_MetaFlags & kMetaSimpleView);
    // The comparison covers order as well as names, so moving a field in the stored form fails
    // here too.
    const std::vector<std::pair<std::string, int>> expected = {
        {"m_GameObject", 0},     {"m_Enabled", 0},     {"m_Animation", 2048},
        {"m_Animations", 2048},  {"m_WrapMode", 0},    {"m_PlayAutomatically", 2048},
        {"m_AnimatePhysics", 0}, {"m_CullingType", 0}, {"m_UserAABB", 0}};
    EXPECT_EQ(fields, expected);

    AnimationClip& walk = Clip("Walk", 1.0F);
    animation.AddClip(walk, "Walk");
    animation.SetClip(&walk);
    // Set to the opposite of its default, as is the wrap mode below, so a field lost in writing or
    // reading would show up as the default in the copy.
    animation.SetPlayAutomatically(false);
    animation.SetWrapMode(kWrapPingPong);
    Animation& copy = MakeAnimation("Copy");
    ReadObject(copy, WriteObject(animation));
    EXPECT_EQ(copy.GetClip(), &walk);
    ASSERT_EQ(copy.GetClipCount(), 1);
    // The same instance ID shows that the stored form refers to the clip and does not duplicate
    // it.
    EXPECT_EQ(copy.GetClips()[0].GetInstanceID(), walk.GetInstanceID());
    EXPECT_FALSE(copy.GetPlayAutomatically());
    EXPECT_EQ(copy.GetWrapMode(), kWrapPingPong);

    // Data saved under an old field name is still read if the table lists that name under the pair
    // of class and new name. Dropping an entry would lose the value from such data.
    for (const auto& [newName, oldName] :
         {std::pair<const char*, const char*>{"m_AnimatePhysics", "m_PlayFixedFrameRate"},
          {"m_AnimateOnlyIfVisible", "m_AnimateIfVisible"}})
    {
        const auto found = gAllowNameConversion.find({"Animation", newName});
        ASSERT_NE(found, gAllowNameConversion.end()) << newName;
        EXPECT_EQ(found->second.count(oldName), 1u) << newName;
    }
}

TEST_F(AnimationTest, WakingInPlayModePlaysTheDefaultClip)
{
    // Each row after the first changes exactly one input of the first, so a failing row points to
    // the condition that broke.
    struct Row
    {
        const char* name;
        int mode;
        bool active;
        bool playAutomatically;
        bool defaultListed;
        bool plays;
        int notices;
    } const rows[] = {
        {"loaded", kDidLoadFromDisk, true, true, true, true, 0},
        {"made from code", kInstantiateOrCreateFromCodeAwakeFromLoad, true, true, true, true, 0},
        {"activated", kActivateAwakeFromLoad, true, true, true, true, 0},
        {"told of a change", kDefaultAwakeFromLoad, true, true, true, false, 0},
        {"loaded on a thread", kDidLoadThreaded, true, true, true, false, 0},
        {"inactive", kDidLoadFromDisk, false, true, true, false, 0},
        {"not automatically", kDidLoadFromDisk, true, false, true, false, 0},
        {"default not listed", kDidLoadFromDisk, true, true, false, false, 1},
    };
    for (const Row& row : rows)
    {
        Animation& animation = MakeDancer();
        AnimationClip& idle = Clip("Idle", 1.0F);
        if (row.defaultListed)
            animation.AddClip(idle, "Idle");
        animation.SetClip(&idle);
        animation.SetPlayAutomatically(row.playAutomatically);
        // Walk runs beforehand as a witness: starting the default clip stops it, while a wake that
        // plays nothing leaves it running. That is why Walk is expected to play exactly when Idle
        // does not.
        State(animation, "Walk").SetEnabled(true);
        animation.GetGameObject()->SetIsActiveInternal(row.active);
        // Created after the setup, so the count covers only what AwakeFromLoad logs.
        CallRecorder log;
        animation.AwakeFromLoad(static_cast<AwakeFromLoadMode>(row.mode));
        EXPECT_EQ(animation.IsPlaying("Idle"), row.plays) << row.name;
        EXPECT_EQ(animation.IsPlaying("Walk"), !row.plays) << row.name;
        EXPECT_EQ(log.Count("Default clip could not be found in attached animations list."),
                  row.notices)
            << row.name;
        if (row.plays)
        {
            EXPECT_EQ(State(animation, "Idle").GetWeight(), 1.0F) << row.name;
        }
        animation.GetGameObject()->SetIsActiveInternal(true);
    }

    // Without a default clip nothing plays and nothing is logged.
    Animation& animation = MakeDancer();
    CallRecorder log;
    animation.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_FALSE(animation.Play(Animation::kStopAll));
    EXPECT_TRUE(log.Calls().empty());
}

// The level-load reason is passed straight to the component and must leave Run playing. The normal
// reason goes through the game object, which also takes the component out of the manager until it
// is activated again.
TEST_F(AnimationTest, DeactivatingStopsEveryStateExceptForALevelLoad)
{
    Animation& animation = MakeDancer();
    animation.Play("Run", 0);
    animation.Deactivate(kDeactivateForLevelLoad);
    EXPECT_TRUE(animation.IsPlaying("Run"));
    animation.GetGameObject()->Deactivate(kDeactivateNormal);
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_FALSE(animation.IsAddedToManager());
    animation.GetGameObject()->Activate();
    EXPECT_TRUE(animation.IsAddedToManager());
}

TEST_F(AnimationTest, StatesAreBuiltOnFirstLookupFromTheClipsThatResolve)
{
    Animation& animation = MakeAnimation();
    animation.SetWrapMode(kWrapClampForever);
    AnimationClip& walk = Clip("Walk", 1.0F);
    AnimationClip& run = Clip("Run", 2.0F, kWrapLoop);
    AnimationClip& gone = Clip("Gone", 1.0F);
    // Of the four entries one is empty and one loses its clip below. Both stay in the list, so the
    // count remains 4, but neither gets a state.
    Animation::Animations clips = {PPtr<AnimationClip>(&walk), PPtr<AnimationClip>(),
                                   PPtr<AnimationClip>(&gone), PPtr<AnimationClip>(&run)};
    animation.SetClips(clips);
    // Also takes the clip off the fixture's list, so that TearDown does not destroy it a second
    // time.
    DestroyClip(gone);
    EXPECT_TRUE(animation.GetAnimationStates().empty());
    EXPECT_EQ(animation.GetClipCount(), 4);

    // Names are case-sensitive, so this finds nothing, yet the failed lookup still builds the
    // states.
    EXPECT_EQ(animation.GetState(std::string("walk")), nullptr);
    EXPECT_EQ(Names(animation), (std::vector<std::string>{"Walk", "Run"}));
    // Walk has wrap mode 0 and takes the component's mode when its state is built, while Run keeps
    // the loop set on its clip.
    EXPECT_EQ(State(animation, "Walk").GetWrapMode(), kWrapClampForever);
    EXPECT_EQ(State(animation, "Run").GetWrapMode(), kWrapLoop);
    EXPECT_EQ(animation.GetState(&run), &State(animation, "Run"));
    AnimationState* walkState = &State(animation, "Walk");
    // Looking up a state by pointer is a membership test: it returns the state itself if the
    // component owns it and null otherwise.
    EXPECT_EQ(animation.GetState(walkState), walkState);
    AnimationState stranger;
    EXPECT_EQ(animation.GetState(&stranger), nullptr);
    EXPECT_TRUE(animation.GetDirtyMask() & AnimationState::kRebuildBindings);

    // The component's wrap mode overrides the clips' on every state.
    animation.SetWrapMode(kWrapPingPong);
    EXPECT_EQ(State(animation, "Run").GetWrapMode(), kWrapPingPong);
}

TEST_F(AnimationTest, PlayStopsTheOthersOfItsLayerOrOfAllLayers)
{
    Animation& animation = MakeDancer();
    // A layer of its own shields Jump from plays on layer 0, and only the stop-all mode below
    // reaches it.
    State(animation, "Jump").SetLayer(1);
    animation.Play("Jump", 0);
    animation.Play("Walk", 0);
    EXPECT_TRUE(animation.IsPlaying("Walk"));
    EXPECT_TRUE(animation.IsPlaying("Jump"));
    EXPECT_TRUE(animation.IsPlayingLayer(1));
    EXPECT_EQ(State(animation, "Walk").GetWeight(), 1.0F);

    animation.Play("Run", 0);
    EXPECT_FALSE(animation.IsPlaying("Walk"));
    // Stopping also resets the weight to 0, so a stopped state has no leftover share in a later
    // blend.
    EXPECT_EQ(State(animation, "Walk").GetWeight(), 0.0F);
    EXPECT_TRUE(animation.IsPlaying("Jump"));

    animation.Play("Walk", Animation::kStopAll);
    EXPECT_FALSE(animation.IsPlaying("Jump"));
    EXPECT_FALSE(animation.IsPlayingLayer(1));
    EXPECT_TRUE(animation.IsPlaying("Walk"));
}

TEST_F(AnimationTest, UnknownNamesAndForeignStatesAreReportedAgainstTheComponent)
{
    Animation& animation = MakeDancer();
    AnimationState stranger;
    stranger.Init("Stranger", nullptr, 0.0, 0, false);
    animation.Play("Walk", 0);
    CallRecorder log;
    // Play returns true even for an unknown name; the error appears in the log alone, so callers
    // can't use the result to tell whether the state exists.
    EXPECT_TRUE(animation.Play("Fly", 0));
    animation.CrossFade("Fly", 0.3F, 0);
    animation.Blend("Fly", 1.0F, 0.3F);
    EXPECT_EQ(animation.QueueCrossFade("Fly", 0.3F, 0, 0), nullptr);
    animation.CrossFade(stranger, 0.0F, 0, true);
    animation.Blend(stranger, 1.0F, 0.3F);
    EXPECT_EQ(animation.QueueCrossFade(stranger, 0.3F, 0, 0), nullptr);

    const std::string notFound =
        "The animation state Fly could not be played because it couldn't be found!\nPlease "
        "attach an animation clip with the name 'Fly' or call this function only for existing "
        "animations.";
    const std::string wrongState =
        "The animation state Stranger could not be played because it is not attached to the "
        "animation component!\nYou have to provide an animation state that is attached to the "
        "same animation component.";
    ASSERT_EQ(log.Calls().size(), 7u);
    for (size_t i = 0; i < log.Calls().size(); ++i)
    {
        const LoggedCall& call = log.Calls()[i];
        // The first four calls use an unknown name and the last three a state from elsewhere,
        // hence the split at 4.
        EXPECT_EQ(call.message, i < 4 ? notFound : wrongState) << i;
        EXPECT_EQ(call.file, "Runtime/Animation/Animation");
        EXPECT_EQ(call.mode, kError);
        EXPECT_EQ(call.objectID, animation.GetInstanceID());
    }
    // The cross-fade to a foreign state still stopped the layer; nothing was queued.
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_TRUE(animation.GetQueuedAnimations().empty());
    // Still the three dancer states, so the failed queue calls left no clone behind.
    EXPECT_EQ(animation.GetAnimationStates().size(), 3u);
}

TEST_F(AnimationTest, CrossFadesSwitchAtOnceOrFadeBothWays)
{
    Animation& animation = MakeDancer();
    animation.Play("Walk", 0);
    // A fade this short counts as none: Run gets its full weight at once without the fading flag,
    // and Walk is stopped instead of faded out.
    animation.CrossFade("Run", 0.001F, 0);
    EXPECT_EQ(State(animation, "Run").GetWeight(), 1.0F);
    EXPECT_FALSE(State(animation, "Run").HasFlag(AnimationState::kFading));
    EXPECT_FALSE(animation.IsPlaying("Walk"));
    EXPECT_EQ(State(animation, "Walk").GetWeight(), 0.0F);

    // Puts Walk back at weight 1 and Run at 0, the starting point for the timed fade that follows.
    animation.CrossFade("Walk", 0.0F, 0);
    animation.CrossFade("Run", 0.5F, 0);
    AnimationState& walk = State(animation, "Walk");
    AnimationState& run = State(animation, "Run");
    EXPECT_TRUE(run.GetEnabled());
    EXPECT_EQ(run.GetTargetWeight(), 1.0F);
    // The rate is weight per second: from 0 to 1 in 0.5 s gives 2.
    EXPECT_FLOAT_EQ(run.GetFadeRate(), 2.0F);
    EXPECT_EQ(run.GetFadeOutLength(), 0.5F);
    EXPECT_FALSE(run.HasFlag(AnimationState::kStopWhenFaded));
    EXPECT_EQ(walk.GetTargetWeight(), 0.0F);
    // Only the outgoing state carries this flag; on Run it would be wrong, since that state must
    // go on after its fade.
    EXPECT_TRUE(walk.HasFlag(AnimationState::kStopWhenFaded));
    EXPECT_TRUE(walk.GetEnabled());
    // After 0.25 s at rate 2 the weights have moved by 0.5, so the two states meet halfway and
    // still add up to 1.
    Advance(animation, 0.25);
    EXPECT_FLOAT_EQ(run.GetWeight(), 0.5F);
    EXPECT_FLOAT_EQ(walk.GetWeight(), 0.5F);
    // The fade-out stops Walk once it reaches 0.
    Advance(animation, 0.6);
    EXPECT_FALSE(animation.IsPlaying("Walk"));
    EXPECT_EQ(run.GetWeight(), 1.0F);
    EXPECT_TRUE(animation.IsPlaying("Run"));
}

// Unlike a cross-fade, a blend doesn't fade out the rest of the layer or drop its queued plays.
// Run goes from 0 to 0.5 in 0.25 s, which again is a rate of 2.
TEST_F(AnimationTest, BlendTouchesOnlyItsStateAndLeavesTheQueue)
{
    Animation& animation = MakeDancer();
    animation.Play("Walk", 0);
    animation.Play("Jump", Animation::kQueuedPlay);
    animation.Blend("Run", 0.5F, 0.25F);
    AnimationState& run = State(animation, "Run");
    EXPECT_TRUE(run.GetEnabled());
    EXPECT_EQ(run.GetTargetWeight(), 0.5F);
    EXPECT_FLOAT_EQ(run.GetFadeRate(), 2.0F);
    EXPECT_EQ(run.GetFadeOutLength(), 0.25F);
    EXPECT_TRUE(animation.IsPlaying("Walk"));
    EXPECT_EQ(State(animation, "Walk").GetWeight(), 1.0F);
    EXPECT_EQ(animation.GetQueuedAnimations().size(), 1u);
}

TEST_F(AnimationTest, AQueuedPlayIsACloneThatStartsBeforeTheOthersEnd)
{
    Animation& animation = MakeDancer();
    State(animation, "Jump").SetLayer(2);
    // Gives Jump curves of its own, so the checks below can tell sharing from copying.
    State(animation, "Jump").AllocateCurves(2);
    animation.Play("Walk", 0);
    AnimationState* clone = animation.QueueCrossFade("Jump", 0.25F, Animation::kCompleteOthers, 0);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), "Jump - Queued Clone");
    EXPECT_EQ(clone->GetParentName(), "Jump");
    EXPECT_TRUE(clone->IsClone());
    EXPECT_EQ(clone->GetLayer(), 2);
    EXPECT_EQ(clone->GetCurves(), State(animation, "Jump").GetCurves());
    // The clone borrows its parent's curves and the parent stays their owner; if both owned them,
    // they would be freed twice.
    EXPECT_FALSE(clone->HasFlag(AnimationState::kOwnsCurves));
    EXPECT_TRUE(clone->HasFlag(AnimationState::kAutoCleanup));
    EXPECT_FALSE(clone->GetEnabled());
    EXPECT_EQ(clone->GetWrapMode(), kWrapOnce);
    EXPECT_TRUE(animation.GetDirtyMask() & AnimationState::kResortStates);
    ASSERT_EQ(animation.GetQueuedAnimations().size(), 1u);
    EXPECT_EQ(animation.GetQueuedAnimations()[0].state, clone);
    EXPECT_EQ(animation.GetQueuedAnimations()[0].fadeTime, 0.25F);

    // Nothing plays on layer 2: the queued play starts at the next update.
    bool needsSample = false;
    animation.UpdateQueuedAnimations(needsSample);
    EXPECT_TRUE(needsSample);
    EXPECT_TRUE(clone->GetEnabled());
    // Jump itself was never started: a playing clone counts under its parent's name.
    EXPECT_TRUE(animation.IsPlaying("Jump"));
    EXPECT_TRUE(animation.GetQueuedAnimations().empty());

    // On Walk's layer it waits until Walk is within the fade of its end.
    AnimationState* second = animation.QueueCrossFade("Run", 0.25F, Animation::kCompleteOthers, 0);
    // The update above left this true, so it is cleared to see whether the next one asks for a
    // sample.
    needsSample = false;
    GetTimeManager().SetTime(0.0);
    animation.UpdateQueuedAnimations(needsSample);
    EXPECT_FALSE(needsSample);
    EXPECT_FALSE(second->GetEnabled());
    // Walk lasts 1 s, so 0.2 s remain, which is less than the 0.25 s fade, and the queued play may
    // start. At time 0 a whole second remained and it had to wait.
    State(animation, "Walk").SetTime(0.8F);
    animation.UpdateQueuedAnimations(needsSample);
    EXPECT_TRUE(second->GetEnabled());
    // Walk may still be enabled while it fades out, so either a stopped state or a target weight
    // of 0 is accepted.
    EXPECT_FALSE(animation.IsPlaying("Walk") && State(animation, "Walk").GetTargetWeight() > 0.0F);

    // A looping state holds a queued play of its layer until it stops; queue mode 1 starts at once.
    AnimationState* third = animation.QueueCrossFade("Walk", 0.25F, Animation::kCompleteOthers, 0);
    animation.UpdateQueuedAnimations(needsSample);
    EXPECT_FALSE(third->GetEnabled());
    AnimationState* now = animation.QueueCrossFade("Walk", 0.0F, Animation::kPlayNow, 0);
    EXPECT_TRUE(now->GetEnabled());
    EXPECT_TRUE(animation.GetQueuedAnimations().empty());
    // Starting a play on the layer dropped this waiting clone from the queue. It is flagged rather
    // than freed on the spot, so the pointer can still be read here.
    EXPECT_TRUE(third->HasFlag(AnimationState::kDeleteWhenStopped));
}

TEST_F(AnimationTest, PlayModeOneQueuesAndStopByNameDropsTheQueuedPlay)
{
    Animation& animation = MakeDancer();
    animation.Play("Run", 0);
    EXPECT_TRUE(animation.Play("Jump", Animation::kQueuedPlay));
    ASSERT_EQ(animation.GetQueuedAnimations().size(), 1u);
    AnimationState* clone = animation.GetQueuedAnimations()[0].state;
    EXPECT_EQ(clone->GetName(), "Jump - Queued Clone");

    // The parent's name reaches the clone too, although the clone has a longer name of its own.
    // Run has another name and keeps playing.
    animation.Stop("Jump");
    EXPECT_TRUE(animation.GetQueuedAnimations().empty());
    // The dropped clone is stopped and marked for deletion by the next update, not left over.
    EXPECT_FALSE(clone->GetEnabled());
    EXPECT_TRUE(clone->HasFlag(AnimationState::kDeleteWhenStopped));
    EXPECT_TRUE(animation.IsPlaying("Run"));

    // A clone that already plays stops with its parent's name; Stop() drops every queued play.
    AnimationState* playing = animation.QueueCrossFade("Jump", 0.0F, Animation::kPlayNow, 0);
    EXPECT_TRUE(animation.IsPlaying("Jump"));
    animation.Stop("Jump");
    EXPECT_FALSE(playing->GetEnabled());
    EXPECT_FALSE(animation.IsPlaying("Jump"));
    // Queued plays start only in UpdateQueuedAnimations, so this one waits even though nothing is
    // playing on its layer.
    AnimationState* waiting = animation.QueueCrossFade("Walk", 0.0F, 0, 0);
    animation.Play("Run", 0);
    animation.Stop();
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_TRUE(animation.GetQueuedAnimations().empty());
    EXPECT_TRUE(waiting->HasFlag(AnimationState::kDeleteWhenStopped));
}

TEST_F(AnimationTest, CrossFadingAllLayersClearsEveryQueuedPlay)
{
    Animation& animation = MakeDancer();
    State(animation, "Jump").SetLayer(1);
    animation.Play("Run", 0);
    animation.Play("Jump", 0);
    animation.QueueCrossFade("Jump", 0.0F, 0, 0);
    animation.QueueCrossFade("Walk", 0.0F, 0, 0);
    // With mode 0 only the target's own layer loses its queued plays: Walk's clone on layer 0 goes
    // and Jump's on layer 1 remains, leaving one of two.
    animation.CrossFade("Walk", 0.0F, 0);
    EXPECT_EQ(animation.GetQueuedAnimations().size(), 1u);
    EXPECT_TRUE(animation.IsPlaying("Jump"));
    animation.CrossFade("Walk", 0.2F, Animation::kStopAll);
    EXPECT_TRUE(animation.GetQueuedAnimations().empty());
    // The stop-all mode carries the fade to other layers as well, so Jump fades over 0.2 s and
    // stops at the end of it, not at once.
    EXPECT_EQ(State(animation, "Jump").GetTargetWeight(), 0.0F);
    EXPECT_TRUE(State(animation, "Jump").HasFlag(AnimationState::kStopWhenFaded));
}

TEST_F(AnimationTest, RewindIsPlayingAndTheUnbuiltComponent)
{
    Animation& unbuilt = MakeAnimation();
    unbuilt.AddClip(Clip("Walk", 1.0F), "Walk");
    // Neither rewinding nor asking what plays may build the states; the empty list checked below
    // proves that these calls had no such side effect.
    unbuilt.Rewind("Walk");
    EXPECT_FALSE(unbuilt.IsPlaying());
    EXPECT_FALSE(unbuilt.IsPlaying("Walk"));
    EXPECT_FALSE(unbuilt.IsPlayingLayer(0));
    EXPECT_TRUE(unbuilt.GetAnimationStates().empty());

    Animation& animation = MakeDancer();
    State(animation, "Walk").SetTime(0.5F);
    State(animation, "Run").SetTime(0.7F);
    animation.Rewind("Walk");
    EXPECT_EQ(State(animation, "Walk").GetTime(), 0.0);
    // Compared with the float 0.7F because the time was set from a float; the double 0.7 is a
    // slightly different value and would not match.
    EXPECT_EQ(State(animation, "Run").GetTime(), 0.7F);
    animation.Rewind();
    EXPECT_EQ(State(animation, "Run").GetTime(), 0.0);
    State(animation, "Run").SetTime(0.7F);
    animation.Rewind(State(animation, "Run"));
    EXPECT_EQ(State(animation, "Run").GetTime(), 0.0);
}

TEST_F(AnimationTest, AddClipReusesCopiesCutsAndReplaces)
{
    Animation& animation = MakeAnimation();
    AnimationClip& walk = Clip("Walk", 2.0F, kWrapLoop);
    // At 10 frames per second the cut from frame 5 to 10 below lasts 0.5 s, and the copy is
    // shifted to start at 0.
    walk.SetSampleRate(10.0F);
    animation.AddClip(walk, "Walk");
    // Added under its own name the clip is listed as it is; a different name or a frame range
    // makes a copy.
    EXPECT_EQ(animation.GetClips()[0], PPtr<AnimationClip>(&walk));
    EXPECT_TRUE(animation.GetAnimationStates().empty());

    // With states built, a named copy gets a state of its own.
    EXPECT_EQ(State(animation, "Walk").GetClip(), &walk);
    animation.AddClip(walk, "Stroll");
    AnimationClip* stroll = animation.GetClips()[1];
    ASSERT_NE(stroll, nullptr);
    EXPECT_NE(stroll, &walk);
    EXPECT_STREQ(stroll->GetName(), "Stroll");
    EXPECT_EQ(stroll->GetRange(), walk.GetRange());
    EXPECT_EQ(State(animation, "Stroll").GetClip(), stroll);
    EXPECT_EQ(State(animation, "Stroll").GetWrapMode(), kWrapLoop);

    // A cut copy covers its frames only.
    animation.AddClip(walk, "Step", 5, 10, false);
    AnimationClip* step = animation.GetClips()[2];
    EXPECT_EQ(step->GetRange(), std::make_pair(0.0F, 0.5F));
    EXPECT_EQ(State(animation, "Step").GetRange(), std::make_pair(0.0F, 0.5F));

    // Adding under a listed name replaces the entry and rebuilds its state.
    AnimationClip& run = Clip("Run", 1.0F);
    animation.AddClip(run, "Stroll");
    EXPECT_EQ(animation.GetClipCount(), 3);
    AnimationClip* replaced = animation.GetClips()[1];
    EXPECT_STREQ(replaced->GetName(), "Stroll");
    EXPECT_EQ(replaced->GetRange(), std::make_pair(0.0F, 1.0F));
    // The replaced entry keeps its place in the clip list, at index 1, but its rebuilt state goes
    // to the end, so the two orders differ from here on.
    EXPECT_EQ(Names(animation), (std::vector<std::string>{"Walk", "Step", "Stroll"}));
    EXPECT_NE(animation.GetState(std::string("Stroll")), nullptr);
    EXPECT_EQ(State(animation, "Stroll").GetClip(), replaced);
    // Copies made by AddClip are not on the fixture's list, so the test destroys them itself. The
    // replaced Stroll copy is among them, since dropping it from the list did not destroy it.
    for (AnimationClip* copy : {stroll, step, replaced})
        DestroySingleObject(copy);
}

TEST_F(AnimationTest, RemoveClipTakesTheEntriesAndTheirStates)
{
    Animation& animation = MakeDancer();
    AnimationClip* walk = animation.GetClips()[0];
    // Adding the same clip under its listed name again replaces the entry, so the count stays at
    // 3.
    animation.AddClip(*walk, "Walk");
    EXPECT_EQ(animation.GetClipCount(), 3);
    animation.Play("Walk", 0);
    // Removing a clip takes its state along even while it plays, but the clip itself lives on and
    // is passed in again below.
    animation.RemoveClip(*walk);
    EXPECT_EQ(animation.GetClipCount(), 2);
    EXPECT_EQ(Names(animation), (std::vector<std::string>{"Run", "Jump"}));
    EXPECT_FALSE(animation.IsPlaying());

    animation.RemoveClip("Jump");
    EXPECT_EQ(Names(animation), (std::vector<std::string>{"Run"}));
    // A name or clip that is not listed changes nothing.
    animation.RemoveClip("Jump");
    animation.RemoveClip(*walk);
    EXPECT_EQ(animation.GetClipCount(), 1);

    animation.SetClip(animation.GetClips()[0]);
    EXPECT_STREQ(animation.GetClip()->GetName(), "Run");
    // Without a name, Play starts the default clip, found through its state among the listed
    // clips.
    EXPECT_TRUE(animation.Play(0));
    EXPECT_TRUE(animation.IsPlaying("Run"));
}
} // namespace
