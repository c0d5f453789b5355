/*
 * Tests a renderer that records where its object has been and draws the path as a ribbon. A test
 * moves the object, sets the game time and updates the renderers; that update records a point if
 * the object has moved far enough, drops expired points and settles whether the trail belongs in
 * the scene. The first group of tests needs no device and looks at settings, stored bytes, points,
 * scene membership and self-destruction. The drawing group reads pixels back, counts draw calls
 * and checks the bounds that a draw leaves behind.
 */
#include "Runtime/Filters/Misc/TrailRenderer.h"

#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Filters/Misc/RibbonTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Runtime/GLCallCounter.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace
{
const ColorRGBA32 kTrailRendererBlack(0, 0, 0, 255);
const ColorRGBA32 kTrailRendererRed(255, 0, 0, 255);
const ColorRGBA32 kTrailRendererBlue(0, 0, 255, 255);
const ColorRGBA32 kWhite(255, 255, 255, 255);

// Trails whose frames the test runs: the game time is set, then the renderers are updated.
template <class Base>
class TrailTest : public Base
{
protected:
    TrailRenderer& MakeTrail(const std::string& name = "trail")
    {
        // MakeRenderer is a member template of a base that depends on Base, so the compiler needs
        // both this-> and the template keyword to parse the call.
        return this->template MakeRenderer<TrailRenderer>(name);
    }
    static void Frame(double time)
    {
        // The time has to be set before the update, which stamps new points with it and measures
        // the age of old ones against it.
        GetTimeManager().SetTime(time);
        Renderer::UpdateAllRenderers();
    }
    // Moves the object without an update, so no point is recorded until the next frame.
    static void MoveTo(TrailRenderer& trail, const Vector3f& position)
    {
        RibbonSceneTest::TransformOf(trail).SetPosition(position);
    }
    // Records a point at each position, one frame a second from the time given.
    static void Record(TrailRenderer& trail, const std::vector<Vector3f>& positions,
                       double time = 0.0)
    {
        // Three positions from time 100 run frames at 100, 101 and 102. A position too near to the
        // last point adds none but still takes its second.
        for (const Vector3f& position : positions)
        {
            MoveTo(trail, position);
            Frame(time);
            time += 1.0;
        }
    }
    static bool Exists(int instanceID) { return Object::IDToPointer(instanceID) != nullptr; }
};

using TrailRendererTest = TrailTest<RibbonSceneTest>;
using TrailRendererDrawTest = TrailTest<RibbonDrawTest>;

std::vector<Vector3f> Points(const TrailRenderer& trail)
{
    return std::vector<Vector3f>(trail.GetPoints().begin(), trail.GetPoints().end());
}

// --- settings and stored form ----------------------------------------------------------------

TEST_F(TrailRendererTest, AResetTrailHasItsDefaultsAndNoPoints)
{
    // Produced alone, without a game object, to see the state before a trail is set up in the
    // usual way. The fixture does not list it, so the test destroys it itself.
    TrailRenderer& constructed = *static_cast<TrailRenderer*>(
        Object::Produce(ClassID(TrailRenderer), 0, kMemBaseObject, kCreateOnMainThread));
    EXPECT_FALSE(constructed.GetVisible());
    EXPECT_EQ(constructed.GetRendererType(), kRendererTrail);
    DestroySingleObject(&constructed);

    TrailRenderer& trail = MakeTrail();
    EXPECT_EQ(trail.GetTime(), 5.0F);
    EXPECT_EQ(trail.GetMinVertexDistance(), 0.1F);
    EXPECT_EQ(trail.GetStartWidth(), 1.0F);
    EXPECT_EQ(trail.GetEndWidth(), 1.0F);
    EXPECT_FALSE(trail.GetAutodestruct());
    for (int key = 0; key < 4; ++key)
        EXPECT_EQ(trail.GetColors()[key], kWhite) << key;
    // The last key belongs to the tail and is transparent white, while the other four are opaque.
    EXPECT_EQ(trail.GetColors()[4], ColorRGBA32(255, 255, 255, 0));
    EXPECT_TRUE(trail.GetPoints().empty());
    EXPECT_FALSE(trail.GetVisible());
    // Queued although it has no points yet, so the very first frame can record one.
    EXPECT_TRUE(trail.IsQueuedForUpdate());
}

TEST_F(TrailRendererTest, TheStoredFormFollowsTheRendererPartWithoutThePoints)
{
    TrailRenderer& trail = MakeTrail();
    trail.SetTime(2.5F);
    trail.SetStartWidth(0.5F);
    trail.SetEndWidth(3.0F);
    trail.SetMinVertexDistance(0.25F);
    for (int key = 0; key < 5; ++key)
        trail.GetColors()[key] = ColorRGBA32(static_cast<uint8_t>(key), 0, 0, 255);
    trail.SetAutodestruct(true);
    // Two points are recorded before writing, so that they would show in the bytes if they were
    // part of the stored form.
    Record(trail, {Vector3f(0.0F, 0.0F, 0.0F), Vector3f(1.0F, 0.0F, 0.0F)});

    // The expected end of the record, in stored order: three floats, five packed colours, the
    // minimum distance and one byte for the flag, which makes 12 + 20 + 4 + 1 = 37 bytes.
    ByteBuilder own;
    own.Float(2.5F).Float(0.5F).Float(3.0F);
    for (int key = 0; key < 5; ++key)
        own.Int32(
            static_cast<int32_t>(ColorRGBA32(static_cast<uint8_t>(key), 0, 0, 255).GetUInt32()));
    own.Float(0.25F).UInt8(1);
    const dynamic_array<unsigned char> bytes = WriteObject(trail, kTransferCloning);
    const dynamic_array<unsigned char> tail = own.Array();
    // Checked first, because with fewer bytes the subtraction from the end below would reach
    // before the start of the array.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - tail.size()));

    TrailRenderer& loaded = MakeTrail("loaded");
    // The count read must equal the whole record, so nothing is left over.
    EXPECT_EQ(ReadObject(loaded, bytes, kTransferCloning), bytes.size());
    EXPECT_EQ(loaded.GetTime(), 2.5F);
    EXPECT_EQ(loaded.GetEndWidth(), 3.0F);
    EXPECT_EQ(loaded.GetColors()[4], ColorRGBA32(4, 0, 0, 255));
    EXPECT_TRUE(loaded.GetAutodestruct());
    EXPECT_TRUE(loaded.GetPoints().empty());

    const TypeTree tree = DescribeObject(trail);
    std::vector<std::string> names;
    for (const auto& field : ChildNames(tree))
        names.push_back(field.first);
    // Guards the step back of six names from the end.
    ASSERT_GE(names.size(), 6U);
    EXPECT_EQ(std::vector<std::string>(names.end() - 6, names.end()),
              (std::vector<std::string>{"m_Time", "m_StartWidth", "m_EndWidth", "m_Colors",
                                        "m_MinVertexDistance", "m_Autodestruct"}));
    // The colours are third from the end, before the minimum distance and the flag: with ten names
    // they would have index 7.
    const TypeTree& colors = Child(tree, names.size() - 3);
    EXPECT_EQ(colors.m_TypeName, "Gradient");
    ASSERT_EQ(colors.m_Children.size(), 5U);
    for (int key = 0; key < 5; ++key)
        EXPECT_EQ(Child(colors, key).m_FieldName, "m_Color[" + std::to_string(key) + "]");

    // A record with the flag off turns autodestruct off.
    loaded.SetAutodestruct(false);
    // The receiving trail still has its flag on, so a read that could only switch it on would fail
    // here.
    ReadObject(trail, WriteObject(loaded, kTransferCloning), kTransferCloning);
    EXPECT_FALSE(trail.GetAutodestruct());
}

// --- recording and expiring points -----------------------------------------------------------

TEST_F(TrailRendererTest, AnObjectThatDoesNotMoveRecordsOnePointAndStaysOutOfTheScene)
{
    TrailRenderer& trail = MakeTrail();
    MoveTo(trail, Vector3f(1.0F, 2.0F, 3.0F));
    // The last frame is 3 seconds after the first, well within the default lifetime of 5, so the
    // single point is not the result of others expiring.
    for (double time : {0.0, 1.0, 2.0, 3.0})
        Frame(time);
    EXPECT_EQ(Points(trail), (std::vector<Vector3f>{Vector3f(1.0F, 2.0F, 3.0F)}));
    EXPECT_FALSE(trail.IsInScene());
    // It queues itself again for every frame.
    EXPECT_TRUE(trail.IsQueuedForUpdate());
}

TEST_F(TrailRendererTest, APointIsRecordedOnlyFartherThanTheMinimumDistance)
{
    struct Case
    {
        const char* name;
        float move;
        size_t points;
    };
    // The trail keeps its default minimum of 0.1 and starts at the origin, so the length of the
    // move is the distance compared. Equal values must count as too near.
    const Case cases[] = {
        {"exactly the minimum distance adds nothing", 0.1F, 1},
        {"a little more adds a point", 0.11F, 2},
        {"less adds nothing", 0.05F, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Trails of earlier cases live on until TearDown and are updated too, so each case makes
        // and reads its own.
        TrailRenderer& trail = MakeTrail(c.name);
        Record(trail, {Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, c.move, 0.0F)});
        EXPECT_EQ(trail.GetPoints().size(), c.points);
    }
}

TEST_F(TrailRendererTest, PointsAreKeptNewestFirstAndExpireAfterTheirTime)
{
    TrailRenderer& trail = MakeTrail();
    Record(trail, {Vector3f(0.0F, 0.0F, 0.0F), Vector3f(1.0F, 0.0F, 0.0F)}, 10.0);
    EXPECT_EQ(Points(trail),
              (std::vector<Vector3f>{Vector3f(1.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F)}));
    // Times run parallel to the points, newest first: the frames were at 10 and 11.
    EXPECT_EQ(std::vector<float>(trail.GetTimes().begin(), trail.GetTimes().end()),
              (std::vector<float>{11.0F, 10.0F}));

    // The point of time 10 lives for 5 seconds: still there at 15, gone at the first update
    // after it.
    Frame(15.0);
    EXPECT_EQ(trail.GetPoints().size(), 2U);
    Frame(15.25);
    EXPECT_EQ(Points(trail), (std::vector<Vector3f>{Vector3f(1.0F, 0.0F, 0.0F)}));
    // The remaining point, of time 11, is now 5.5 seconds old. The object still stands on it, and
    // the update that drops it records no replacement, so the list ends up empty.
    Frame(16.5);
    EXPECT_TRUE(trail.GetPoints().empty());
    EXPECT_TRUE(trail.GetTimes().empty());

    // A lifetime of 0 keeps a point for the frame it was recorded in only.
    trail.SetTime(0.0F);
    Record(trail, {Vector3f(5.0F, 0.0F, 0.0F)}, 20.0);
    EXPECT_EQ(trail.GetPoints().size(), 1U);
    // The age of 0.5 is greater than the lifetime of 0, whereas at time 20 the age of 0 was not.
    Frame(20.5);
    EXPECT_TRUE(trail.GetPoints().empty());
}

TEST_F(TrailRendererTest, ATrailIsInTheSceneOnlyWithMoreThanTwoPoints)
{
    TrailRenderer& trail = MakeTrail();
    Record(trail, {Vector3f(0.0F, 0.0F, 0.0F), Vector3f(1.0F, 0.0F, 0.0F)});
    // A trail with enough points joins one update after it got them, so this extra frame shows
    // that two points are not enough even then.
    Frame(2.0);
    EXPECT_FALSE(trail.IsInScene());
    Record(trail, {Vector3f(2.0F, 0.0F, 0.0F)}, 3.0);
    EXPECT_TRUE(trail.GetVisible());
    // The next frame's update puts it into the scene.
    Frame(3.5);
    EXPECT_TRUE(trail.IsInScene());
    // Needs the scene handle that the trail got in the frame before.
    SeeInCull(trail);
    EXPECT_TRUE(trail.IsVisibleInScene());

    // The first point expires: back to two, the trail leaves the scene.
    Frame(5.5);
    // The point of time 0 is 5.5 seconds old and gone; those of 1 and 3 are 4.5 and 2.5 seconds
    // old and stay.
    EXPECT_EQ(trail.GetPoints().size(), 2U);
    // Leaving takes effect in the same update that drops the point, while joining took one more.
    EXPECT_FALSE(trail.IsInScene());
    EXPECT_FALSE(trail.GetVisible());
}

TEST_F(TrailRendererTest, AutodestructDestroysTheObjectOnceATrailLongerThanTwoPointsShrinks)
{
    struct Case
    {
        const char* name;
        bool autodestruct;
        int points;
        bool destroyed;
    };
    // The first two cases show that the flag alone is not enough: a trail is armed by having had
    // more than two points, so a short one that runs empty survives.
    const Case cases[] = {
        {"had three points, back to two", true, 3, true},
        {"never more than two points", true, 2, false},
        {"autodestruct off", false, 3, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TrailRenderer& trail = MakeTrail(c.name);
        // The ID is kept because the object may be gone by the time of the check, when a pointer
        // or reference could no longer be used.
        const int gameObject = trail.GetGameObject()->GetInstanceID();
        trail.SetAutodestruct(c.autodestruct);
        std::vector<Vector3f> positions;
        for (int i = 0; i < c.points; ++i)
            positions.push_back(Vector3f(static_cast<float>(i), 0.0F, 0.0F));
        Record(trail, positions, 100.0);
        // Turning it on again keeps an armed trail armed.
        trail.SetAutodestruct(c.autodestruct);
        // Runs the delayed calls while the points are still alive, to show that arming a trail
        // does not destroy anything yet.
        GetDelayedCallManager().Update(DelayedCallManager::kCallAfterUpdate);
        ASSERT_TRUE(Exists(gameObject));

        // Every point expires.
        Frame(100.0 + c.points - 1 + 5.5);
        // Destruction can wait among the delayed calls, so these are run before the object is
        // looked up.
        GetDelayedCallManager().Update(DelayedCallManager::kCallAfterUpdate);
        EXPECT_EQ(Exists(gameObject), !c.destroyed);
    }
}

// --- drawing and bounds ----------------------------------------------------------------------

TEST_F(TrailRendererDrawTest, TheRibbonStartsAtTheObjectAndFadesThroughTheKeys)
{
    TrailRenderer& trail = MakeTrail();
    // Keys run from the object to the tail: red up to the middle key, then blue.
    const ColorRGBA32 keys[5] = {kTrailRendererRed, kTrailRendererRed, kTrailRendererRed,
                                 kTrailRendererBlue, kTrailRendererBlue};
    for (int key = 0; key < 5; ++key)
        trail.GetColors()[key] = keys[key];
    trail.SetStartWidth(1.0F);
    trail.SetEndWidth(0.25F);
    Record(trail,
           {Vector3f(-1.5F, 0.0F, 0.0F), Vector3f(-0.5F, 0.0F, 0.0F), Vector3f(0.5F, 0.0F, 0.0F)});
    // Moved on since the last recorded point, without a frame.
    MoveTo(trail, Vector3f(1.5F, 0.0F, 0.0F));
    // Created just before the draw, so that calls made during set-up are not counted.
    GLCallCounter calls;
    Draw(trail);
    EXPECT_EQ(calls.Count("glDrawArrays"), 1) << calls.Summary();

    // The last recorded point is at 0.5, so red at 1.3 shows that the ribbon reaches to the
    // object's present position at 1.5.
    EXPECT_TRUE(PixelNear(Pixel(PixelX(1.3F), PixelY(0.0F)), kTrailRendererRed, 0));
    // Wide at the object, narrow at the tail.
    EXPECT_TRUE(PixelNear(Pixel(PixelX(1.3F), PixelY(0.4F)), kTrailRendererRed, 0));
    EXPECT_TRUE(PixelNear(Pixel(PixelX(-1.4F), PixelY(0.4F)), kTrailRendererBlack, 0));
    // With red at the point -0.5 and blue at the tail -1.5, the place -1.4 is nine tenths of the
    // way: about 25 of red and 230 of blue, within the tolerance of 12.
    EXPECT_TRUE(PixelNear(Pixel(PixelX(-1.4F), PixelY(0.0F)), ColorRGBA32(23, 0, 232, 255), 12));
    // Nothing is drawn ahead of the object at 1.5.
    EXPECT_TRUE(PixelNear(Pixel(PixelX(1.7F), PixelY(0.0F)), kTrailRendererBlack, 0));
}

TEST_F(TrailRendererDrawTest, TheDrawnRibbonGivesTheBoundsWidenedByTheLargerWidth)
{
    TrailRenderer& trail = MakeTrail();
    trail.SetStartWidth(1.0F);
    trail.SetEndWidth(3.0F);
    Record(trail,
           {Vector3f(0.0F, 0.0F, 0.0F), Vector3f(1.0F, 0.0F, 0.0F), Vector3f(2.0F, 0.0F, 0.0F)});
    Draw(trail);
    EXPECT_TRUE(VectorNear(trail.GetTrailBounds().GetCenter(), Vector3f(1.0F, 0.0F, 0.0F)));
    // The points span x from 0 to 2, an extent of 1 around the centre 1. The whole larger width, 3
    // and not its half, is added on each axis: (1 + 3, 0 + 3, 0 + 3).
    EXPECT_TRUE(VectorNear(trail.GetTrailBounds().GetExtent(), Vector3f(4.0F, 3.0F, 3.0F)));

    // The world bounds are the trail's; the local ones are taken back through the object.
    Frame(3.0);
    AABB world;
    trail.GetWorldAABB(world);
    EXPECT_TRUE(VectorNear(world.GetCenter(), Vector3f(1.0F, 0.0F, 0.0F)));
    EXPECT_TRUE(VectorNear(world.GetExtent(), Vector3f(4.0F, 3.0F, 3.0F)));
    // The object stands at (2, 0, 0) without rotation or scale, so the world centre 1 becomes 1 -
    // 2 = -1 in its own space.
    EXPECT_TRUE(
        VectorNear(trail.GetTransformInfo().localAABB.GetCenter(), Vector3f(-1.0F, 0.0F, 0.0F)));
    // The third point came at time 2, so the update at time 3 is the one that puts the trail into
    // the scene.
    ASSERT_TRUE(trail.IsInScene());
    EXPECT_TRUE(VectorNear(GetTestScene().GetRendererAABB(trail.GetSceneHandle()).GetCenter(),
                           Vector3f(1.0F, 0.0F, 0.0F)));
}

TEST_F(TrailRendererDrawTest, TheCamerasRenderDrawsATrailFromTheFrameAfterItsThirdPoint)
{
    TrailRenderer& trail = MakeTrail();
    // Equal keys keep the colour the same along the whole trail; the default last key has an alpha
    // of 0 and would fail the exact comparison near the tail.
    for (int key = 0; key < 5; ++key)
        trail.GetColors()[key] = kWhite;
    // The render loop takes the material from the renderer, unlike Draw, which applies the
    // fixture's material itself.
    trail.SetMaterial(&GetMaterial(), 0);
    struct Step
    {
        float x;
        int draws;
    };
    // Each frame records a point and then renders; the trail has content from its third point
    // on and joins the scene with the next frame's update.
    const Step steps[] = {{-1.0F, 0}, {0.0F, 0}, {1.0F, 0}, {1.0F, 1}};
    double time = 0.0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.x);
        MoveTo(trail, Vector3f(step.x, 0.0F, 0.0F));
        // Only the time is set here, because RenderCamera updates the renderers itself. Calling
        // Frame would add a second update to each step, and the trail would already be drawn in
        // the third.
        GetTimeManager().SetTime(time);
        time += 1.0;
        GLCallCounter calls;
        RenderCamera();
        EXPECT_EQ(calls.Count("glDrawArrays"), step.draws) << calls.Summary();
    }
    // The trail runs from -1 to 1, so 0.5 is on it and -1.5 lies beyond its tail.
    EXPECT_TRUE(PixelNear(Pixel(PixelX(0.5F), PixelY(0.0F)), kWhite, 0));
    EXPECT_TRUE(PixelNear(Pixel(PixelX(-1.5F), PixelY(0.0F)), kTrailRendererBlack, 0));
}

TEST_F(TrailRendererDrawTest, ATrailOfOnePointDrawsNothing)
{
    TrailRenderer& trail = MakeTrail();
    Record(trail, {Vector3f(0.0F, 0.0F, 0.0F)});
    GLCallCounter calls;
    // Draw bypasses the scene, which would not hold so short a trail, so the renderer itself has
    // to turn down a single point.
    Draw(trail);
    EXPECT_EQ(calls.Count("glDrawArrays"), 0) << calls.Summary();
}
} // namespace
