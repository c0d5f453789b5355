/*
 * Checks the animation clip as a container of curves and events: its stored bytes and type tree,
 * copying and reading back, the cached time range, curve editing through SetCurve, and cutting by
 * frames. The fixture swaps the clip's change callback for a recorder, so a test can count how
 * often a change was announced and for which clip; tests clear that shared record just before the
 * step they measure. Free helpers build curve records and events with known keys. Several tests
 * assemble the expected or the input bytes by hand, so the order of fields in those builders has
 * to follow the stored order of the clip.
 */
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationCurveUtility.h"
#include "Runtime/Animation/AnimationState.h"

#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Tests/Runtime/Animation/ClipTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/MathTestSupport.h"

#include <climits>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Used as a slope, where it marks a stepped key whose value holds until the next one.
const float kInf = std::numeric_limits<float>::infinity();
const int kAnimationClipTransform = 4;
const int kAnimationClipMeshRenderer = 23;

// Begin and end of a clip in seconds.
typedef std::pair<float, float> Range;
// Field name and type name of a type tree's children, in order.
typedef std::vector<std::pair<std::string, std::string>> Names;

// What the change callback was handed: the clip (null while destroyed) and whether its list of
// states still held nodes then.
struct Notification
{
    AnimationClip* clip;
    bool statesLinked;
};
// Global because the callback is a plain function that gets no context of its own. SetUp empties
// it for the next test.
std::vector<Notification> gNotifications;

// Whether the list is empty is noted at the moment of the call, since the clip may unlink its
// states right afterwards.
void RecordNotification(AnimationClip* clip, AnimationClip::AnimationStateList& states)
{
    gNotifications.push_back({clip, !states.empty()});
}

class AnimationClipTest : public ClipTest
{
protected:
    void SetUp() override
    {
        gNotifications.clear();
        AnimationClip::SetDidModifyClipCallback(&RecordNotification);
    }
    // The base tear-down runs while the recorder is still installed, so whatever it does to clips
    // is not yet sent to the states' own handling.
    void TearDown() override
    {
        ClipTest::TearDown();
        AnimationState::InitializeClass();
    }
};

// Rises from 0 to 1 in one second with flat slopes at both ends, so it is no straight line: at
// 0.25 it gives 0.15625.
AnimationCurveTpl<float> ClipRamp()
{
    return MakeCurve({Key(0.0F, 0.0F), Key(1.0F, 1.0F)});
}

// Also used for scale curves, which have the same record type.
AnimationClip::Vector3Curve PositionRecord(const std::string& path,
                                           std::initializer_list<KeyframeTpl<Vector3f>> keys)
{
    AnimationClip::Vector3Curve record;
    record.path = path;
    record.curve = MakeCurve<Vector3f>(keys);
    return record;
}

AnimationClip::FloatCurve FloatRecord(const std::string& path, int classID,
                                      const std::string& attribute, int scriptID,
                                      std::initializer_list<KeyframeTpl<float>> keys)
{
    AnimationClip::FloatCurve record;
    record.path = path;
    record.classID = classID;
    record.attribute = attribute;
    // The script is a bare id, and no object needs to exist behind it; 0 stands for no script.
    record.script = PPtr<MonoScript>(scriptID);
    record.curve = MakeCurve(keys);
    return record;
}

AnimationEvent Event(float time, const char* function)
{
    AnimationEvent event;
    event.time = time;
    event.functionName = function;
    return event;
}

// Keeps the clip's stored order, so a test can see where an event was inserted.
std::vector<std::string> FunctionNames(AnimationClip& clip)
{
    std::vector<std::string> names;
    for (const AnimationEvent& event : clip.GetEvents())
        names.push_back(event.functionName);
    return names;
}

template <class T>
std::vector<float> Times(const AnimationCurveTpl<T>& curve)
{
    std::vector<float> times;
    for (const KeyframeTpl<T>& key : curve.GetKeys())
        times.push_back(key.time);
    return times;
}

TEST_F(AnimationClipTest, IsClassSeventyFourOverNamedObjectAndReadsTheOldCompressionName)
{
    const Object::RTTI* rtti = Object::ClassIDToRTTI(74);
    ASSERT_NE(rtti, nullptr);
    EXPECT_EQ(rtti->className, "AnimationClip");
    ASSERT_NE(rtti->base, nullptr);
    EXPECT_EQ(rtti->base->classID, 130);
    EXPECT_NE(rtti->factory, nullptr);
    EXPECT_FALSE(rtti->isAbstract);

    AnimationClip& clip = NewClip();
    EXPECT_EQ(clip.GetClassID(), 74);
    EXPECT_EQ(clip.GetSampleRate(), 60.0F);
    EXPECT_FALSE(clip.IsCompressed());
    EXPECT_EQ(clip.GetWrapMode(), 0);
    EXPECT_EQ(clip.GetBounds().GetExtent(), Vector3f(0, 0, 0));

    // The table maps a type and its present field name to the older names accepted when reading,
    // so data with m_UseCompression still fills m_Compressed.
    const auto conversion = gAllowNameConversion.find({"AnimationClip", "m_Compressed"});
    ASSERT_NE(conversion, gAllowNameConversion.end());
    EXPECT_EQ(conversion->second.count("m_UseCompression"), 1u);
}

TEST_F(AnimationClipTest, RuntimeMemoryIsTheClipObjectAlone)
{
    AnimationClip& clip = NewClip();
    EXPECT_EQ(clip.GetRuntimeMemorySize(), int(sizeof(AnimationClip)));
    // The records and their keys lie in separate allocations, so growing them must leave the
    // reported size at that of the clip object itself.
    for (int i = 0; i < 20; ++i)
        clip.GetRotationCurves().push_back(RotationRecord(
            "Bone", {Key(0.0F, Quaternionf(0, 0, 0, 1)), Key(1.0F, Quaternionf(0, 1, 0, 0))}));
    clip.AddRuntimeEvent(Event(0.5F, "Step"));
    EXPECT_EQ(clip.GetRuntimeMemorySize(), int(sizeof(AnimationClip)));
}

// The fields in stored order: an empty clip named "A", then one with a float curve and an event.
TEST_F(AnimationClipTest, StoredFormHoldsTheElevenFieldsInOrder)
{
    AnimationClip& empty = NewClip("A");
    // The name is its length, the letter and three zeros up to a multiple of four, then comes the
    // flag byte with its own padding. The five zero counts are the plain rotations, compressed
    // rotations, positions, scales and floats. The 24 zeros are the six floats of the bounds, and
    // the last count is that of the events.
    const ByteBuilder emptyBytes = ByteBuilder()
                                       .Int32(1)
                                       .Chars("A")
                                       .Zeros(3)
                                       .UInt8(0)
                                       .Zeros(3)
                                       .Int32(0)
                                       .Int32(0)
                                       .Int32(0)
                                       .Int32(0)
                                       .Int32(0)
                                       .Float(60.0F)
                                       .Int32(0)
                                       .Zeros(24)
                                       .Int32(0);
    EXPECT_EQ(ToVector(StoredBytes(empty, 0)), emptyBytes.Bytes());

    AnimationClip& clip = NewClip("A");
    clip.SetSampleRate(30.0F);
    clip.SetWrapMode(kWrapLoop);
    clip.SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
    clip.GetFloatCurves().push_back(FloatRecord("Arm", kAnimationClipMeshRenderer, "m_Enabled", 9,
                                                {Key(0.5F, 1.0F, 2.0F, 3.0F)}));
    AnimationEvent event = Event(0.25F, "Go");
    event.data = "up";
    event.objectReferenceParameter = PPtr<Object>(7);
    event.floatParameter = 1.5F;
    event.intParameter = -3;
    event.messageOptions = 1;
    clip.AddRuntimeEvent(event);
    // The first 9 is the length of m_Enabled, the second the id of the script. A reference takes
    // two ints, its id and a 0, as the 7 of the event also shows. The curve stores its key's four
    // floats and then the codes for before and after its keys; attribute, path, class and script
    // follow.
    const ByteBuilder bytes = ByteBuilder()
                                  .Int32(1)
                                  .Chars("A")
                                  .Zeros(3)
                                  .UInt8(0)
                                  .Zeros(3)
                                  .Int32(0)
                                  .Int32(0)
                                  .Int32(0)
                                  .Int32(0)
                                  .Int32(1)
                                  .Int32(1)
                                  .Float(0.5F)
                                  .Float(1.0F)
                                  .Float(2.0F)
                                  .Float(3.0F)
                                  .Int32(kInternalClamp)
                                  .Int32(kInternalClamp)
                                  .Int32(9)
                                  .Chars("m_Enabled")
                                  .Zeros(3)
                                  .Int32(3)
                                  .Chars("Arm")
                                  .Zeros(1)
                                  .Int32(kAnimationClipMeshRenderer)
                                  .Int32(9)
                                  .Int32(0)
                                  .Float(30.0F)
                                  .Int32(kWrapLoop)
                                  .Float(1)
                                  .Float(2)
                                  .Float(3)
                                  .Float(4)
                                  .Float(5)
                                  .Float(6)
                                  .Int32(1)
                                  .Float(0.25F)
                                  .Int32(2)
                                  .Chars("Go")
                                  .Zeros(2)
                                  .Int32(2)
                                  .Chars("up")
                                  .Zeros(2)
                                  .Int32(7)
                                  .Int32(0)
                                  .Float(1.5F)
                                  .Int32(-3)
                                  .Int32(1);
    EXPECT_EQ(ToVector(StoredBytes(clip, 0)), bytes.Bytes());
}

TEST_F(AnimationClipTest, TypeTreeDescribesBothRotationArraysWithTheirFlags)
{
    AnimationClip& plain = NewClip();
    AnimationClip& compressed = NewClip();
    // The two clips differ in this flag alone, and their trees must match all the same: a type
    // tree describes both rotation arrays whichever one holds data.
    compressed.SetCompressed(true);
    TypeTree trees[2];
    GenerateTypeTree(plain, &trees[0]);
    GenerateTypeTree(compressed, &trees[1]);
    const Names fields = {{"m_Name", "string"},           {"m_Compressed", "bool"},
                          {"m_RotationCurves", "vector"}, {"m_CompressedRotationCurves", "vector"},
                          {"m_PositionCurves", "vector"}, {"m_ScaleCurves", "vector"},
                          {"m_FloatCurves", "vector"},    {"m_SampleRate", "float"},
                          {"m_WrapMode", "int"},          {"m_Bounds", "AABB"},
                          {"m_Events", "vector"}};
    const TransferMetaFlags flags[] = {1, 0x10, 1, 1, 1, 1, 1, 0, 0, 0, 1};
    const char* const elements[] = {"QuaternionCurve", "CompressedAnimationCurve",
                                    "Vector3Curve",    "Vector3Curve",
                                    "FloatCurve",      "AnimationEvent"};
    // Positions of the vector fields in the list above, in the same order as the element names.
    const int arrays[] = {2, 3, 4, 5, 6, 10};
    for (const TypeTree& tree : trees)
    {
        EXPECT_EQ(tree.m_FieldName, "Base");
        EXPECT_EQ(tree.m_TypeName, "AnimationClip");
        EXPECT_EQ(tree.m_Version, 3);
        // Fatal, since the checks below reach children by position and would read the wrong ones
        // if the list differed.
        ASSERT_EQ(ChildNames(tree), fields);
        // The alignment bits are masked out, so just the remaining flags are compared with the
        // table.
        for (size_t i = 0; i < fields.size(); ++i)
            EXPECT_EQ(Child(tree, i).m_MetaFlags & ~(kMetaAlignAfter | kMetaChildAligns), flags[i])
                << fields[i].first;
        // A vector's child 0 is its array, and child 1 of that array describes one element.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Child(Child(Child(tree, size_t(arrays[i])), 0), 1).m_TypeName, elements[i]);
    }
    const TypeTree& floatCurve = Child(Child(Child(trees[0], 6), 0), 1);
    EXPECT_EQ(ChildNames(floatCurve), (Names{{"curve", "AnimationCurve"},
                                             {"attribute", "string"},
                                             {"path", "string"},
                                             {"classID", "int"},
                                             {"script", "PPtr<MonoScript>"}}));
    EXPECT_EQ(Child(floatCurve, 0).m_Version, 2);
    // The record also has a hash in memory, but it is not part of the stored form: curve and path
    // are all there is.
    EXPECT_EQ(ChildNames(Child(Child(Child(trees[0], 2), 0), 1)),
              (Names{{"curve", "AnimationCurve"}, {"path", "string"}}));
    EXPECT_EQ(ChildNames(Child(Child(Child(trees[0], 10), 0), 1)),
              (Names{{"time", "float"},
                     {"functionName", "string"},
                     {"data", "string"},
                     {"objectReferenceParameter", "PPtr<Object>"},
                     {"floatParameter", "float"},
                     {"intParameter", "int"},
                     {"messageOptions", "int"}}));
    EXPECT_EQ(ChildNames(Child(trees[0], 9)),
              (Names{{"m_Center", "Vector3f"}, {"m_Extent", "Vector3f"}}));
}

// A memory copy keeps every key exactly, a compressed clip's too, even a stepped key's infinite
// slope; the curve hashes start again at 0.
TEST_F(AnimationClipTest, CopySerializedKeepsEveryFieldAndEveryKey)
{
    // The second pass proves that a memory copy of a compressed clip does not go through the lossy
    // packed form.
    for (bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed);
        AnimationClip& clip = NewClip("Walk");
        clip.SetCompressed(compressed);
        clip.SetSampleRate(24.0F);
        clip.SetWrapMode(kWrapPingPong);
        clip.SetBounds(AABB(Vector3f(0, 1, 0), Vector3f(2, 2, 2)));
        // The first key's outgoing slope is infinite in one component, a value that packing into a
        // limited range could not bring back.
        clip.GetRotationCurves().push_back(RotationRecord(
            "Hip", {Key(0.0F, Quaternionf(0, 0, 0, 1), Quaternionf(), Quaternionf(kInf, 0, 0, 0)),
                    Key(0.33F, Quaternionf(0, 0.6F, 0, 0.8F), Quaternionf(0.1F, 0.2F, 0.3F, 0.4F),
                        Quaternionf(0.5F, 0.6F, 0.7F, 0.8F))}));
        // Any value but 0 will do: the copy must start without it, as the hash is not transferred.
        clip.GetRotationCurves().back().hash = 77;
        clip.GetPositionCurves().push_back(
            PositionRecord("Hip/Knee", {Key(0.1F, Vector3f(1, 2, 3), Vector3f(4, 5, 6))}));
        clip.GetScaleCurves().push_back(PositionRecord("", {Key(2.0F, Vector3f(1, 1, 1))}));
        clip.GetFloatCurves().push_back(
            FloatRecord("Hip", 114, "speed", 31, {Key(0.0F, 1.0F), Key(1.0F, 2.0F)}));
        AnimationEvent event = Event(0.2F, "Step");
        event.objectReferenceParameter = PPtr<Object>(41);
        event.intParameter = 5;
        clip.AddRuntimeEvent(event);

        AnimationClip& copy = NewClip();
        // Creating the target may itself be recorded, so the list is emptied to count the copy
        // alone.
        gNotifications.clear();
        CopySerialized(clip, copy);
        ASSERT_EQ(gNotifications.size(), 1u);
        EXPECT_EQ(gNotifications[0].clip, &copy);
        EXPECT_STREQ(copy.GetName(), "Walk");
        EXPECT_EQ(copy.IsCompressed(), compressed);
        EXPECT_EQ(copy.GetSampleRate(), 24.0F);
        EXPECT_EQ(copy.GetWrapMode(), kWrapPingPong);
        EXPECT_EQ(copy.GetBounds().GetCenter(), Vector3f(0, 1, 0));
        ASSERT_EQ(copy.GetRotationCurves().size(), 1u);
        EXPECT_EQ(copy.GetRotationCurves()[0].path, "Hip");
        EXPECT_EQ(copy.GetRotationCurves()[0].hash, 0u);
        const auto& keys = copy.GetRotationCurves()[0].curve;
        ASSERT_EQ(keys.GetKeyCount(), 2);
        // A comparison of bits fails on the smallest rounding, which a tolerance would let pass.
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(SameBits(keys.GetKey(i), clip.GetRotationCurves()[0].curve.GetKey(i)));
        EXPECT_EQ(copy.GetPositionCurves()[0].path, "Hip/Knee");
        EXPECT_EQ(copy.GetScaleCurves()[0].curve.GetKey(0).time, 2.0F);
        EXPECT_EQ(copy.GetFloatCurves()[0].script.GetInstanceID(), 31);
        EXPECT_EQ(copy.GetFloatCurves()[0].classID, 114);
        ASSERT_EQ(copy.GetEvents().size(), 1u);
        EXPECT_EQ(copy.GetEvents()[0].objectReferenceParameter.GetInstanceID(), 41);
        EXPECT_EQ(copy.GetEvents()[0].intParameter, 5);
        // The copy works out its own range: the earliest key lies at 0 and the latest is the scale
        // key at 2.
        EXPECT_EQ(copy.GetRange(), Range(0.0F, 2.0F));
    }
}

// A file of a compressed clip stores the rotations compressed only, which come back quantised.
TEST_F(AnimationClipTest, FilesOfACompressedClipHoldTheCompressedRotationsOnly)
{
    AnimationClip& clip = NewClip("A");
    clip.SetCompressed(true);
    clip.GetRotationCurves().push_back(
        RotationRecord("Arm", {Key(0.0F, Quaternionf(0, 0, 0, 1)),
                               Key(0.5F, Quaternionf(0, 0.7071068F, 0, 0.7071068F))}));
    const dynamic_array<unsigned char> bytes = StoredBytes(clip, kTransferFileForm);
    const std::vector<uint8_t> stored = ToVector(bytes);
    // After the flag comes a count of 0 for the plain rotations and 1 for the compressed ones,
    // whose record begins with its path. The packed numbers behind it are left to the read-back
    // below.
    const std::vector<uint8_t> head = ByteBuilder()
                                          .Int32(1)
                                          .Chars("A")
                                          .Zeros(3)
                                          .UInt8(1)
                                          .Zeros(3)
                                          .Int32(0)
                                          .Int32(1)
                                          .Int32(3)
                                          .Chars("Arm")
                                          .Zeros(1)
                                          .Bytes();
    // Guards the iterator range in the next check, which would run past the end of a shorter
    // result.
    ASSERT_GE(stored.size(), head.size());
    EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.begin() + std::ptrdiff_t(head.size())),
              head);

    AnimationClip& read = ReadClip(bytes, kTransferFileForm);
    EXPECT_TRUE(read.IsCompressed());
    ASSERT_EQ(read.GetRotationCurves().size(), 1u);
    const AnimationCurveTpl<Quaternionf>& curve = read.GetRotationCurves()[0].curve;
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(1).time, 0.5F);
    // Packing rounds the rotation, hence the tolerance, while the key time 0.5 is expected back
    // exactly.
    EXPECT_TRUE(
        SameRotation(curve.GetKey(1).value, Quaternionf(0, 0.7071068F, 0, 0.7071068F), 0.003F));
    EXPECT_EQ(read.GetRange(), Range(0.0F, 0.5F));
}

// The stored "m_Compressed" decides which array is read: with it set, "m_RotationCurves" is
// skipped even when it holds curves.
TEST_F(AnimationClipTest, ACompressedFileIgnoresItsPlainRotationArray)
{
    AnimationClip& plain = NewClip("A");
    plain.GetRotationCurves().push_back(
        RotationRecord("Arm", {Key(0.0F, Quaternionf(0, 0, 0, 1))}));
    dynamic_array<unsigned char> bytes = StoredBytes(plain, kTransferFileForm);
    // The name takes the first eight bytes: four for its length, one for the letter and three of
    // padding.
    const size_t compressedFlagAt = 8;
    // Confirms that the offset really points at the flag, which is still 0 for the plain clip,
    // before the byte is changed.
    ASSERT_EQ(bytes[compressedFlagAt], 0);
    bytes[compressedFlagAt] = 1;
    AnimationClip& read = ReadClip(bytes, kTransferFileForm);
    EXPECT_TRUE(read.IsCompressed());
    // The plain array still holds one curve in these bytes. The reader has to step over it to
    // reach the later fields, yet must not keep it.
    EXPECT_TRUE(read.GetRotationCurves().empty());
}

// One stored compressed curve: its path, then the three packed vectors field by field.
struct CompressedRecordBytes
{
    // The defaults describe a well-formed curve of two keys, and a test then spoils one or two
    // numbers of it.
    const char* path = "Bad";
    // Two times of 6 bits are 12 bits, which need 2 bytes.
    uint32_t timeItems = 2;
    uint32_t timeBytes = 2;
    uint8_t timeBits = 6;
    // A packed rotation takes 4 bytes, so two keys need 8.
    uint32_t valueItems = 2;
    uint32_t valueBytes = 8;
    // Four slope floats for each of two keys make 8 items; at 6 bits they take 48 bits or 6 bytes.
    uint32_t slopeItems = 8;
    uint32_t slopeBytes = 6;
    uint8_t slopeBits = 6;

    // Writes as many zero bytes as the byte counts announce, so a spoiled record still ends where
    // the reader expects and the fields after it stay readable.
    void AppendTo(ByteBuilder& bytes) const
    {
        const std::string name = path;
        // Pads to a multiple of four: three letters get one zero. The outer remainder turns a
        // padding of 4 into 0 when the length already fits.
        bytes.Int32(int32_t(name.size())).Chars(name).Zeros((4 - name.size() % 4) % 4);
        bytes.Int32(int32_t(timeItems)).Int32(int32_t(timeBytes)).Zeros(timeBytes);
        bytes.Zeros((4 - timeBytes % 4) % 4).UInt8(timeBits).Zeros(3);
        // The values have no bit size of their own in the stream, unlike the times before and the
        // slopes after them.
        bytes.Int32(int32_t(valueItems)).Int32(int32_t(valueBytes)).Zeros(valueBytes);
        bytes.Zeros((4 - valueBytes % 4) % 4);
        bytes.Int32(int32_t(slopeItems)).Float(1.0F).Float(0.0F).Int32(int32_t(slopeBytes));
        bytes.Zeros(slopeBytes).Zeros((4 - slopeBytes % 4) % 4).UInt8(slopeBits).Zeros(3);
        bytes.Int32(kInternalClamp).Int32(kInternalClamp);
    }
};

// A compressed curve from a download is decompressed only when its packed data holds its items
// and its counts agree; else it alone is dropped, with an error naming the clip and the path.
TEST_F(AnimationClipTest, BrokenCompressedCurvesAreDroppedWithAnError)
{
    struct Case
    {
        const char* name;
        std::function<void(CompressedRecordBytes&)> breakIt;
        // Null when the curve is expected to load, otherwise the reason that ends the logged
        // message.
        const char* fault;
    };
    const Case cases[] = {
        {"sound", [](CompressedRecordBytes&) {}, nullptr},
        {"time bytes cut short", [](CompressedRecordBytes& r) { r.timeBytes = 1; },
         "a packed vector holds fewer bytes than its items need"},
        {"time bit size over 32", [](CompressedRecordBytes& r) { r.timeBits = 33; },
         "a packed vector holds fewer bytes than its items need"},
        {"many times of no bits",
         [](CompressedRecordBytes& r)
         {
             // With no bits an item needs no bytes, so the byte check passes for a billion times.
             // The comparison with the two values has to reject the curve.
             r.timeBits = 0;
             r.timeItems = 1u << 30;
         },
         "it has not one value a key time"},
        {"value bytes cut short", [](CompressedRecordBytes& r) { r.valueBytes = 4; },
         "a packed vector holds fewer bytes than its items need"},
        {"fewer values than times",
         [](CompressedRecordBytes& r)
         {
             // One value in 4 bytes is consistent in itself, so the fault lies purely in having
             // two times for it.
             r.valueItems = 1;
             r.valueBytes = 4;
         },
         "it has not one value a key time"},
        {"five slope floats a key",
         [](CompressedRecordBytes& r)
         {
             // Ten items of 6 bits fit in 8 bytes, so the size check passes and the count of five
             // a key is what fails.
             r.slopeItems = 10;
             r.slopeBytes = 8;
         },
         "it has not 4 or 8 slope floats a key"},
        {"slope bytes cut short", [](CompressedRecordBytes& r) { r.slopeBytes = 5; },
         "a packed vector holds fewer bytes than its items need"},
    };
    AnimationClip& source = NewClip("Broken");
    source.GetRotationCurves().push_back(RotationRecord(
        "Good", {Key(0.0F, Quaternionf(0, 0, 0, 1)), Key(1.0F, Quaternionf(0, 1, 0, 0))}));
    CompressedAnimationCurve good;
    good.CompressQuatCurve(source.GetRotationCurves()[0]);
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        CompressedRecordBytes bad;
        row.breakIt(bad);
        ByteBuilder bytes;
        // The name takes two zeros of padding after its six letters. The flag is set, there are no
        // plain rotations, and two compressed records follow.
        bytes.Int32(6).Chars("Broken").Zeros(2).UInt8(1).Zeros(3).Int32(0).Int32(2);
        // Both temporaries live until the end of the statement, so the pointer from the first is
        // still valid while Raw reads it.
        bytes.Raw(WriteToBytes(good).data(), WriteToBytes(good).size());
        // Placed after the sound record, so the test also shows that a curve read earlier survives
        // the drop.
        bad.AppendTo(bytes);
        // Closes the clip with no position, scale or float curves, then rate, wrap mode, bounds
        // and no events. These must still be read from the right place after a bad record.
        bytes.Int32(0).Int32(0).Int32(0).Float(60.0F).Int32(0).Zeros(24).Int32(0);
        LogCapture log;
        AnimationClip& read = ReadClip(bytes.Array(), kTransferFileForm);
        // The sound case keeps both curves; in the others the bad one alone is gone.
        EXPECT_EQ(read.GetRotationCurves().size(), row.fault == nullptr ? 2u : 1u);
        EXPECT_EQ(read.GetRotationCurves()[0].path, "Good");
        EXPECT_EQ(read.GetRotationCurves()[0].curve.GetKeyCount(), 2);
        if (row.fault != nullptr)
        {
            EXPECT_TRUE(LoggedError(log, std::string("The animation clip 'Broken' drops its "
                                                     "rotation curve 'Bad': ") +
                                             row.fault + "."))
                << log.Console();
        }
        else
        {
            EXPECT_EQ(read.GetRotationCurves()[1].curve.GetKeyCount(), 2);
        }
    }
}

// Every way a key enters a curve, for times that are and are not finite: a single key is refused
// (moved, it stays where it was), a read clip keeps only its keys of finite time and says so.
TEST_F(AnimationClipTest, KeysWithoutAFiniteTimeNeverEnterACurve)
{
    struct Case
    {
        const char* name;
        float time;
        // Where the key lies among the ramp's two in the stored curve: last for NaN, as Sort puts
        // it.
        int storedAt;
    };
    const Case cases[] = {
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 2},
        {"plus infinity", std::numeric_limits<float>::infinity(), 2},
        {"minus infinity", -std::numeric_limits<float>::infinity(), 0},
        {"finite", 0.5F, 1},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        const bool finite = std::isfinite(row.time);

        AnimationCurveTpl<float> added = ClipRamp();
        // AddKey returns the index of the new key, 1 for a time of 0.5 between 0 and 1, or -1 when
        // it refuses.
        EXPECT_EQ(added.AddKey(Key(row.time, 0.5F)), finite ? 1 : -1);
        EXPECT_EQ(added.GetKeyCount(), finite ? 3 : 2);

        AnimationCurveTpl<float> moved =
            MakeCurve({Key(0.0F, 0.0F), Key(0.25F, 9.0F), Key(1.0F, 1.0F)});
        // The index is 1 whether the move is accepted or refused, so the time of the key is what
        // tells the two apart: a refused key stays at 0.25.
        EXPECT_EQ(MoveCurveKey(moved, 1, Key(row.time, 9.0F)), 1);
        ASSERT_EQ(moved.GetKeyCount(), 3);
        EXPECT_EQ(moved.GetKey(1).time, finite ? row.time : 0.25F);

        AnimationClip& clip = NewClip("Hostile");
        AnimationCurveTpl<float> stored = ClipRamp();
        const KeyframeTpl<float> key = Key(row.time, 0.5F);
        // Inserted straight into the key array, since AddKey would refuse it and nothing would be
        // left for the reader to drop. The two pointers mark a range of one key.
        stored.GetKeys().insert(stored.GetKeys().begin() + row.storedAt, &key, &key + 1);
        clip.GetFloatCurves().push_back(FloatRecord("", 114, "speed", 0, {}));
        clip.GetFloatCurves()[0].curve = stored;
        clip.GetPositionCurves().push_back(
            PositionRecord("Arm", {Key(0.0F, Vector3f(0, 0, 0)), Key(1.0F, Vector3f(1, 1, 1))}));
        AnimationCurveTpl<Vector3f>& position = clip.GetPositionCurves()[0].curve;
        const KeyframeTpl<Vector3f> positionKey = Key(row.time, Vector3f(0.5F, 0.5F, 0.5F));
        position.GetKeys().insert(position.GetKeys().begin() + row.storedAt, &positionKey,
                                  &positionKey + 1);
        LogCapture log;
        AnimationClip& read = ReadClip(StoredBytes(clip, kTransferFileForm), kTransferFileForm);
        // Two curves lose a key each and the message says 1, so the count is taken per curve and
        // not over the whole clip.
        EXPECT_EQ(log.Contains("1 animation curve keys whose time is not finite were dropped"),
                  !finite);
        const AnimationCurveTpl<float>& readFloat = read.GetFloatCurves()[0].curve;
        const AnimationCurveTpl<Vector3f>& readPosition = read.GetPositionCurves()[0].curve;
        EXPECT_EQ(readFloat.GetKeyCount(), finite ? 3 : 2);
        EXPECT_EQ(readPosition.GetKeyCount(), finite ? 3 : 2);
        if (finite)
            continue;
        // With the odd key gone the plain ramp is left: at 0.25 it gives 3 * 0.0625 - 2 * 0.015625
        // = 0.15625, and at 0.75 the mirrored 0.84375.
        EXPECT_FLOAT_EQ(readFloat.Evaluate(0.25F), 0.15625F);
        EXPECT_FLOAT_EQ(readFloat.EvaluateClamp(0.75F), 0.84375F);
        // An infinite time may still be asked for; before the first key the curve gives that key's
        // value.
        EXPECT_EQ(readFloat.Evaluate(-std::numeric_limits<float>::infinity()), 0.0F);
        EXPECT_FLOAT_EQ(readPosition.EvaluateClamp(0.25F).x, 0.15625F);
    }
}

// Shifts every id it is shown by 100 and keeps the old ones in order of visit, so a test sees both
// which references were reached and that the new ids were written back.
class RemapByHundred : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t oldInstanceID, TransferMetaFlags) override
    {
        visited.push_back(oldInstanceID);
        return oldInstanceID + 100;
    }
    std::vector<int32_t> visited;
};

TEST_F(AnimationClipTest, TheRemapperReachesScriptsAndEventReferences)
{
    AnimationClip& clip = NewClip();
    clip.GetRotationCurves().push_back(RotationRecord("Arm", {Key(0.0F, Quaternionf(0, 0, 0, 1))}));
    clip.GetFloatCurves().push_back(FloatRecord("", 114, "speed", 11, {Key(0.0F, 1.0F)}));
    for (int id : {12, 13})
    {
        AnimationEvent event = Event(float(id), "Hit");
        event.objectReferenceParameter = PPtr<Object>(id);
        clip.AddRuntimeEvent(event);
    }
    RemapByHundred functor;
    RemapPPtrTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    clip.VirtualRedirectTransfer(transfer);
    // Scripts of float curves come before the events, and the rotation curve adds no entry because
    // it holds no reference.
    EXPECT_EQ(functor.visited, (std::vector<int32_t>{11, 12, 13}));
    EXPECT_EQ(clip.GetFloatCurves()[0].script.GetInstanceID(), 111);
    EXPECT_EQ(clip.GetEvents()[1].objectReferenceParameter.GetInstanceID(), 113);
}

TEST_F(AnimationClipTest, RangeCoversCurvesWithKeysAndTheFirstAndLastEvents)
{
    struct Case
    {
        const char* name;
        // Fills a fresh clip, which is awoken afterwards so that the range is worked out from what
        // was put in.
        std::function<void(AnimationClip&)> fill;
        Range expected;
    };
    // A clip without keys or events gets the range 0 to 1, which differs from a clip whose sole
    // key lies at 0: that one runs from 0 to 0.
    const Case cases[] = {
        {"nothing", [](AnimationClip&) {}, {0.0F, 1.0F}},
        {"one key at 0 on each channel",
         [](AnimationClip& clip)
         {
             clip.GetRotationCurves().push_back(
                 RotationRecord("", {Key(0.0F, Quaternionf(0, 0, 0, 1))}));
             clip.GetFloatCurves().push_back(FloatRecord("", 23, "m_Enabled", 0, {Key(0, 1)}));
         },
         {0.0F, 0.0F}},
        {"a lone event at 2",
         [](AnimationClip& clip) { clip.AddRuntimeEvent(Event(2, "A")); },
         {2.0F, 2.0F}},
        {"keyless curves are ignored",
         [](AnimationClip& clip)
         {
             // Curves without keys must not pull the begin to 0, so the event at 2 alone sets both
             // ends.
             clip.GetPositionCurves().push_back(PositionRecord("Arm", {}));
             clip.GetFloatCurves().push_back(FloatRecord("", 23, "m_Enabled", 0, {}));
             clip.AddRuntimeEvent(Event(2, "A"));
         },
         {2.0F, 2.0F}},
        {"every list widens it",
         [](AnimationClip& clip)
         {
             // The keys span 0.5 to 1 here, the scale key at 3 moves the end, and the event at 0.1
             // finally sets the begin below the float key at 0.2.
             clip.GetRotationCurves().push_back(RotationRecord(
                 "", {Key(0.5F, Quaternionf(0, 0, 0, 1)), Key(1.0F, Quaternionf(0, 0, 0, 1))}));
             clip.GetScaleCurves().push_back(PositionRecord("", {Key(3.0F, Vector3f(1, 1, 1))}));
             clip.GetFloatCurves().push_back(FloatRecord("", 23, "m_Enabled", 0, {Key(0.2F, 1)}));
             clip.AddRuntimeEvent(Event(0.1F, "A"));
         },
         {0.1F, 3.0F}},
        {"events in stored order: the first gives the begin, the last the end",
         [](AnimationClip& clip)
         {
             // Pushed directly instead of through AddRuntimeEvent, which would sort them. The
             // range trusts the stored order, so it ends before it begins.
             clip.GetEvents().push_back(Event(3, "A"));
             clip.GetEvents().push_back(Event(1, "B"));
         },
         {3.0F, 1.0F}},
        {"events count after ClearCurves",
         [](AnimationClip& clip)
         {
             clip.GetPositionCurves().push_back(PositionRecord("", {Key(5.0F, Vector3f())}));
             clip.AddRuntimeEvent(Event(2, "A"));
             // Clears the position key at 5 but leaves the event, so the range shrinks to 2 at
             // both ends.
             clip.ClearCurves();
         },
         {2.0F, 2.0F}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        AnimationClip& clip = NewClip();
        EXPECT_EQ(clip.GetRange(), Range(0.0F, 0.0F)) << "until first awoken";
        row.fill(clip);
        clip.AwakeFromLoad(kDidLoadFromDisk);
        EXPECT_EQ(clip.GetRange(), row.expected);
    }
}

// Each change tells the states through the callback and invalidates the range; continuity tells
// them directly and keeps the range, as key times stay.
TEST_F(AnimationClipTest, EveryChangeTellsTheStates)
{
    struct Case
    {
        const char* name;
        std::function<void(AnimationClip&)> change;
        bool notifies;
        // Told apart from notifying because one of the changes announces itself and yet keeps the
        // cached range.
        bool invalidatesRange;
    };
    const AnimationCurveTpl<float> ramp = ClipRamp();
    const Case cases[] = {
        {"awoken", [](AnimationClip& clip) { clip.AwakeFromLoad(kDidLoadFromDisk); }, true, true},
        {"a curve set",
         [&](AnimationClip& clip)
         { clip.SetCurve("", kAnimationClipMeshRenderer, {}, "m_Enabled", &ramp); },
         true, true},
        {"a curve removed",
         [](AnimationClip& clip)
         { clip.SetCurve("", kAnimationClipTransform, {}, "m_LocalRotation", nullptr); },
         true, true},
        {"a missing curve removed",
         [](AnimationClip& clip)
         { clip.SetCurve("", kAnimationClipTransform, {}, "m_LocalScale", nullptr); },
         false, false},
        {"curves cleared", [](AnimationClip& clip) { clip.ClearCurves(); }, true, true},
        {"an event added", [](AnimationClip& clip) { clip.AddRuntimeEvent(Event(0.5F, "A")); },
         true, true},
        {"continuity ensured", [](AnimationClip& clip) { clip.EnsureQuaternionContinuity(); }, true,
         false},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        AnimationClip& clip = NewClip();
        // One rotation record on the root path, so that removing m_LocalRotation finds a curve
        // while removing m_LocalScale finds none.
        clip.GetRotationCurves().push_back(RotationRecord(
            "", {Key(0.0F, Quaternionf(0, 0, 0, 1)), Key(1.0F, Quaternionf(0, 0, 0, -1))}));
        clip.AwakeFromLoad(kDidLoadFromDisk);
        // Reading the range here also fills the cache that the rest of the loop depends on.
        ASSERT_EQ(clip.GetRange(), Range(0.0F, 1.0F));
        // Behind the cache's back: only a fresh range sees it.
        clip.GetEvents().push_back(Event(7.0F, "Late"));
        gNotifications.clear();
        row.change(clip);
        ASSERT_EQ(gNotifications.size(), row.notifies ? 1u : 0u);
        if (row.notifies)
        {
            EXPECT_EQ(gNotifications[0].clip, &clip);
        }
        // The event at 7 shows up once the range is computed anew: adding a curve gives 0 to 7,
        // clearing the curves 7 to 7. A range still at 0 to 1 comes from the cache.
        EXPECT_EQ(clip.GetRange() != Range(0.0F, 1.0F), row.invalidatesRange);
    }
}

TEST_F(AnimationClipTest, DestructionTellsTheStatesFirstWithANullClip)
{
    AnimationClip& clip = NewClip();
    // A bare node without a state around it is enough to make the list non-empty. It is a local
    // and outlives the clip, so it can be examined after the destruction.
    ListNode<AnimationState> node;
    clip.GetAnimationStateList().push_back(node);
    gNotifications.clear();
    DestroyClip(clip);
    ASSERT_EQ(gNotifications.size(), 1u);
    EXPECT_EQ(gNotifications[0].clip, nullptr);
    // The callback must run before the list is emptied, as the handler could otherwise no longer
    // reach the states that use the clip.
    EXPECT_TRUE(gNotifications[0].statesLinked);
    EXPECT_FALSE(node.IsInList());
}

TEST_F(AnimationClipTest, EnsureQuaternionContinuityFlipsAndSmoothsEveryRotationCurve)
{
    AnimationClip& clip = NewClip();
    // Two curves, so that a pass which stops after the first one is caught. In both, the keys are
    // the same rotation written with opposite signs.
    for (const char* path : {"A", "B"})
        clip.GetRotationCurves().push_back(RotationRecord(
            path, {Key(0.0F, Quaternionf(0, 0, 0, 1)), Key(1.0F, Quaternionf(0, 0, 0, -1))}));
    clip.EnsureQuaternionContinuity();
    for (const AnimationClip::QuaternionCurve& record : clip.GetRotationCurves())
    {
        // It is the first key that changes sign, from w 1 to -1, to join the last one. The
        // tolerance of 0 demands exact values.
        EXPECT_TRUE(FloatsNear(record.curve.GetKey(0).value, Quaternionf(0, 0, 0, -1), 0.0F))
            << record.path;
        EXPECT_TRUE(FloatsNear(record.curve.GetKey(1).value, Quaternionf(0, 0, 0, -1), 0.0F))
            << record.path;
    }
}

struct SetCurveCase
{
    const char* name;
    std::string path;
    int classID;
    int scriptID;
    std::string attribute;
    bool withCurve;
    // The error expected in the log, or null when nothing at all may be logged.
    const char* message;
    bool notifies;
    // Prepares the clip before the recorder is cleared, so its changes do not count towards
    // notifies.
    std::function<void(AnimationClip&)> before;
    std::function<void(AnimationClip&)> check;
};

// Expects the ramp in one component, 0 at the first key and 1 at the second, and 0 in the other
// three. The untouched w stays 0 too and is not raised to an identity rotation.
void ExpectComponentCurve(const AnimationCurveTpl<Quaternionf>& curve, int component)
{
    ASSERT_EQ(curve.GetKeyCount(), 2);
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(curve.GetKey(i).value[c], c == component ? float(i) : 0.0F) << i << c;
}

TEST_F(AnimationClipTest, SetCurveFollowsItsStepsAndReportsRefusals)
{
    const auto nothing = [](AnimationClip&) {};
    const auto scaleOfArm = [](AnimationClip& clip)
    { clip.GetScaleCurves().push_back(PositionRecord("Arm", {Key(0.0F, Vector3f(1, 1, 1))})); };
    // Its lone key lies at 5, outside the ramp, so a replaced curve cannot be mistaken for the old
    // one or for a mix of both.
    const auto speedOfScriptNine = [](AnimationClip& clip)
    { clip.GetFloatCurves().push_back(FloatRecord("", 114, "speed", 9, {Key(5.0F, 5.0F)})); };
    // Refusals differ in what they leave behind. A wrong component name is found after the record
    // was made, so an empty record stays and the change is announced. Removing one component is
    // refused by its name alone, whether or not the path has a curve, with nothing changed or
    // announced. Removing a whole channel that the path lacks is silent.
    const SetCurveCase cases[] = {
        {"a type that is no component's", "", -1, 0, "m_Enabled", true,
         "Can't assign curve because the type does not inherit from Component.", false, nothing,
         [](AnimationClip& clip) { EXPECT_TRUE(clip.GetFloatCurves().empty()); }},
        {"localRotation.w fills component 3 of a new record", "Arm", kAnimationClipTransform, 0,
         "localRotation.w", true, nullptr, true, nothing,
         [](AnimationClip& clip)
         {
             ASSERT_EQ(clip.GetRotationCurves().size(), 1u);
             EXPECT_EQ(clip.GetRotationCurves()[0].path, "Arm");
             ExpectComponentCurve(clip.GetRotationCurves()[0].curve, 3);
         }},
        {"m_LocalRotation.x into the path's record", "Arm", kAnimationClipTransform, 0,
         "m_LocalRotation.x", true, nullptr, true,
         [](AnimationClip& clip)
         {
             // The record for another path comes first, so the search must compare paths instead
             // of taking the first record it meets.
             clip.GetRotationCurves().push_back(RotationRecord("Leg", {}));
             clip.GetRotationCurves().push_back(RotationRecord("Arm", {}));
         },
         [](AnimationClip& clip)
         {
             ASSERT_EQ(clip.GetRotationCurves().size(), 2u);
             EXPECT_EQ(clip.GetRotationCurves()[0].curve.GetKeyCount(), 0);
             ExpectComponentCurve(clip.GetRotationCurves()[1].curve, 0);
         }},
        {"localPosition.y", "", kAnimationClipTransform, 0, "localPosition.y", true, nullptr, true,
         nothing,
         [](AnimationClip& clip)
         {
             ASSERT_EQ(clip.GetPositionCurves().size(), 1u);
             EXPECT_EQ(clip.GetPositionCurves()[0].curve.GetKey(1).value, Vector3f(0, 1, 0));
         }},
        {"m_LocalScale.z", "", kAnimationClipTransform, 0, "m_LocalScale.z", true, nullptr, true,
         nothing,
         [](AnimationClip& clip)
         { EXPECT_EQ(clip.GetScaleCurves()[0].curve.GetKey(1).value, Vector3f(0, 0, 1)); }},
        {"an invalid component leaves an empty record", "Arm", kAnimationClipTransform, 0,
         "m_LocalPosition.q", true,
         "Can't assign curve because m_LocalPosition.q is not a valid Transform property.", true,
         nothing,
         [](AnimationClip& clip)
         {
             // The record was created for the path before its component turned out to be unknown,
             // hence one record with no keys.
             ASSERT_EQ(clip.GetPositionCurves().size(), 1u);
             EXPECT_EQ(clip.GetPositionCurves()[0].path, "Arm");
             EXPECT_EQ(clip.GetPositionCurves()[0].curve.GetKeyCount(), 0);
         }},
        {"a position has no w", "", kAnimationClipTransform, 0, "localPosition.w", true,
         "Can't assign curve because localPosition.w is not a valid Transform property.", true,
         nothing, [](AnimationClip& clip) { EXPECT_EQ(clip.GetPositionCurves().size(), 1u); }},
        {"removing one rotation component", "Arm", kAnimationClipTransform, 0, "m_LocalRotation.x",
         false,
         "Can't remove individual animation rotation curve m_LocalRotation.x you must remove the "
         "entire animation curve with m_LocalRotation.",
         false,
         [](AnimationClip& clip) { clip.GetRotationCurves().push_back(RotationRecord("Arm", {})); },
         [](AnimationClip& clip) { EXPECT_EQ(clip.GetRotationCurves().size(), 1u); }},
        {"removing one position component", "Arm", kAnimationClipTransform, 0, "localPosition.y",
         false,
         "Can't remove individual position animation curve localPosition.y you must remove the "
         "entire animation curve with m_LocalPosition.",
         false, nothing, nothing},
        {"removing one scale component", "Arm", kAnimationClipTransform, 0, "localScale.x", false,
         "Can't remove individual scale animation curve localScale.x you must remove the entire "
         "animation curve with m_LocalScale.",
         false, scaleOfArm,
         [](AnimationClip& clip) { EXPECT_EQ(clip.GetScaleCurves().size(), 1u); }},
        {"removing the whole scale channel", "Arm", kAnimationClipTransform, 0, "localScale", false,
         nullptr, true, scaleOfArm,
         [](AnimationClip& clip) { EXPECT_TRUE(clip.GetScaleCurves().empty()); }},
        {"removing a channel the path lacks", "Leg", kAnimationClipTransform, 0, "m_LocalScale",
         false, nullptr, false, scaleOfArm,
         [](AnimationClip& clip) { EXPECT_EQ(clip.GetScaleCurves().size(), 1u); }},
        {"another Transform attribute is a float curve of class 4", "", kAnimationClipTransform, 0,
         "m_Enabled", true, nullptr, true, nothing,
         [](AnimationClip& clip)
         {
             // An attribute that names no transform channel is kept as an ordinary float curve
             // with the Transform's class id.
             ASSERT_EQ(clip.GetFloatCurves().size(), 1u);
             EXPECT_EQ(clip.GetFloatCurves()[0].classID, kAnimationClipTransform);
             EXPECT_EQ(clip.GetFloatCurves()[0].attribute, "m_Enabled");
         }},
        {"a script field replaces its record's keys and wrap codes", "", 114, 9, "speed", true,
         nullptr, true, speedOfScriptNine,
         [](AnimationClip& clip)
         {
             ASSERT_EQ(clip.GetFloatCurves().size(), 1u);
             // The key at 5 is gone, so the new curve replaces the old keys and is not merged into
             // them.
             EXPECT_EQ(Times(clip.GetFloatCurves()[0].curve), (std::vector<float>{0.0F, 1.0F}));
             EXPECT_EQ(clip.GetFloatCurves()[0].curve.GetPostInfinity(), kWrapLoop);
         }},
        {"another script is another record", "", 114, 10, "speed", true, nullptr, true,
         speedOfScriptNine,
         [](AnimationClip& clip)
         {
             // The script is part of what identifies a float curve: same path, class and attribute
             // with id 10 instead of 9 adds a second record.
             ASSERT_EQ(clip.GetFloatCurves().size(), 2u);
             EXPECT_EQ(clip.GetFloatCurves()[1].script.GetInstanceID(), 10);
         }},
        {"removing a float curve", "", 114, 9, "speed", false, nullptr, true, speedOfScriptNine,
         [](AnimationClip& clip) { EXPECT_TRUE(clip.GetFloatCurves().empty()); }},
        {"removing a float curve of another path", "Arm", 114, 9, "speed", false, nullptr, false,
         speedOfScriptNine,
         [](AnimationClip& clip) { EXPECT_EQ(clip.GetFloatCurves().size(), 1u); }},
    };
    AnimationCurveTpl<float> ramp = ClipRamp();
    // Set to something other than the default, so the test can see that the wrap code travels with
    // the keys.
    ramp.SetPostInfinity(kWrapLoop);
    for (const SetCurveCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        AnimationClip& clip = NewClip();
        row.before(clip);
        gNotifications.clear();
        LogCapture log;
        // A null curve asks for removal; the same call with a curve adds or replaces.
        clip.SetCurve(row.path, row.classID, PPtr<MonoScript>(row.scriptID), row.attribute,
                      row.withCurve ? &ramp : nullptr);
        if (row.message != nullptr)
        {
            EXPECT_TRUE(LoggedError(log, row.message)) << log.Console();
        }
        else
        {
            EXPECT_TRUE(log.Messages().empty()) << log.Console();
        }
        EXPECT_EQ(gNotifications.size(), row.notifies ? 1u : 0u);
        row.check(clip);
    }
}

TEST_F(AnimationClipTest, ARuntimeEventGoesBeforeEventsOfTheSameTime)
{
    AnimationClip& clip = NewClip();
    clip.AddRuntimeEvent(Event(2, "c"));
    clip.AddRuntimeEvent(Event(0, "a"));
    clip.AddRuntimeEvent(Event(1, "b"));
    // Has the same time as b, which was added earlier, and must still end up in front of it.
    clip.AddRuntimeEvent(Event(1, "new"));
    EXPECT_EQ(FunctionNames(clip), (std::vector<std::string>{"a", "new", "b", "c"}));
}

// A clip at 10 frames a second: a position ramp over 0..2 s, a rotation over 0..1 s, a float
// curve of one key.
AnimationClip& FillCuttable(AnimationClip& clip)
{
    // At this rate a frame lasts 0.1 seconds, so frame 5 is 0.5 s and frame 15 is 1.5 s.
    clip.SetSampleRate(10.0F);
    // The slopes of 1 make this a straight line with x equal to the time, so a cut at 0.5 s must
    // give x 0.5.
    clip.GetPositionCurves().push_back(
        PositionRecord("", {Key(0.0F, Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0)),
                            Key(2.0F, Vector3f(2, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0))}));
    // The second key lies in the opposite hemisphere, its dot product with the first being -0.8.
    // The loop test needs this sign.
    clip.GetRotationCurves().push_back(RotationRecord(
        "Arm", {Key(0.0F, Quaternionf(0, 0, 0, 1)), Key(1.0F, Quaternionf(0, 0, 0.6F, -0.8F))}));
    clip.GetFloatCurves().push_back(FloatRecord("", 23, "m_Enabled", 0, {Key(0.5F, 1.0F)}));
    for (auto& record : clip.GetPositionCurves())
    {
        // Loop codes are set so that the cut's reset to clamping becomes visible.
        record.curve.SetPreInfinity(kWrapLoop);
        record.curve.SetPostInfinity(kWrapPingPong);
    }
    return clip;
}

TEST_F(AnimationClipTest, ClipAnimationCutsEveryCurveToTheFrames)
{
    // The same frames in both orders must give the same cut, so the markers are sorted before use.
    for (const std::pair<int, int>& frames : {std::make_pair(5, 15), std::make_pair(15, 5)})
    {
        SCOPED_TRACE(frames.first);
        AnimationClip& clip = FillCuttable(NewClip());
        gNotifications.clear();
        ClipAnimation(clip, frames.first, frames.second, false);
        // Cutting does not announce itself, unlike the editing methods, so a caller that needs the
        // states told has to see to it.
        EXPECT_TRUE(gNotifications.empty());
        EXPECT_TRUE(clip.GetFloatCurves().empty()) << "a curve of one key is erased";
        ASSERT_EQ(clip.GetPositionCurves().size(), 1u);
        const AnimationCurveTpl<Vector3f>& position = clip.GetPositionCurves()[0].curve;
        // The cut from 0.5 to 1.5 s is moved to begin at 0.
        EXPECT_EQ(Times(position), (std::vector<float>{0.0F, 1.0F}));
        EXPECT_TRUE(FloatsNear(position.GetKey(0).value, Vector3f(0.5F, 0, 0), 1e-6F));
        EXPECT_TRUE(FloatsNear(position.GetKey(1).value, Vector3f(1.5F, 0, 0), 1e-6F));
        EXPECT_EQ(position.GetInternalPreInfinity(), kInternalClamp);
        EXPECT_EQ(position.GetInternalPostInfinity(), kInternalClamp);
        ASSERT_EQ(clip.GetRotationCurves().size(), 1u);
        // This curve ends at 1 s, inside the cut, so its last key moves to 0.5 and no key is added
        // at the end marker.
        EXPECT_EQ(Times(clip.GetRotationCurves()[0].curve), (std::vector<float>{0.0F, 0.5F}));
    }
}

// The loop frame lies one frame after the last; a rotation's loop key joins the hemisphere of
// the key before it.
TEST_F(AnimationClipTest, ClipAnimationClosesALoopOneFrameAfterTheLast)
{
    AnimationClip& clip = FillCuttable(NewClip());
    ClipAnimation(clip, 0, 10, true);
    const AnimationCurveTpl<Vector3f>& position = clip.GetPositionCurves()[0].curve;
    // Frame 10 lies at 1.0 s and the added loop frame 11 at 1.1 s, where the value of the first
    // key returns.
    EXPECT_EQ(Times(position), (std::vector<float>{0.0F, 1.0F, 1.1F}));
    EXPECT_EQ(position.GetKey(2).value, Vector3f(0, 0, 0));
    const AnimationCurveTpl<Quaternionf>& rotation = clip.GetRotationCurves()[0].curve;
    EXPECT_EQ(Times(rotation), (std::vector<float>{0.0F, 1.0F, 1.1F}));
    // The first key is (0, 0, 0, 1), but the key before the loop has w -0.8, so the loop key is
    // negated to avoid turning the long way round.
    EXPECT_TRUE(FloatsNear(rotation.GetKey(2).value, Quaternionf(0, 0, 0, -1), 0.0F));
}

// AddClip(clip, name, int.MinValue, int.MaxValue, true): the markers are the clip's own first and
// last frames, so no key moves and the loop frame does not overflow.
TEST_F(AnimationClipTest, WholeClipMarkersCutNothingAndLoopAfterTheLastFrame)
{
    AnimationClip& clip = FillCuttable(NewClip());
    // Works out the range from 0 to 2 s, from which the extreme markers take their frames 0 and
    // 20.
    clip.AwakeFromLoad(kDidLoadFromDisk);
    ClipAnimation(clip, INT_MIN, INT_MAX, true);
    const AnimationCurveTpl<Vector3f>& position = clip.GetPositionCurves()[0].curve;
    // The loop key lands on frame 21, or 2.1 s. Adding one to the raw end marker would overflow an
    // int.
    EXPECT_EQ(Times(position), (std::vector<float>{0.0F, 2.0F, 2.1F}));
    EXPECT_EQ(position.GetKey(1).value, Vector3f(2, 0, 0));
    // The loop time belongs to the clip and not to the curve: this rotation ends at 1 s, yet it
    // closes at 2.1 s like the position.
    EXPECT_EQ(Times(clip.GetRotationCurves()[0].curve), (std::vector<float>{0.0F, 1.0F, 2.1F}));
    // The range was cached as 0 to 2 before the cut, so this also shows that cutting discards the
    // cached value.
    EXPECT_EQ(clip.GetRange(), Range(0.0F, 2.1F)) << "the range of the cut, not of the clip";
}
} // namespace
