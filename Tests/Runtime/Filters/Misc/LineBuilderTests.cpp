/*
 * Checks the builder that turns a list of points into a ribbon: two strip vertices per point, in
 * camera space, with colour and texture coordinates. Point i owns vertices 2i and 2i + 1, and the
 * distance between them is the ribbon's width there. A test places the camera and sets widths,
 * colours or a gradient in the shared parameters, then calls Build, which fills in the outputs and
 * reads the camera's matrix at that moment. The last test calls the extrusion function directly,
 * with points already in camera space.
 */
#include "Runtime/Filters/Misc/LineBuilder.h"

#include "Runtime/Math/Quaternionf.h"
#include "Tests/Runtime/Filters/Misc/RibbonTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
const ColorRGBA32 kRed(255, 0, 0, 255);
const ColorRGBA32 kBlue(0, 0, 255, 255);

// Builds the ribbon of the points as the test's camera sees it.
class LineBuilderTest : public RibbonSceneTest
{
protected:
    std::vector<StripVertex> Build(const std::vector<Vector3f>& points)
    {
        // The builder writes through a raw pointer, so the buffer must hold two vertices per point
        // before the call. The pointer is set anew on each call because each result has its own
        // buffer. The bounds are not reset here.
        std::vector<StripVertex> vertices(points.size() * 2);
        params.outVertices = vertices.data();
        params.outAABB = &bounds;
        params.cameraTransform = GetCamera().GetWorldToCameraMatrix();
        Build3DLine(params, points.data(), static_cast<int>(points.size()));
        return vertices;
    }
    static float Width(const std::vector<StripVertex>& vertices, int point)
    {
        return Magnitude(vertices[point * 2 + 1].vert - vertices[point * 2].vert);
    }

    LineParameters params;
    MinMaxAABB bounds;
};

std::string Describe(const ColorRGBA32& c)
{
    // Turning the channels into numbers makes a failed comparison readable, since single bytes
    // would print as characters.
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " +
           std::to_string(c.a);
}

TEST_F(LineBuilderTest, TwoPointsSeenFromTheSideMakeAUnitWideStripFacingTheCamera)
{
    // On the x axis, looking back at the origin.
    PlaceCamera(Vector3f(5.0F, 0.0F, 0.0F),
                AxisAngleToQuaternion(Vector3f(0.0F, 1.0F, 0.0F), -kPI / 2.0F));
    params.m_StartColor = params.m_EndColor = ColorRGBA32(255, 255, 255, 255);
    const std::vector<StripVertex> vertices =
        Build({Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 1.0F)});

    // Camera space: the points lie 5 units ahead (-z), the second one unit to the right.
    const Vector3f expected[4] = {Vector3f(0.0F, -0.5F, -5.0F), Vector3f(0.0F, 0.5F, -5.0F),
                                  Vector3f(1.0F, -0.5F, -5.0F), Vector3f(1.0F, 0.5F, -5.0F)};
    // The first coordinate runs along the line, from 0 at the first point to 1 at the last. The
    // second is 1 on the first vertex of a pair and 0 on the other.
    const Vector2f uvs[4] = {Vector2f(0.0F, 1.0F), Vector2f(0.0F, 0.0F), Vector2f(1.0F, 1.0F),
                             Vector2f(1.0F, 0.0F)};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(VectorNear(vertices[i].vert, expected[i]));
        EXPECT_EQ(vertices[i].uv, uvs[i]);
        EXPECT_EQ(vertices[i].color, ColorRGBA32(255, 255, 255, 255));
    }
    EXPECT_NEAR(Width(vertices, 0), 1.0F, 1e-5F);
    EXPECT_NEAR(Width(vertices, 1), 1.0F, 1e-5F);
    // The box grows by the world-space points.
    EXPECT_EQ(bounds.GetMin(), Vector3f(0.0F, 0.0F, 0.0F));
    // The box stays flat in y although the strip reaches half a unit to each side: the width is
    // not added to it.
    EXPECT_EQ(bounds.GetMax(), Vector3f(0.0F, 0.0F, 1.0F));
}

TEST_F(LineBuilderTest, WidthsRunFromTheStartWidthToTheEndWidthByPointIndex)
{
    PlaceCamera(Vector3f(0.0F, 0.0F, -10.0F));
    // The middle point lies 0.5 of 3 units along, a sixth of the length. Going from width 2 to 0
    // it still gets 1.0, half way by index; by length it would be about 1.67.
    const std::vector<Vector3f> line = {Vector3f(-2.0F, 0.0F, 0.0F), Vector3f(-1.5F, 0.0F, 0.0F),
                                        Vector3f(1.0F, 0.0F, 0.0F)};
    struct Case
    {
        const char* name;
        float startWidth;
        float endWidth;
        float widths[3];
    };
    const Case cases[] = {
        // Spaced by index, not by length: the middle point is not the middle of the line.
        {"narrowing to nothing: the last pair coincides", 2.0F, 0.0F, {2.0F, 1.0F, 0.0F}},
        {"widening", 0.5F, 1.5F, {0.5F, 1.0F, 1.5F}},
        {"zero widths are drawn as zero", 0.0F, 0.0F, {0.0F, 0.0F, 0.0F}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        params.startWidth = c.startWidth;
        params.endWidth = c.endWidth;
        const std::vector<StripVertex> vertices = Build(line);
        for (int point = 0; point < 3; ++point)
            EXPECT_NEAR(Width(vertices, point), c.widths[point], 1e-5F) << point;
        // Seen from straight ahead, the ribbon of a horizontal line spreads vertically.
        EXPECT_NEAR(vertices[0].vert.x, vertices[1].vert.x, 1e-5F);
    }
}

TEST_F(LineBuilderTest, ColoursBlendFromTheStartColourToTheEndColour)
{
    PlaceCamera(Vector3f(0.0F, 0.0F, -10.0F));
    params.m_StartColor = kRed;
    params.m_EndColor = ColorRGBA32(0, 0, 255, 0);
    const std::vector<StripVertex> vertices =
        Build({Vector3f(0.0F, 0.0F, 0.0F), Vector3f(1.0F, 0.0F, 0.0F), Vector3f(2.0F, 0.0F, 0.0F),
               Vector3f(3.0F, 0.0F, 0.0F), Vector3f(4.0F, 0.0F, 0.0F)});
    // Point 1 of 0 to 4 is a quarter of the way: red 255 * 0.75 = 191.25 gives 191 and blue 255 *
    // 0.25 = 63.75 gives 64, so channels round to nearest. Alpha fades along with them.
    const ColorRGBA32 expected[5] = {kRed, ColorRGBA32(191, 0, 64, 191),
                                     ColorRGBA32(128, 0, 128, 128), ColorRGBA32(64, 0, 191, 64),
                                     ColorRGBA32(0, 0, 255, 0)};
    for (int point = 0; point < 5; ++point)
    {
        SCOPED_TRACE(point);
        EXPECT_EQ(Describe(vertices[point * 2].color), Describe(expected[point]));
        EXPECT_EQ(vertices[point * 2 + 1].color, vertices[point * 2].color);
        EXPECT_EQ(vertices[point * 2].uv, Vector2f(point / 4.0F, 1.0F));
    }
}

TEST_F(LineBuilderTest, AGradientIsReadInFixedPointAndNeverReachesItsLastKey)
{
    PlaceCamera(Vector3f(0.0F, 0.0F, -10.0F));
    GradientDeprecated<5> gradient;
    // Just the last key is not zero, so the final colour shows how far the blend gets towards it.
    // With 65536 steps per key, 262143 is one step short of key 4, and 255 * 255 / 256 is 254.004,
    // hence 254.
    const ColorRGBA32 keys[5] = {ColorRGBA32(0, 0, 0, 0), ColorRGBA32(0, 0, 0, 0),
                                 ColorRGBA32(0, 0, 0, 0), ColorRGBA32(0, 0, 0, 0),
                                 ColorRGBA32(255, 255, 255, 255)};
    for (int key = 0; key < 5; ++key)
        gradient[key] = keys[key];
    // The parameters keep a pointer to this local, so the gradient must live until Build has
    // returned.
    params.gradient = &gradient;
    // The start and end colours are not used.
    params.m_StartColor = params.m_EndColor = kBlue;

    const std::vector<StripVertex> vertices =
        Build({Vector3f(0.0F, 0.0F, 0.0F), Vector3f(1.0F, 0.0F, 0.0F)});
    EXPECT_EQ(Describe(vertices[0].color), Describe(keys[0]));
    // t = 1 is 262143: key 3, fraction 255, so 255/256 of the way to key 4.
    EXPECT_EQ(Describe(vertices[2].color), Describe(ColorRGBA32(254, 254, 254, 254)));
}

TEST_F(LineBuilderTest, ASegmentSeenEndOnHasNoExtrusion)
{
    // The camera looks along the line.
    PlaceCamera(Vector3f(0.0F, 0.0F, -10.0F));
    const std::vector<StripVertex> vertices =
        Build({Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 1.0F), Vector3f(1.0F, 0.0F, 1.0F)});
    // Both vertices fall on the point itself, 10 units ahead of the camera, because the first
    // segment has no direction across the view.
    EXPECT_TRUE(VectorNear(vertices[0].vert, Vector3f(0.0F, 0.0F, -10.0F)));
    EXPECT_EQ(vertices[0].vert, vertices[1].vert);
    // Scaling a zero-length direction to the ribbon's width could divide by zero, which would show
    // up here as an infinity or NaN.
    for (const StripVertex& vertex : vertices)
        EXPECT_TRUE(std::isfinite(vertex.vert.x) && std::isfinite(vertex.vert.y));
    // The second point takes the direction of the next segment, the last one keeps it.
    EXPECT_NEAR(Width(vertices, 1), 1.0F, 1e-5F);
    EXPECT_NEAR(Width(vertices, 2), 1.0F, 1e-5F);
}

TEST(LineBuilder, TheExtrusionIsPerpendicularToTheLineAndTheViewingRay)
{
    struct Case
    {
        const char* name;
        Vector3f point;
        Vector3f delta;
        float halfWidth;
        Vector2f extrusion;
    };
    // The expected vector points along the x and y of the cross product of point and delta, scaled
    // to the half width. For the vertical line (0, 0, -5) x (0, 2, 0) is (10, 0, 0), which becomes
    // (1, 0); the length of the segment does not matter. In the last two cases the product is
    // zero, and the result must be zero instead of a division by that length.
    const Case cases[] = {
        {"a horizontal line ahead", Vector3f(0.0F, 0.0F, -5.0F), Vector3f(-1.0F, 0.0F, 0.0F), 0.5F,
         Vector2f(0.0F, 0.5F)},
        {"a vertical line ahead", Vector3f(0.0F, 0.0F, -5.0F), Vector3f(0.0F, 2.0F, 0.0F), 1.0F,
         Vector2f(1.0F, 0.0F)},
        {"along the viewing ray", Vector3f(0.0F, 0.0F, -5.0F), Vector3f(0.0F, 0.0F, 3.0F), 1.0F,
         Vector2f(0.0F, 0.0F)},
        {"a zero segment", Vector3f(1.0F, 2.0F, -5.0F), Vector3f(0.0F, 0.0F, 0.0F), 1.0F,
         Vector2f(0.0F, 0.0F)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Vector2f e = Calculate2DLineExtrusion(c.point, c.delta, c.halfWidth);
        EXPECT_NEAR(e.x, c.extrusion.x, 1e-6F);
        EXPECT_NEAR(e.y, c.extrusion.y, 1e-6F);
    }
}
} // namespace
