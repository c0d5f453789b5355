// A clip asset's curves, events and generator as a description gives them, applied to clips
// directly and written by the data builder, then read back the way the player reads them.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Support/Core/MathTestSupport.h"
#include "Tests/Tools/DataBuilder/ClipDescriptionTestSupport.h"
#include "Tests/Tools/DataBuilder/DataBuilderFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Adds nothing to its base, which supplies Apply and the class resolver; it only gives these tests
// a suite name of their own.
class AnimationClipDescriptionTest : public ClipDescriptionTest
{
};

// One check for all three kinds of key: T is Vector3f for position, Quaternionf for rotation and
// float for float curves.
template <class T>
void ExpectKey(const KeyframeTpl<T>& key, float time, const T& value, const T& inSlope,
               const T& outSlope)
{
    EXPECT_EQ(key.time, time);
    // The tolerance is zero, so values must come through exactly. The numbers the tests pass here,
    // such as 0.5 and 1.5, have exact binary forms, so parsing them loses nothing.
    EXPECT_TRUE(FloatsNear(key.value, value, 0.0F));
    EXPECT_TRUE(FloatsNear(key.inSlope, inSlope, 0.0F));
    EXPECT_TRUE(FloatsNear(key.outSlope, outSlope, 0.0F));
}

TEST_F(AnimationClipDescriptionTest, CurvesOfEveryChannelTakeTheirKeysAndSlopes)
{
    AnimationClip& clip = NewClip();
    std::vector<FieldAssignment> stored;
    // A key is its time and value, optionally followed by the in-slope and then the out-slope. A
    // position key thus has 1 + 3 = 4 or 1 + 3 + 3 + 3 = 10 numbers, a rotation key 5 or 13, a
    // float key 2 or 4. The lines below mix short and full keys, even within one curve. A channel
    // with a path is quoted as a whole, because the key then contains spaces.
    ASSERT_EQ(Apply(clip, R"(    m_SampleRate = 30
    position = [0 3 0.5 3 0 0 0 0 1.5 0, 0.5 3 1 3]
    "rotation Arm/Elbow" = [0 0 0 0 1, 1 0 1 0 0 0 0 0 0 0.5 0.5 0.5 0.5]
    "scale Arm" = 0 2 2 2
    "float MeshRenderer m_Enabled" = [0 1, 1 0]
    "float Arm Hand VektuDemo.Spinner speed" = [0 1 2 3]
)",
                    &stored),
              std::vector<std::string>());
    // Only the sample rate is handed back for the stored-field editor. A curve line turning up
    // here as well would mean that Apply had not consumed it.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].path, "m_SampleRate");

    ASSERT_EQ(clip.GetPositionCurves().size(), 1u);
    const AnimationClip::Vector3Curve& position = clip.GetPositionCurves()[0];
    EXPECT_EQ(position.path, "");
    ASSERT_EQ(position.curve.GetKeyCount(), 2);
    // The first key is written in full: time 0, value 3 0.5 3, in-slope 0 0 0, out-slope 0 1.5 0.
    ExpectKey(position.curve.GetKey(0), 0.0F, Vector3f(3, 0.5F, 3), Vector3f(0, 0, 0),
              Vector3f(0, 1.5F, 0));
    // The second key stops after its value, and the slopes it leaves out read as zero.
    ExpectKey(position.curve.GetKey(1), 0.5F, Vector3f(3, 1, 3), Vector3f(0, 0, 0),
              Vector3f(0, 0, 0));

    ASSERT_EQ(clip.GetRotationCurves().size(), 1u);
    EXPECT_EQ(clip.GetRotationCurves()[0].path, "Arm/Elbow");
    ASSERT_EQ(clip.GetRotationCurves()[0].curve.GetKeyCount(), 2);
    // The 13 numbers of this key split into time 1, value 0 1 0 0, in-slope 0 0 0 0 and out-slope
    // 0.5 four times.
    ExpectKey(clip.GetRotationCurves()[0].curve.GetKey(1), 1.0F, Quaternionf(0, 1, 0, 0),
              Quaternionf(0, 0, 0, 0), Quaternionf(0.5F, 0.5F, 0.5F, 0.5F));

    ASSERT_EQ(clip.GetScaleCurves().size(), 1u);
    EXPECT_EQ(clip.GetScaleCurves()[0].path, "Arm");
    // The scale line has a single key and no brackets, which still makes a curve of one key.
    ASSERT_EQ(clip.GetScaleCurves()[0].curve.GetKeyCount(), 1);
    EXPECT_EQ(clip.GetScaleCurves()[0].curve.GetKey(0).value, Vector3f(2, 2, 2));

    ASSERT_EQ(clip.GetFloatCurves().size(), 2u);
    const AnimationClip::FloatCurve& enabled = clip.GetFloatCurves()[0];
    // With just two words after "float", they are the class and the attribute, and the path is
    // empty.
    EXPECT_EQ(enabled.path, "");
    EXPECT_EQ(enabled.classID, 23);
    EXPECT_EQ(enabled.attribute, "m_Enabled");
    ASSERT_EQ(enabled.curve.GetKeyCount(), 2);
    EXPECT_EQ(enabled.curve.GetKey(1).value, 0.0F);
    const AnimationClip::FloatCurve& speed = clip.GetFloatCurves()[1];
    // The class and the attribute are the last two words and the path is whatever stands between
    // "float" and them, so a path may contain a space: "Arm Hand".
    EXPECT_EQ(speed.path, "Arm Hand");
    // A script's curve has the class ID 114 whatever the script is; the script reference tells
    // which one is meant. Both values are those the base class's resolver gives for
    // VektuDemo.Spinner.
    EXPECT_EQ(speed.classID, 114);
    EXPECT_EQ(speed.script.GetInstanceID(), 5);
    ExpectKey(speed.curve.GetKey(0), 0.0F, 1.0F, 2.0F, 3.0F);
}

TEST_F(AnimationClipDescriptionTest, EventsAreKeptInTimeOrder)
{
    AnimationClip& clip = NewClip();
    // The lines are out of time order on purpose, and two of them share the time 0.5. The second
    // leaves its strings unquoted, which works for single words.
    ASSERT_EQ(Apply(clip, R"(    event = 0.5 "B" "" 0 0
    event = 0.25 Step up 1.5 7
    event = 0.5 "A" "x" -1 -2
)"),
              std::vector<std::string>());
    ASSERT_EQ(clip.GetEvents().size(), 3u);
    const AnimationEvent& step = clip.GetEvents()[0];
    EXPECT_EQ(step.time, 0.25F);
    EXPECT_EQ(step.functionName, "Step");
    EXPECT_EQ(step.data, "up");
    EXPECT_EQ(step.floatParameter, 1.5F);
    EXPECT_EQ(step.intParameter, 7);
    // At equal times A comes before B although B was written first, so code that relies on events
    // must not expect the written order for ties.
    EXPECT_EQ(clip.GetEvents()[1].functionName, "A");
    EXPECT_EQ(clip.GetEvents()[1].intParameter, -2);
    EXPECT_EQ(clip.GetEvents()[2].functionName, "B");
    // The clip has no curves, so its range comes from the events alone: the first at 0.25, the
    // last at 0.5.
    EXPECT_EQ(clip.GetRange(), std::make_pair(0.25F, 0.5F));
}

TEST_F(AnimationClipDescriptionTest, MistakesAreReportedWithTheirLines)
{
    struct Case
    {
        const char* name;
        const char* lines;
        std::vector<std::string> errors;
    };
    // The wrong counts are chosen to miss both allowed lengths: 3 numbers where a position key
    // takes 4 or 10, and 9 where a rotation key takes 5 or 13. When two lines conflict, the later
    // one is reported. The row with two generators also gives the axis, degrees, duration and
    // keys, so that the second generator is the only mistake left to report.
    const Case cases[] = {
        {"a key of the wrong count",
         "    position = [0 1 2]\n",
         {"2: a position key is a time and 3 numbers, then optionally 3 in- and 3 out-slope "
          "numbers, not 3 numbers"}},
        {"a rotation key with its in-slope only",
         "    rotation = [0 0 0 0 1 0 0 0 0]\n",
         {"2: a rotation key is a time and 4 numbers, then optionally 4 in- and 4 out-slope "
          "numbers, not 9 numbers"}},
        {"times not increasing",
         "    \"float MeshRenderer m_Enabled\" = [0 1, 1 0, 1 1]\n",
         {"2: key times must increase: 1 follows 1"}},
        {"a key that is no numbers",
         "    scale = [0 1 a 1]\n",
         {"2: a key is numbers, not [0, 1, a, 1]"}},
        {"no keys", "    scale = []\n", {"2: a curve needs at least one key"}},
        {"an unknown channel",
         "    \"spin Arm\" = [0 1]\n",
         {"2: \"spin Arm\" names no curve: a curve line begins with position, rotation, scale or "
          "float"}},
        {"an unknown class",
         "    \"float Arm MeshRendr m_Enabled\" = [0 1]\n",
         {"2: no class MeshRendr"}},
        {"a float curve without its attribute",
         "    \"float MeshRenderer\" = [0 1]\n",
         {"2: a float curve line is \"float [path] class attribute\""}},
        {"a second curve of a channel and path",
         "    \"position Arm\" = [0 1 2 3]\n    \"position Arm\" = [1 1 2 3]\n",
         {"3: the clip has a position curve for \"Arm\" already"}},
        {"a second float curve of a property",
         "    \"float MeshRenderer m_Enabled\" = [0 1]\n"
         "    \"float MeshRenderer m_Enabled\" = [1 1]\n",
         {"3: the clip has a curve of MeshRenderer.m_Enabled for \"\" already"}},
        {"an event of too few parameters",
         "    event = 0.25 \"Step\"\n",
         {"2: event takes <time> \"<function>\" \"<string>\" <float> <int>, not [0.25, "
          "\"Step\"]"}},
        {"an event whose int is not whole",
         "    event = 0.25 Step up 1.5 7.5\n",
         {"2: event takes <time> \"<function>\" \"<string>\" <float> <int>, not [0.25, Step, up, "
          "1.5, 7.5]"}},
        {"an unknown generator",
         "    generate = \"Spin\"\n",
         {"2: no clip generator is named \"Spin\""}},
        {"two generators",
         "    generate = Turn\n    generate = Turn\n    axis = 0 1 0\n    degrees = 90\n"
         "    duration = 1\n    keys = 2\n",
         {"3: a clip has one generator"}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        // Each row gets a new clip, since curves left by an earlier row would make later ones
        // count as duplicates.
        AnimationClip& clip = NewClip();
        // The whole list is compared, so a follow-on error beside the expected one fails the row
        // too.
        EXPECT_EQ(Apply(clip, row.lines), row.errors);
    }
}

class AnimationClipAssetTest : public DataBuilderFixture
{
};

// The first asset follows the preload data and the two scripts.
const int kFirstAsset = 4;

// Both clips have the same rotation curve, from no turn to 90 degrees about y (0.7071068 is the
// sine and cosine of the half angle, 45 degrees), so that only m_Compressed separates what is read
// back. The curve of VektuDemo.Spinner ends at 2, later than the other curves and the event, and
// so sets the end of the clip's range.
const char kClipAssets[] = R"(
assembly VektuDemo.dll
    script VektuDemo.Spinner
    script VektuDemo.Mover
asset AnimationClip "Plain"
    m_SampleRate = 24
    m_WrapMode = 2
    m_Bounds.m_Extent = 1 2 3
    "rotation Arm" = [0 0 0 0 1, 1 0 0.7071068 0 0.7071068]
    "float VektuDemo.Spinner speed" = [0 1, 2 3]
    "float MeshRenderer m_Enabled" = [0 1]
    event = 1.5 "Spin" "fast" 2 3
asset AnimationClip "Compressed"
    m_Compressed = 1
    "rotation Arm" = [0 0 0 0 1, 1 0 0.7071068 0 0.7071068]
level First
)";

TEST_F(AnimationClipAssetTest, ClipAssetsAreWrittenByTheirOwnTransfer)
{
    ASSERT_EQ(Build(kClipAssets), std::vector<std::string>());
    // This has to come before the loads below: it makes the data folder the current directory,
    // against which "sharedassets0.assets" is resolved, and loads the script assemblies.
    ASSERT_NE(LoadScriptManager(), nullptr);
    AnimationClip* plain = Load<AnimationClip>("sharedassets0.assets", kFirstAsset);
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain->GetName(), "Plain");
    EXPECT_FALSE(plain->IsCompressed());
    EXPECT_EQ(plain->GetSampleRate(), 24.0F);
    EXPECT_EQ(plain->GetWrapMode(), 2);
    EXPECT_EQ(plain->GetBounds().GetExtent(), Vector3f(1, 2, 3));
    ASSERT_EQ(plain->GetRotationCurves().size(), 1u);
    // Without compression the key is stored as written, so exact equality is right here; the
    // compressed clip below needs a tolerance.
    EXPECT_EQ(plain->GetRotationCurves()[0].curve.GetKey(1).value.y, 0.7071068F);
    ASSERT_EQ(plain->GetFloatCurves().size(), 2u);
    const AnimationClip::FloatCurve& speed = plain->GetFloatCurves()[0];
    EXPECT_EQ(speed.classID, 114);
    EXPECT_EQ(speed.attribute, "speed");
    // File ID 1 is the preload data, so the scripts have 2 (Spinner) and 3 (Mover), and the clips
    // 4 and 5. Comparing instance IDs shows that the curve refers to this very script object.
    MonoScript* spinner = Load<MonoScript>("sharedassets0.assets", 2);
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(speed.script.GetInstanceID(), spinner->GetInstanceID());
    EXPECT_EQ(plain->GetFloatCurves()[1].classID, 23);
    ASSERT_EQ(plain->GetEvents().size(), 1u);
    EXPECT_EQ(plain->GetEvents()[0].functionName, "Spin");
    // The range spans curves and events together: the rotation covers 0 to 1, the speed curve 0 to
    // 2, and the event at 1.5 lies inside.
    EXPECT_EQ(plain->GetRange(), std::make_pair(0.0F, 2.0F));

    AnimationClip* compressed = Load<AnimationClip>("sharedassets0.assets", kFirstAsset + 1);
    ASSERT_NE(compressed, nullptr);
    EXPECT_TRUE(compressed->IsCompressed());
    ASSERT_EQ(compressed->GetRotationCurves().size(), 1u);
    const KeyframeTpl<Quaternionf>& turned = compressed->GetRotationCurves()[0].curve.GetKey(1);
    EXPECT_EQ(turned.time, 1.0F);
    // Compression keeps the key's time exactly but only approximates its rotation, hence the
    // tolerance of 0.003.
    EXPECT_TRUE(SameRotation(turned.value, Quaternionf(0, 0.7071068F, 0, 0.7071068F), 0.003F));
}

TEST_F(AnimationClipAssetTest, FloatCurvesNameAnimatableFieldsOfComponentsTheBuildMakes)
{
    ExpectRefused(R"(
assembly VektuDemo.dll
    script VektuDemo.Spinner
asset AnimationClip "Wrong"
    "float MeshRendr m_Enabled" = [0 1]
    "float Material _Color.a" = [0 1]
    "float MeshRenderer m_Colour" = [0 1]
    "float MeshRenderer m_Materials" = [0 1]
    "float Arm VektuDemo.Spinner pace" = [0 1]
    "float PhysicMaterial bounciness" = [0 1]
    m_Speed = 2
level First
)",
                  {"test:5: \"MeshRendr\" is no component class and no script of the assemblies",
                   "test:7: MeshRenderer has no field \"m_Colour\"",
                   "test:8: MeshRenderer.m_Materials is a vector, not a float or bool an "
                   "animation can set",
                   "test:9: VektuDemo.Spinner has no field \"pace\"",
                   "test:10: \"PhysicMaterial\" is no component class and no script of the "
                   "assemblies",
                   "test:11: AnimationClip has no stored field \"m_Speed\""});
}
} // namespace
