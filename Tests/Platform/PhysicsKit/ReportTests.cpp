/*
 * Steps small scenes and checks which contact and trigger reports arrive, in what order and with
 * what data. The fixture hands one recorder to the scene for both kinds of report; it turns them
 * into short texts in two lists and keeps the latest contact pair with its own copy of the stream.
 * A test places actors, runs some steps, then reads the lists, through Runs where the number of
 * repeated reports doesn't matter. Tests that loop over cases share one scene and one recorder, so
 * they clear the list they read at the start of a case and release their actors at its end.
 */
#include "Tests/Platform/PhysicsKit/KitTestSupport.h"

#include <string>
#include <vector>

using namespace physicskit;

namespace
{
// Pairs given only these flags stay silent while the touch lasts, so a single landing leaves
// exactly one entry in the list.
const uint32_t kStartAndEnd = kPairNotifyOnStartTouch | kPairNotifyOnEndTouch;
const uint32_t kEveryEvent = kStartAndEnd | kPairNotifyOnTouch;

// Every report as text, with the first report of each kind kept whole.
class RecordingReports : public ContactReport, public TriggerReport
{
public:
    // One call can carry several events. They are written in the fixed order start, end, touch,
    // each with a trailing space, so a first touch in group 2 reads "start touch ". The expected
    // texts must keep that space.
    void OnContactNotify(const ContactPair& pair, uint32_t events) override
    {
        std::string text;
        if (events & kPairNotifyOnStartTouch)
            text += "start ";
        if (events & kPairNotifyOnEndTouch)
            text += "end ";
        if (events & kPairNotifyOnTouch)
            text += "touch ";
        contacts.push_back(text);
        // A later start overwrites this one, so it holds the most recent start. Its stream pointer
        // is not redirected to a copy as that of lastPair is; read only the values held in the
        // pair itself.
        if (events & kPairNotifyOnStartTouch)
            startPair = pair;
        lastPair = pair;
        // The stream is copied and the pointer turned to the copy, so the tests can read lastPair
        // after the step without depending on how long the kit keeps its own stream.
        lastStream = *pair.stream;
        lastPair.stream = &lastStream;
    }

    void OnTrigger(Shape& trigger, Shape& other, uint32_t status) override
    {
        // The status is compared as a whole value, not as a mask: one call stands for one status,
        // and a value other than enter or leave reads as "stay".
        const char* what = status == kShapeTriggerOnEnter   ? "enter"
                           : status == kShapeTriggerOnLeave ? "leave"
                                                            : "stay";
        // T and O show only that the shape in that place carries user data, not which tag it is.
        // "enter TO" therefore means both shapes came with their tags, and a "?" marks one
        // without.
        triggers.push_back(std::string(what) + (trigger.GetUserData() != nullptr ? " T" : " ?") +
                           (other.GetUserData() != nullptr ? "O" : "?"));
    }

    std::vector<std::string> contacts;
    std::vector<std::string> triggers;
    ContactPair startPair;
    ContactPair lastPair;
    ContactStream lastStream;
};

// Only the addresses of these two are used, as user data that is not null; their values are never
// read.
int gTriggerTag;
int gOtherTag;
} // namespace

// Gives every test a scene in which the actor groups 0 to 2 ask for different contact events, with
// the recorder already listening. The flags of a pair are the union of what its two groups ask
// for, so against a ground in group 0 the group of the box alone decides: 0 with 0 gives nothing,
// 0 with 2 gives every event.
class PhysicsKitReports : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // Group 0 reports nothing, group 1 start and end, group 2 touching too.
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                scene->SetActorGroupPairFlags(a, b, Flags(a) | Flags(b));
        scene->SetContactReport(&reports);
        scene->SetTriggerReport(&reports);
    }

    static uint32_t Flags(int group)
    {
        return group == 0 ? 0u : group == 1 ? kStartAndEnd : kEveryEvent;
    }

    // A box of half size 1, so at a height of 5 it spans y = 4 to 6. The flags choose the statuses
    // that are reported, and the actor is static unless asked otherwise.
    Actor* Trigger(const Vec3& position, uint32_t flags, bool dynamic = false)
    {
        ShapeDescription shape;
        shape.halfExtents = Vec3{1.0f, 1.0f, 1.0f};
        shape.flags = flags;
        shape.userData = &gTriggerTag;
        ActorDescription actor;
        actor.dynamic = dynamic;
        actor.pose.position = position;
        actor.shapes = &shape;
        actor.shapeCount = 1;
        return scene->CreateActor(actor);
    }

    Actor* Ball(const Vec3& position)
    {
        Actor* ball = AddSphere(position, 0.25f);
        ball->GetShape(0)->SetUserData(&gOtherTag);
        return ball;
    }

    // The distinct reports in order, each repeated run counted once.
    static std::vector<std::string> Runs(const std::vector<std::string>& all)
    {
        // A text is compared only with the last one kept, so one that comes back later counts
        // again: "start ", "touch ", "touch ", "end " gives three runs, and "a", "b", "a" stays
        // three.
        std::vector<std::string> runs;
        for (const std::string& each : all)
            if (runs.empty() || runs.back() != each)
                runs.push_back(each);
        return runs;
    }

    RecordingReports reports;
};

TEST_F(PhysicsKitReports, TheActorGroupsChooseWhichContactEventsABoxLandingAndLiftedReports)
{
    struct Case
    {
        int group;
        std::vector<std::string> runs;
    };
    // In group 2 the first report carries start and touch together, the steps after it touch
    // alone, and the last one end without touch.
    const Case cases[] = {
        {0, {}},
        {1, {"start ", "end "}},
        {2, {"start touch ", "touch ", "end "}},
    };
    for (const Case& c : cases)
    {
        reports.contacts.clear();
        Actor* ground = AddGround();
        // The box starts with its bottom 0.1 above the ground, so the touch begins during the run
        // and not at creation.
        Actor* box = AddBox(Vec3{0.0f, 0.6f, 0.0f}, Vec3{0.5f, 0.5f, 0.5f});
        box->SetGroup(c.group);
        Run(30);
        // Setting the position lifts the box clear at once; the steps after it let the scene
        // notice that the touch is over.
        box->SetGlobalPosition(Vec3{0.0f, 5.0f, 0.0f});
        Run(2);
        EXPECT_EQ(Runs(reports.contacts), c.runs) << "group " << c.group;
        scene->ReleaseActor(*box);
        scene->ReleaseActor(*ground);
    }
}

TEST_F(PhysicsKitReports, TheStreamHoldsTheShapesPatchesAndPointsOfTheTouchAndTheImpulses)
{
    Actor* ground = AddGround(0, 0);
    Actor* box = AddBox(Vec3{0.0f, 0.6f, 0.0f}, Vec3{0.5f, 0.5f, 0.5f});
    // Group 2 also reports lasting touches, so after the run the last pair and stream describe the
    // box at rest rather than its landing.
    box->SetGroup(2);
    Run(30);
    ASSERT_EQ(reports.contacts.back(), "touch ");
    const ContactPair& pair = reports.lastPair;
    // The test does not assume which actor comes first in the pair. Everything that depends on the
    // order, such as shapes, normal, impulse and velocities, is picked or signed by this flag.
    const bool boxFirst = pair.actors[0] == box;
    ASSERT_EQ(pair.actors[boxFirst ? 1 : 0], ground);
    const ContactStream& stream = reports.lastStream;
    ASSERT_EQ(stream.shapePairs.size(), 1u);
    EXPECT_EQ(stream.shapePairs[0].shapes[boxFirst ? 0 : 1], box->GetShape(0));
    EXPECT_EQ(stream.shapePairs[0].shapes[boxFirst ? 1 : 0], ground->GetShape(0));
    EXPECT_EQ(stream.shapePairs[0].flags, 0u);
    ASSERT_EQ(stream.shapePairs[0].patchCount, 1);
    // The normal points from the second actor towards the first.
    EXPECT_NEAR(stream.patches[0].normal.y, boxFirst ? 1.0f : -1.0f, 1e-3f);
    // With a single patch, its point count has to cover the whole point list.
    EXPECT_EQ(static_cast<size_t>(stream.patches[0].pointCount), stream.points.size());
    // A box lying flat needs at least three points to be held without tipping.
    EXPECT_GE(stream.points.size(), 3u);
    for (const ContactStreamPoint& point : stream.points)
    {
        EXPECT_NEAR(point.position.y, 0.0f, 0.02f);
        EXPECT_LE(std::fabs(point.position.x), 0.51f);
    }
    // At rest the ground carries the weight: an impulse of m g over the step, pushing the box up.
    EXPECT_NEAR(pair.sumNormalForce.y * (boxFirst ? 1.0f : -1.0f), -kGravity * kStep, 0.05f);
    EXPECT_NEAR(Length(pair.sumFrictionForce), 0.0f, 0.01f);
    // The velocities are those the actors met with: the box landed at about 1.4 m/s.
    const int boxSide = boxFirst ? 0 : 1;
    // Falling 0.1 m gives sqrt(2 * 9.81 * 0.1), about 1.4 m/s downwards. The bound of -1 leaves
    // room for the step in which the touch is found.
    EXPECT_LT(reports.startPair.linearVelocities[boxSide].y, -1.0f);
    EXPECT_EQ(Length(reports.startPair.linearVelocities[1 - boxSide]), 0.0f);
    EXPECT_NEAR(Length(pair.linearVelocities[boxSide]), 0.0f, 0.05f);
}

TEST_F(PhysicsKitReports, AReleasedShapeEndsItsTouchMarkedGoneAndAReleasedActorEndsNothing)
{
    AddGround();
    Actor* box = AddBox(Vec3{0.0f, 0.6f, 0.0f}, Vec3{0.5f, 0.5f, 0.5f});
    box->SetGroup(1);
    Run(30);
    ASSERT_EQ(reports.contacts, std::vector<std::string>{"start "});
    // Noted before the shape goes, since the checks below need to know which place in the pair was
    // the box's.
    const bool boxFirst = reports.lastPair.actors[0] == box;
    // Only the shape goes and the actor stays, so the pair still has two actors to report the end
    // for. The report comes with the next step.
    box->ReleaseShape(*box->GetShape(0));
    Run(1);
    ASSERT_EQ(reports.contacts.back(), "end ");
    const ContactStream& stream = reports.lastStream;
    ASSERT_EQ(stream.shapePairs.size(), 1u);
    // The flag names the place whose shape is gone; that place holds null while the other still
    // names the ground's shape. A receiver has to look at the flags before it uses the shapes.
    EXPECT_EQ(stream.shapePairs[0].flags,
              boxFirst ? uint32_t(kContactFirstShapeGone) : uint32_t(kContactSecondShapeGone));
    EXPECT_EQ(stream.shapePairs[0].shapes[boxFirst ? 0 : 1], nullptr);
    EXPECT_NE(stream.shapePairs[0].shapes[boxFirst ? 1 : 0], nullptr);
    EXPECT_FALSE(stream.points.empty()) << "the last points are still delivered";

    reports.contacts.clear();
    // Stands 3 to the side, clear of where the first box was, so its start is the only report
    // expected.
    Actor* second = AddBox(Vec3{3.0f, 0.6f, 0.0f}, Vec3{0.5f, 0.5f, 0.5f});
    second->SetGroup(1);
    Run(30);
    ASSERT_EQ(reports.contacts, std::vector<std::string>{"start "});
    scene->ReleaseActor(*second);
    Run(2);
    // The list is not cleared after the release, so the single start still standing there alone
    // shows that no end followed.
    EXPECT_EQ(reports.contacts, std::vector<std::string>{"start "});
}

TEST_F(PhysicsKitReports, AStepOfNoTimeReportsNothing)
{
    AddGround();
    // The box touches the ground exactly and lies inside the trigger, which spans y = -0.5 to 1.5,
    // so both kinds of report would have a cause if time passed.
    Actor* box = AddBox(Vec3{0.0f, 0.5f, 0.0f}, Vec3{0.5f, 0.5f, 0.5f});
    box->SetGroup(2);
    Trigger(Vec3{0.0f, 0.5f, 0.0f}, kShapeTriggerFlags);
    scene->Simulate(0.0f);
    scene->FetchResults(true);
    EXPECT_TRUE(reports.contacts.empty());
    EXPECT_TRUE(reports.triggers.empty());
}

TEST_F(PhysicsKitReports, ABallFallingThroughATriggerEntersStaysAndLeavesAsTheFlagsAsk)
{
    struct Case
    {
        const char* name;
        uint32_t flags;
        std::vector<std::string> runs;
    };
    const Case cases[] = {
        {"every status", kShapeTriggerFlags, {"enter TO", "stay TO", "leave TO"}},
        {"enter only", kShapeTriggerOnEnter, {"enter TO"}},
        {"leave only", kShapeTriggerOnLeave, {"leave TO"}},
    };
    for (const Case& c : cases)
    {
        reports.triggers.clear();
        Actor* trigger = Trigger(Vec3{0.0f, 5.0f, 0.0f}, c.flags);
        Actor* ball = Ball(Vec3{0.0f, 7.0f, 0.0f});
        // Free fall for 1.5 s covers about 11 m, from 7 to roughly -4, and no ground is added
        // here. The ball has left the trigger's underside at y = 4 well before the end.
        RunSeconds(1.5f);
        EXPECT_LT(ball->GetGlobalPose().position.y, 3.0f) << "a trigger never pushes: " << c.name;
        EXPECT_EQ(Runs(reports.triggers), c.runs) << c.name;
        scene->ReleaseActor(*ball);
        scene->ReleaseActor(*trigger);
    }
}

TEST_F(PhysicsKitReports, OverlapsNeedADynamicActorASolidOtherAndTheFilter)
{
    struct Case
    {
        const char* name;
        bool dynamicTrigger;
        bool otherIsTrigger;
        bool otherDynamic;
        bool groupsCollide;
        bool reported;
    };
    const Case cases[] = {
        {"static trigger, dynamic ball", false, false, true, true, true},
        {"dynamic trigger, static box", true, false, false, true, true},
        {"two static actors", false, false, false, true, false},
        {"trigger against trigger", false, true, true, true, false},
        {"groups that do not collide", false, false, true, false, false},
    };
    for (const Case& c : cases)
    {
        reports.triggers.clear();
        // The other shape is put in group 3 while the trigger keeps the default group, so
        // switching the pair (0, 3) relies on that default being 0.
        scene->SetGroupCollisionFlag(0, 3, c.groupsCollide);
        Actor* trigger = Trigger(Vec3{0.0f, 5.0f, 0.0f}, kShapeTriggerFlags, c.dynamicTrigger);
        // Without gravity the dynamic actors stay where they overlap, so only the property named
        // by the case decides the outcome.
        if (c.dynamicTrigger)
            trigger->RaiseBodyFlag(kBodyDisableGravity);
        ShapeDescription shape;
        shape.group = 3;
        shape.flags = c.otherIsTrigger ? kShapeTriggerFlags : 0u;
        shape.userData = &gOtherTag;
        ActorDescription other;
        other.dynamic = c.otherDynamic;
        // Half a unit off the trigger's centre and well inside it: when nothing is reported,
        // distance is not the reason.
        other.pose.position = Vec3{0.5f, 5.0f, 0.0f};
        other.shapes = &shape;
        other.shapeCount = 1;
        Actor* otherActor = scene->CreateActor(other);
        if (c.otherDynamic)
            otherActor->RaiseBodyFlag(kBodyDisableGravity);
        Run(2);
        EXPECT_EQ(!reports.triggers.empty(), c.reported) << c.name;
        scene->ReleaseActor(*otherActor);
        scene->ReleaseActor(*trigger);
    }
    // The last case leaves the two groups not colliding, so the pair is switched back on.
    scene->SetGroupCollisionFlag(0, 3, true);
}

TEST_F(PhysicsKitReports, AReleasedShapeLeavesATriggerWithoutAReport)
{
    Trigger(Vec3{0.0f, 5.0f, 0.0f}, kShapeTriggerFlags);
    Actor* ball = Ball(Vec3{0.0f, 5.0f, 0.0f});
    // The ball is created inside the trigger and has to stay there; if it fell out, a leave of its
    // own would spoil the check.
    ball->RaiseBodyFlag(kBodyDisableGravity);
    Run(3);
    ASSERT_EQ(Runs(reports.triggers), (std::vector<std::string>{"enter TO", "stay TO"}));
    reports.triggers.clear();
    // A contact ends with a report when its shape is released, but a trigger stays silent: whoever
    // counts enters and leaves must account for a released shape separately.
    ball->ReleaseShape(*ball->GetShape(0));
    Run(2);
    EXPECT_TRUE(reports.triggers.empty());
}
