// Clips made in code from a description's "generate" line and its parameters.
#include "Tools/DataBuilder/GeneratedClips.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Math/Quaternionf.h"
#include "Tests/Support/Core/MathTestSupport.h"
#include "Tests/Tools/DataBuilder/ClipDescriptionTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Feeds small description texts to Apply and checks both what lands in the clip and the errors
// that come back. Two tests compare the rotation curve with a turn worked out separately by Turned
// or with fixed numbers. The other two check that bad parameters are reported by line and leave no
// curve, and that without a generator the same names pass through as stored fields. An empty error
// list is asserted first wherever a curve is then read by index.
class GeneratedClipsTest : public ClipDescriptionTest
{
};

const double kPi = 3.14159265358979323846;

// The axis must have unit length, as it is not normalised here. The sign matters because
// components are compared: a full turn gives w = cos(180 degrees) = -1, not the identity's 1,
// though both mean the same rotation.
Quaternionf Turned(const Vector3f& axis, double radians)
{
    const float s = float(std::sin(radians / 2));
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, float(std::cos(radians / 2)));
}

// The keys lie on the turn at an even rate, and between them the curve stays on it: its slopes are
// the turn's derivative.
TEST_F(GeneratedClipsTest, ATurnKeepsAnEvenRateAboutItsAxis)
{
    // The parameters hold the axis as written, while axis holds the unit vector expected from it:
    // 0 0 2 becomes 0 0 1. An empty path is what a description without a path line must yield.
    struct Case
    {
        const char* name;
        const char* parameters;
        std::string path;
        Vector3f axis;
        double degrees;
        float duration;
        int keys;
    };
    const Case cases[] = {
        {"a full turn about y in 9 keys",
         "    axis = 0 1 0\n    degrees = 360\n    duration = 1\n    keys = 9\n", "",
         Vector3f(0, 1, 0), 360.0, 1.0F, 9},
        {"a quarter turn of a child in 2 keys, its axis made unit length",
         "    axis = 0 0 2\n    degrees = 90\n    duration = 2\n    keys = 2\n"
         "    path = \"Arm/Elbow\"\n",
         "Arm/Elbow", Vector3f(0, 0, 1), 90.0, 2.0F, 2},
        {"backwards about a slanted axis",
         "    axis = 1 1 0\n    degrees = -180\n    duration = 0.5\n    keys = 5\n", "",
         Vector3f(0.70710678F, 0.70710678F, 0), -180.0, 0.5F, 5},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        AnimationClip& clip = NewClip();
        ASSERT_EQ(Apply(clip, std::string("    generate = \"Turn\"\n") + row.parameters),
                  std::vector<std::string>());
        EXPECT_TRUE(clip.GetPositionCurves().empty());
        ASSERT_EQ(clip.GetRotationCurves().size(), 1u);
        EXPECT_EQ(clip.GetRotationCurves()[0].path, row.path);
        const AnimationCurveTpl<Quaternionf>& curve = clip.GetRotationCurves()[0].curve;
        ASSERT_EQ(curve.GetKeyCount(), row.keys);
        const double angle = row.degrees * kPi / 180.0;
        for (int k = 0; k < row.keys; ++k)
        {
            // Dividing by keys - 1 puts the first key at 0 and the last at the full duration: 5
            // keys over 0.5 s lie 0.125 s apart.
            const double fraction = double(k) / double(row.keys - 1);
            EXPECT_FLOAT_EQ(curve.GetKey(k).time, float(row.duration * fraction)) << k;
            EXPECT_TRUE(
                FloatsNear(curve.GetKey(k).value, Turned(row.axis, angle * fraction), 1e-6F))
                << k;
        }
        // The samples include both ends and fall between keys too. The two-key row tests the
        // slopes hardest: halfway through its 90 degrees w should be cos(22.5 degrees) = 0.924,
        // while a plain average of the keys gives 0.854, well outside the 0.02 allowed.
        for (int step = 0; step <= 40; ++step)
        {
            const double fraction = step / 40.0;
            const Quaternionf value = curve.EvaluateClamp(float(row.duration * fraction));
            EXPECT_TRUE(FloatsNear(value, Turned(row.axis, angle * fraction), 0.02F)) << step;
        }
    }
}

// Key 2 of 9 is at 2/8 of the turn, so 90 degrees, and its half angle of 45 degrees gives
// 0.7071068 for y and w. The half angle grows by pi per second, so the slopes are pi * 0.7071068 =
// 2.2214415 for y and the negative of that for w.
TEST_F(GeneratedClipsTest, TheDemoSpinsSecondKeyMatchesItsNumbers)
{
    AnimationClip& clip = NewClip();
    ASSERT_EQ(Apply(clip, "    generate = Turn\n    axis = 0 1 0\n    degrees = 360\n"
                          "    duration = 1\n    keys = 9\n"),
              std::vector<std::string>());
    const KeyframeTpl<Quaternionf>& key = clip.GetRotationCurves()[0].curve.GetKey(2);
    EXPECT_EQ(key.time, 0.25F);
    EXPECT_TRUE(FloatsNear(key.value, Quaternionf(0, 0.7071068F, 0, 0.7071068F), 1e-7F));
    EXPECT_TRUE(FloatsNear(key.inSlope, Quaternionf(0, 2.2214415F, 0, -2.2214415F), 1e-6F));
    // Equal slopes on both sides let the curve pass through the key without a kink.
    EXPECT_TRUE(FloatsNear(key.outSlope, key.inSlope, 0.0F));
}

// The whole list is compared, so the wording, the order and the number of errors all count.
TEST_F(GeneratedClipsTest, MissingAndMalformedParametersAreReported)
{
    struct Case
    {
        const char* name;
        const char* parameters;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"nothing given",
         "",
         {"2: the generator \"Turn\" needs \"axis\" (3 numbers)",
          "2: the generator \"Turn\" needs \"degrees\" (a number)",
          "2: the generator \"Turn\" needs \"duration\" (a number of seconds above 0)",
          "2: the generator \"Turn\" needs \"keys\" (a whole number of 2 or more)"}},
        {"an axis of two numbers",
         "    axis = 0 1\n    degrees = 90\n    duration = 1\n"
         "    keys = 2\n",
         {"3: axis expects 3 numbers, not [0, 1]"}},
        {"no axis at all",
         "    axis = 0 0 0\n    degrees = 90\n    duration = 1\n    keys = 2\n",
         {"3: axis must not be 0 0 0"}},
        {"one key",
         "    axis = 0 1 0\n    degrees = 90\n    duration = 1\n    keys = 1\n",
         {"6: keys expects a whole number of 2 or more, not 1"}},
        {"a fraction of keys",
         "    axis = 0 1 0\n    degrees = 90\n    duration = 1\n"
         "    keys = 2.5\n",
         {"6: keys expects a whole number of 2 or more, not 2.5"}},
        {"no time to turn in",
         "    axis = 0 1 0\n    degrees = 90\n    duration = 0\n"
         "    keys = 2\n",
         {"5: duration expects a number of seconds above 0, not 0"}},
        {"a path that is a list",
         "    axis = 0 1 0\n    degrees = 90\n    duration = 1\n"
         "    keys = 2\n    path = [1, 2]\n",
         {"7: path expects a transform path, not [1, 2]"}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        AnimationClip& clip = NewClip();
        EXPECT_EQ(Apply(clip, std::string("    generate = \"Turn\"\n") + row.parameters),
                  row.errors);
        // One bad parameter is enough to leave the clip without a curve, even when it is the path
        // and the turn itself is valid.
        EXPECT_TRUE(clip.GetRotationCurves().empty());
    }
}

// Generator names are case-sensitive.
TEST_F(GeneratedClipsTest, OnlyAGeneratorsOwnParametersAreTaken)
{
    EXPECT_TRUE(GeneratedClips::HasGenerator("Turn"));
    EXPECT_FALSE(GeneratedClips::HasGenerator("turn"));
    AnimationClip& clip = NewClip();
    std::vector<FieldAssignment> stored;
    // Without a generator "axis" is a stored field's name, which the editor refuses later.
    EXPECT_EQ(Apply(clip, "    axis = 0 1 0\n    keys = 2\n", &stored), std::vector<std::string>());
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].path, "axis");
    EXPECT_TRUE(clip.GetRotationCurves().empty());
}
} // namespace
