/*
 * Builds height fields from generated samples, puts them on a static actor and compares rays,
 * overlaps and resting bodies with heights worked out separately from the samples. The fixture
 * makes one bumpy field before each test; a test may reload it, change a block or attach it to a
 * shape. Rows run along world x and columns along world z from a shared origin, and the ray helper
 * and the expected height both rely on this. The SDK holds the field, and shapes that use it keep
 * it from being released.
 */
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Tests/Platform/PhysicsKit/KitTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace physicskit;

namespace
{
// Stored heights are integers: 1000 stands for 10 units. With the two scales below, row 1, column
// 1 lies at x = 12, z = 23 in the world.
const float kHeightScale = 0.01f;
const float kRowScale = 2.0f;
const float kColumnScale = 3.0f;
// Away from zero on each axis, so that mixing up local and world coordinates shows in the results.
const Vec3 kOrigin{10.0f, -5.0f, 20.0f};

// Samples of a field of rows x columns from a rule of the sample, material 3 with the flag.
std::vector<HeightFieldSample> Samples(uint32_t rows, uint32_t columns,
                                       const std::function<int(uint32_t, uint32_t)>& rule)
{
    // Row by row, with the sample at (r, c) at index r * columns + c. The cast makes the
    // multiplication happen in size_t rather than in 32 bits.
    std::vector<HeightFieldSample> samples(size_t(rows) * columns);
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c)
            samples[size_t(r) * columns + c] = HeightFieldSample{
                int16_t(rule(r, c)), uint8_t(3 | kHeightFieldTessellationFlag), 3};
    return samples;
}

// Gives heights from -300 to 1690 in steps of 10. At (1, 1) the sum is 128, so the height is 980,
// or 9.8 units once scaled.
int Bumpy(uint32_t r, uint32_t c)
{
    return int((r * 37 + c * 91) % 200) * 10 - 300;
}

// A 9 x 7 bumpy field on a static actor at kOrigin.
class HeightFieldTest : public KitTest
{
protected:
    // The base set-up runs first because the SDK is used right after it. If the field cannot be
    // created, the fatal failure keeps the test body from running.
    void SetUp() override
    {
        KitTest::SetUp();
        m_Samples = Samples(9, 7, Bumpy);
        field = sdk->CreateHeightField(Description(9, 7, m_Samples));
        ASSERT_NE(field, nullptr);
    }

    // The description points into the vector it is given, so that vector has to live until the
    // description has been used.
    static HeightFieldDescription Description(uint32_t rows, uint32_t columns,
                                              const std::vector<HeightFieldSample>& samples)
    {
        HeightFieldDescription description;
        description.rows = rows;
        description.columns = columns;
        description.samples = samples.data();
        description.convexEdgeThreshold = 4.0f;
        return description;
    }
    ShapeDescription FieldShape() const
    {
        ShapeDescription shape;
        shape.kind = kShapeHeightField;
        shape.heightField = field;
        shape.heightScale = kHeightScale;
        shape.rowScale = kRowScale;
        shape.columnScale = kColumnScale;
        shape.meshFlags = kMeshSmoothSphereCollisions;
        return shape;
    }
    // Returns whatever CreateActor gives, null included, because one test expects a dynamic actor
    // with a field to be refused.
    Actor* AddField(const ShapeDescription& shape, bool dynamic = false)
    {
        ActorDescription actor;
        actor.pose.position = kOrigin;
        actor.dynamic = dynamic;
        actor.shapes = &shape;
        actor.shapeCount = 1;
        return scene->CreateActor(actor);
    }
    // The height over the field's origin at the place, each cell split from (r, c) to
    // (r + 1, c + 1).
    float Expected(float row, float column) const
    {
        // The last row and column have no cell after them, so a place on the far edge counts as
        // the end of the last cell: row 8 of 9 gives r = 7 and fr = 1.
        const int r = std::min(int(row), int(field->GetRows()) - 2);
        const int c = std::min(int(column), int(field->GetColumns()) - 2);
        const float fr = row - r, fc = column - c;
        auto h = [&](int dr, int dc) { return float(field->GetSample(r + dr, c + dc).height); };
        // Each half of the cell is a plane, walked first along one side and then along the other.
        // At (0.75, 0.25) the corners -300, 70 and 980 give -300 + 0.75 * 370 + 0.25 * 910 = 205,
        // or 2.05 units.
        const float raw = fr >= fc ? h(0, 0) + fr * (h(1, 0) - h(0, 0)) + fc * (h(1, 1) - h(1, 0))
                                   : h(0, 0) + fc * (h(0, 1) - h(0, 0)) + fr * (h(1, 1) - h(0, 1));
        return raw * kHeightScale;
    }
    bool RayDown(float row, float column, RaycastHit* hit) const
    {
        // Starts at y = 100, above the highest bump, which reaches about 12 in the world.
        const Vec3 from{kOrigin.x + row * kRowScale, 100.0f, kOrigin.z + column * kColumnScale};
        return scene->RaycastClosestShape(from, Vec3{0, -1, 0}, kAllShapes, hit, 0xFFFFFFFF,
                                          1000.0f) != nullptr;
    }

    std::vector<HeightFieldSample> m_Samples;
    HeightField* field = nullptr;
};

TEST_F(HeightFieldTest, VerticalRaysHitTheHeightOfTheCellsTriangles)
{
    ASSERT_NE(AddField(FieldShape()), nullptr);
    struct Case
    {
        float row, column;
        // Two triangles per cell and 6 cells per row of 7 columns: 2 * (r * 6 + c), plus 1 where
        // the column fraction is the larger. The place (2.2, 4.9) gives 2 * 16 + 1 = 33; a place
        // on the diagonal takes the even one.
        uint32_t triangle;
    };
    // Corners, both halves of a cell, its diagonal and just inside the far edges.
    const Case cases[] = {
        {0.0f, 0.0f, 0},
        {0.75f, 0.25f, 0},
        {0.25f, 0.75f, 1},
        {3.5f, 2.5f, 2 * (3 * 6 + 2)},
        {2.2f, 4.9f, 2 * (2 * 6 + 4) + 1},
        {7.999f, 3.0f, 2 * (7 * 6 + 3)},
        {4.0f, 5.999f, 2 * (4 * 6 + 5) + 1},
        {7.999f, 5.999f, 2 * (7 * 6 + 5)},
        {7.9f, 0.1f, 2 * 7 * 6},
    };
    for (const Case& test : cases)
    {
        RaycastHit hit;
        // After a miss the hit holds nothing to compare, so the case is recorded as failed and the
        // others still run.
        if (!RayDown(test.row, test.column, &hit))
        {
            ADD_FAILURE() << test.row << " " << test.column;
            continue;
        }
        EXPECT_NEAR(hit.point.y, kOrigin.y + Expected(test.row, test.column), 1e-3f)
            << test.row << " " << test.column;
        EXPECT_EQ(hit.faceIndex, test.triangle) << test.row << " " << test.column;
        EXPECT_GT(hit.normal.y, 0.0f);
    }
    // Beside the field a ray misses it.
    RaycastHit hit;
    // Half a cell before the first row, and below half a cell past column 6, the last one.
    EXPECT_FALSE(RayDown(-0.5f, 3.0f, &hit));
    EXPECT_FALSE(RayDown(3.0f, 6.5f, &hit));
}

TEST_F(HeightFieldTest, SampleZeroAtHeightZeroLiesOnTheShapesOrigin)
{
    // The other samples are 50 units up. A shape centred on its height range would be 25 off, and
    // one centred on its extents would miss the corner sideways, so this catches a lost offset.
    const std::vector<HeightFieldSample> raised =
        Samples(4, 4, [](uint32_t r, uint32_t c) { return r + c == 0 ? 0 : 5000; });
    // Reloaded before a shape uses the field, so the shape is built from the new samples.
    ASSERT_TRUE(field->LoadFromDescription(Description(4, 4, raised)));
    ASSERT_NE(AddField(FieldShape()), nullptr);
    RaycastHit hit;
    ASSERT_TRUE(RayDown(0.0f, 0.0f, &hit));
    EXPECT_NEAR(hit.point.x, kOrigin.x, 1e-4f);
    EXPECT_NEAR(hit.point.y, kOrigin.y, 1e-3f);
    ASSERT_TRUE(RayDown(2.0f, 2.0f, &hit));
    EXPECT_NEAR(hit.point.y, kOrigin.y + 50.0f, 1e-3f);
}

TEST_F(HeightFieldTest, SlantedRaysAndVolumesMeetTheField)
{
    ASSERT_NE(AddField(FieldShape()), nullptr);
    const Vec3 target{kOrigin.x + 4.4f * kRowScale, kOrigin.y + Expected(4.4f, 3.3f),
                      kOrigin.z + 3.3f * kColumnScale};
    const Vec3 from{target.x - 20.0f, target.y + 30.0f, target.z + 10.0f};
    const Vec3 along = target - from;
    const float length = Length(along);
    // The direction is scaled to unit length, which makes the hit distance comparable with the
    // length of the way to the target.
    const Vec3 direction{along.x / length, along.y / length, along.z / length};
    RaycastHit hit;
    ASSERT_NE(scene->RaycastClosestShape(from, direction, kAllShapes, &hit, 0xFFFFFFFF, 1000.0f),
              nullptr);
    // The slanted ray may meet a bump before its target, never pass below it.
    EXPECT_LE(hit.distance, length + 1e-2f);
    // A sphere centred on the surface has to overlap it, and the same sphere one unit higher must
    // be clear of it.
    EXPECT_TRUE(scene->CheckOverlapSphere(target, 0.2f, kAllShapes, 0xFFFFFFFF));
    const Vec3 above{target.x, target.y + 1.0f, target.z};
    EXPECT_FALSE(scene->CheckOverlapSphere(above, 0.2f, kAllShapes, 0xFFFFFFFF));
}

TEST_F(HeightFieldTest, ADroppedBodyComesToRestOnTheField)
{
    // Rises 0.1 over the 2 units of a row and 0.05 over the 3 units of a column, gentle enough for
    // the ball to stay on the field while it settles.
    const std::vector<HeightFieldSample> gentle =
        Samples(9, 7, [](uint32_t r, uint32_t c) { return int(r * 10 + c * 5); });
    ASSERT_TRUE(field->LoadFromDescription(Description(9, 7, gentle)));
    ASSERT_NE(AddField(FieldShape()), nullptr);
    const float row = 4.5f, column = 2.5f;
    const float ground = kOrigin.y + Expected(row, column);
    Actor* ball = AddSphere(
        Vec3{kOrigin.x + row * kRowScale, ground + 3.0f, kOrigin.z + column * kColumnScale}, 0.25f);
    ASSERT_NE(ball, nullptr);
    RunSeconds(4.0f);
    const Vec3 rest = ball->GetGlobalPose().position;
    // It may roll down the gentle slope, yet stands on the field, not in or under it.
    const float underneath =
        kOrigin.y + Expected((rest.x - kOrigin.x) / kRowScale, (rest.z - kOrigin.z) / kColumnScale);
    EXPECT_GT(rest.y, underneath);
    // The radius of 0.25 plus a small margin for the slope and the contact.
    EXPECT_LT(rest.y, underneath + 0.3f);
}

TEST_F(HeightFieldTest, ContactsTakeTheSamplesMaterial)
{
    Material* bouncy = AddMaterial(0.5f, 0.5f, 1.0f, kCombineMaximum);
    std::vector<HeightFieldSample> flat = Samples(9, 7, [](uint32_t, uint32_t) { return 0; });
    // The material index shares its byte with the tessellation flag, so the flag has to be set
    // again when the index is replaced.
    for (HeightFieldSample& sample : flat)
        sample.materialIndex0 = uint8_t(bouncy->GetIndex() | kHeightFieldTessellationFlag);
    ASSERT_TRUE(field->LoadFromDescription(Description(9, 7, flat)));
    ShapeDescription shape = FieldShape();
    // The shape's own material is not the one contacts use.
    shape.materialIndex = 0;
    Actor* ground = AddField(shape);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->GetShape(0)->GetContactMaterialIndex(), bouncy->GetIndex());
    // Above row 4, column 3, the middle of the field, and 3 units up.
    Actor* ball = AddSphere(Vec3{kOrigin.x + 8.0f, kOrigin.y + 3.0f, kOrigin.z + 9.0f}, 0.25f);
    float highest = -1e9f;
    bool landed = false;
    for (int i = 0; i < 100; ++i)
    {
        Run(1);
        const float y = ball->GetGlobalPose().position.y;
        // Stays true after the first touch. Heights count only from then on, otherwise the drop
        // height of 3 would pass for a bounce.
        landed = landed || y < kOrigin.y + 0.5f;
        if (landed)
            highest = std::max(highest, y);
    }
    // It bounces back up well above where it touched.
    EXPECT_TRUE(landed);
    EXPECT_GT(highest, kOrigin.y + 1.5f);
}

TEST_F(HeightFieldTest, ReloadsAndBlocksChangeTheShapesInPlace)
{
    Actor* actor = AddField(FieldShape());
    ASSERT_NE(actor, nullptr);
    Shape* shape = actor->GetShape(0);
    EXPECT_EQ(field->GetReferenceCount(), 1);

    // More rows and fewer columns than before. Row 15 did not exist in the old field, so the ray
    // below can only hit if the shape took on the new size.
    const std::vector<HeightFieldSample> flat =
        Samples(17, 5, [](uint32_t, uint32_t) { return 1000; });
    ASSERT_TRUE(field->LoadFromDescription(Description(17, 5, flat)));
    EXPECT_EQ(actor->GetShape(0), shape);
    RaycastHit hit;
    ASSERT_TRUE(RayDown(15.0f, 1.0f, &hit));
    EXPECT_NEAR(hit.point.y, kOrigin.y + 10.0f, 1e-3f);

    // A 2 x 3 block at row 10, column 1, passed with a padded row stride.
    const HeightFieldSample raised{3000, 0x81, 1};
    // Two rows of four samples, of which three are used and the fourth is padding.
    std::vector<HeightFieldSample> block(8, raised);
    ASSERT_TRUE(field->UpdateBlock(10, 1, 2, 3, block.data(), 4 * sizeof(HeightFieldSample)));
    EXPECT_EQ(field->GetSample(11, 3).height, 3000);
    // Column 4 would have changed if the padding had been written, and row 12 if a row too many
    // had been.
    EXPECT_EQ(field->GetSample(11, 4).height, 1000);
    EXPECT_EQ(field->GetSample(12, 1).height, 1000);
    ASSERT_TRUE(RayDown(10.5f, 2.0f, &hit));
    EXPECT_NEAR(hit.point.y, kOrigin.y + 30.0f, 1e-3f);
    EXPECT_EQ(field->GetHighest(), 3000);

    // Outside the field: refused, nothing written.
    sink.Clear();
    // Rows 16 and 17 are asked for but 16 is the last, and below columns 4 and 5 where 4 is the
    // last. Each block begins inside the field, so the check of sample (16, 0) shows that not even
    // the part that fits is written.
    EXPECT_FALSE(field->UpdateBlock(16, 0, 2, 1, block.data(), sizeof(HeightFieldSample)));
    EXPECT_FALSE(field->UpdateBlock(0, 4, 1, 2, block.data(), 2 * sizeof(HeightFieldSample)));
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "outside"));
    EXPECT_EQ(field->GetSample(16, 0).height, 1000);

    // A field in use is not released.
    sdk->ReleaseHeightField(*field);
    // The actor's shape still uses the field, so the release had no effect. It works below, once
    // the actor is gone.
    EXPECT_EQ(sdk->GetHeightFieldCount(), 1);
    scene->ReleaseActor(*actor);
    EXPECT_EQ(field->GetReferenceCount(), 0);
    sdk->ReleaseHeightField(*field);
    EXPECT_EQ(sdk->GetHeightFieldCount(), 0);
}

TEST_F(HeightFieldTest, BadDescriptionsAreRefused)
{
    const std::vector<HeightFieldSample> four = Samples(2, 2, Bumpy);
    // The four samples are enough for the size given, so it is the single row that is refused.
    HeightFieldDescription narrow = Description(1, 4, four);
    HeightFieldDescription none = Description(2, 2, four);
    none.samples = nullptr;
    HeightFieldDescription tight = Description(2, 2, four);
    // Smaller than one sample, which holds a 16-bit height and two bytes.
    tight.sampleStride = 2;
    for (const HeightFieldDescription& description : {narrow, none, tight})
    {
        sink.Clear();
        EXPECT_EQ(sdk->CreateHeightField(description), nullptr);
        EXPECT_TRUE(sink.HasError(kErrorInvalidParameter));
        // A refused reload must leave the field as it was, which the row count after the loop
        // confirms.
        EXPECT_FALSE(field->LoadFromDescription(description));
    }
    EXPECT_EQ(field->GetRows(), 9U);
    EXPECT_EQ(sdk->GetHeightFieldCount(), 1);

    // This is 2 to the power of -23. It is above zero and still refused, for the height scale as
    // well as for the row scale.
    const float tiny = 1.0f / 8388608.0f;
    struct Case
    {
        float heightScale, rowScale, columnScale;
    };
    for (const Case& scales :
         {Case{tiny, 1, 1}, Case{0, 1, 1}, Case{1, tiny, 1}, Case{1, 1, -2}, Case{1, 1, NAN}})
    {
        ShapeDescription shape = FieldShape();
        shape.heightScale = scales.heightScale;
        shape.rowScale = scales.rowScale;
        shape.columnScale = scales.columnScale;
        EXPECT_FALSE(shape.IsValid()) << scales.heightScale << " " << scales.rowScale;
    }
    ShapeDescription missing = FieldShape();
    missing.heightField = nullptr;
    EXPECT_FALSE(missing.IsValid());
    // A falling terrain would be a field on a body: refused.
    sink.Clear();
    EXPECT_EQ(AddField(FieldShape(), true), nullptr);
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter));
    Actor* body = AddSphere(Vec3{0, 50, 0}, 1.0f);
    // A field is refused on a body that already exists, too. The count of 0 below shows that
    // neither attempt kept a reference to it.
    EXPECT_EQ(body->CreateShape(FieldShape()), nullptr);
    EXPECT_EQ(field->GetReferenceCount(), 0);
}

TEST_F(HeightFieldTest, AStaticActorTakesAFieldShapeLater)
{
    Actor* ground = AddGround();
    Shape* shape = ground->CreateShape(FieldShape());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetKind(), kShapeHeightField);
    EXPECT_EQ(shape->GetHeightField(), field);
    // RayDown and Expected both measure from kOrigin, so the shape is moved there. At (5.5, 5.5)
    // the field is at y = 2.4, above the flat ground, so the ray meets the field first.
    shape->SetGlobalPose(Pose{kOrigin, Quat{}});
    RaycastHit hit;
    ASSERT_TRUE(RayDown(5.5f, 5.5f, &hit));
    EXPECT_NEAR(hit.point.y, kOrigin.y + Expected(5.5f, 5.5f), 1e-3f);
}
} // namespace
