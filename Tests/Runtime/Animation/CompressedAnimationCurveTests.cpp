/*
 * Checks how rotation curves are packed into bit vectors of times, values and slopes and what
 * survives unpacking. Most tests build a record of keys, send it through RoundTrip, and then look
 * both at the packed vectors left in the compressor object and at the decompressed curve. The time
 * test drives the time coder alone, another test pins the serialized field layout and bytes, and
 * the last one compresses a whole clip to watch its log. The packing is lossy, so expected values
 * are worked out from the quantization steps, not copied from the input.
 */
#include "Runtime/Animation/CompressedAnimationCurve.h"

#include "Tests/Runtime/Animation/ClipTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/MathTestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace
{
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class CompressedAnimationCurveTest : public ClipTest
{
};

// Builds identity rotations at the given times and pushes them straight into the key array, so
// nothing sorts them. The out-of-order row depends on that.
AnimationCurveTpl<Quaternionf> KeysAt(const std::vector<float>& times)
{
    AnimationCurveTpl<Quaternionf> curve;
    for (float time : times)
        curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(time, Quaternionf(0, 0, 0, 1)));
    return curve;
}

std::vector<float> Times(const AnimationCurveTpl<Quaternionf>& curve)
{
    std::vector<float> times;
    for (const KeyframeTpl<Quaternionf>& key : curve.GetKeys())
        times.push_back(key.time);
    return times;
}

// Compresses into an object owned by the caller, so a test can still inspect the packed vectors
// after the curve has come back. The fault check sits between the two steps because it judges the
// packed state; it doesn't stop the test, so decompression runs even when it fails.
AnimationClip::QuaternionCurve RoundTrip(const AnimationClip::QuaternionCurve& record,
                                         CompressedAnimationCurve* compressed)
{
    compressed->CompressQuatCurve(record);
    AnimationClip::QuaternionCurve decompressed;
    const char* fault = nullptr;
    EXPECT_FALSE(compressed->FindFault(&fault)) << fault;
    compressed->DecompressQuatCurve(decompressed);
    return decompressed;
}

// Times are stored as differences between neighbouring keys, in whole hundredths, and the bit
// width is the smallest that holds the largest difference. The origin is the earliest key or zero,
// whichever is lower, so a curve starting at 0.03 isn't shifted to 0.
TEST_F(CompressedAnimationCurveTest, TimesArePackedHundredthsFromTheEarliestKeyOrZero)
{
    struct Case
    {
        const char* name;
        std::vector<float> times;
        int bitSize;
        // An empty list means the bytes aren't compared, except where bitSize is 0; there it
        // states that no data bytes are stored.
        std::vector<uint8_t> bytes;
        std::vector<float> decompressed;
    };
    // In the first row the hundredths 0, 50, 100 become differences 0, 50, 50. 50 is below 64, so
    // 6 bits are enough, and 18 bits packed from the lowest bit up fill 0x80, 0x2C, 0x03.
    // Thirtieths of a second truncate to 3 and 6, hence differences of 3 in 2 bits. 5e7 seconds
    // would be 5e9 hundredths and stops at 4294967295. For 1.0 then 0.5 the difference of -50
    // wraps to a 32-bit value, and adding it back wraps again to 50.
    const Case cases[] = {
        {"0, 0.5 and 1", {0.0F, 0.5F, 1.0F}, 6, {0x80, 0x2C, 0x03}, {0.0F, 0.5F, 1.0F}},
        {"shifted so that -0.5 lands at 0", {-0.5F, 0.0F, 1.0F}, 7, {}, {0.0F, 0.5F, 1.5F}},
        {"truncated, not rounded", {1.0F / 30.0F, 2.0F / 30.0F}, 2, {}, {0.03F, 0.06F}},
        {"all at 0", {0.0F, 0.0F}, 0, {}, {0.0F, 0.0F}},
        {"a NaN time at 0", {0.0F, kNaN, 1.0F}, 7, {}, {0.0F, 0.0F, 1.0F}},
        {"beyond what 32 bits of hundredths hold",
         {0.0F, 5e7F},
         32,
         {},
         {0.0F, static_cast<float>(4294967295.0 * 0.01)}},
        {"keys out of order come back as they were", {1.0F, 0.5F}, 32, {}, {1.0F, 0.5F}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        CompressedAnimationCurve compressed;
        // Only the times are coded here; the rotations in the keys play no part.
        compressed.CompressTimeKeys(KeysAt(row.times));
        EXPECT_EQ(compressed.GetTimes().GetNumItems(), row.times.size());
        EXPECT_EQ(compressed.GetTimes().GetBitSize(), row.bitSize);
        if (!row.bytes.empty() || row.bitSize == 0)
        {
            EXPECT_EQ(std::vector<uint8_t>(compressed.GetTimes().GetData().begin(),
                                           compressed.GetTimes().GetData().end()),
                      row.bytes);
        }
        AnimationCurveTpl<Quaternionf> curve;
        compressed.DecompressTimeKeys(curve);
        // The comparison is exact, so the decoder must reach the same floats as the literals in
        // the table, not just close ones.
        EXPECT_EQ(Times(curve), row.decompressed);
    }
}

// Takes count bits starting at bit first, counted from the lowest. The count must stay below 32,
// since shifting a 32-bit 1 by 32 is undefined; the widest field read here has 10 bits.
uint32_t Bits(uint32_t word, int first, int count)
{
    return (word >> first) & ((1u << count) - 1u);
}

// Each quaternion is one 32-bit word: the dropped (largest) component's number and sign, then the
// others in x, y, z, w order, the one after the dropped component in 9 bits, the others in 10.
TEST_F(CompressedAnimationCurveTest, EachKeyIsOneWordWithoutItsLargestComponent)
{
    struct Case
    {
        const char* name;
        Quaternionf value;
        uint32_t dropped;
        uint32_t negative;
        // Widths of the three stored components in x, y, z, w order with the dropped one left out.
        // The 9-bit place moves with the dropped component and wraps around: with w dropped it is
        // x that gets 9 bits.
        int widths[3];
    };
    // In the first row x is dropped with number 0 and sign 1. Then y = 0.36 maps to 0.68 and 0.68
    // * 511 truncates to 347, z = 0.48 maps to 0.74 and 0.74 * 1023 truncates to 757, and w = 0
    // maps to 0.5 and truncates to 511.
    const Case cases[] = {
        {"x dropped, negative", Quaternionf(-0.8F, 0.36F, 0.48F, 0.0F), 0, 1, {9, 10, 10}},
        {"y dropped", Quaternionf(0.36F, 0.8F, 0.0F, 0.48F), 1, 0, {10, 9, 10}},
        {"z dropped, negative", Quaternionf(0.0F, 0.48F, -0.8F, 0.36F), 2, 1, {10, 10, 9}},
        {"w dropped", Quaternionf(0.48F, 0.0F, 0.36F, 0.8F), 3, 0, {9, 10, 10}},
        {"a tie keeps the earlier component",
         Quaternionf(0.5F, -0.5F, 0.5F, -0.5F),
         0,
         0,
         {9, 10, 10}},
        {"negative zero is not negative", Quaternionf(-0.0F, 0.0F, 0.0F, 0.0F), 0, 0, {9, 10, 10}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        CompressedAnimationCurve compressed;
        const AnimationClip::QuaternionCurve record = RotationRecord("", {Key(0.0F, row.value)});
        const AnimationClip::QuaternionCurve back = RoundTrip(record, &compressed);
        // Stops the test here if the size is wrong, because the next lines copy exactly four
        // bytes.
        ASSERT_EQ(compressed.GetValues().GetData().size(), 4u);
        uint32_t word;
        std::memcpy(&word, compressed.GetValues().GetData().data(), 4);
        EXPECT_EQ(Bits(word, 0, 2), row.dropped);
        EXPECT_EQ(Bits(word, 2, 1), row.negative);
        // The component fields begin at bit 3, after the two-bit number and the sign bit.
        int at = 3;
        int slot = 0;
        for (int component = 0; component < 4; ++component)
        {
            if (uint32_t(component) == row.dropped)
                continue;
            // The slot advances only for stored components, so it stays within the three widths
            // although the loop visits four components.
            const int bits = row.widths[slot++];
            // Maps -1..1 onto 0..1; the scaled value is then truncated, not rounded, to a code
            // between 0 and 2^bits - 1.
            const float unit = (row.value[component] + 1.0F) * 0.5F;
            EXPECT_EQ(Bits(word, at, bits), uint32_t(unit * float((1u << bits) - 1u)))
                << "component " << component;
            at += bits;
        }
        // 2 + 1 + 9 + 10 + 10 bits must use up the word exactly, whichever component was dropped.
        EXPECT_EQ(at, 32);
        // The dropped component is rebuilt from the unit length, with the others' error.
        if (Dot(row.value, row.value) > 0.5F)
        {
            // The all-zero row doesn't get here: it has no unit length, so the rebuilt x would
            // come out near 1 instead of 0.
            EXPECT_TRUE(FloatsNear(back.curve.GetKey(0).value, row.value, 0.01F));
        }
    }
}

// Zero has no exact code, because it lies halfway between two levels. With w dropped, x has 9
// bits: 0.5 * 511 truncates to 255, which decodes to -1/511 = -0.0019569. The 10-bit y and z
// decode to -1/1023 = -0.00097752, and w is what remains of the unit length, 0.9999971.
TEST_F(CompressedAnimationCurveTest, TheIdentityDoesNotComeBackExactly)
{
    CompressedAnimationCurve compressed;
    const AnimationClip::QuaternionCurve back =
        RoundTrip(RotationRecord("", {Key(0.0F, Quaternionf(0, 0, 0, 1))}), &compressed);
    EXPECT_TRUE(FloatsNear(back.curve.GetKey(0).value,
                           Quaternionf(-0.0019569F, -0.00097752F, -0.00097752F, 0.9999971F),
                           1e-7F));
}

TEST_F(CompressedAnimationCurveTest, SlopesShareOneRangeWithOutSlopesOnlyWhereTheyDiffer)
{
    const Quaternionf quarter(0.25F, 0.25F, 0.25F, 0.25F);
    const Quaternionf unit(0, 0, 0, 1);
    struct Case
    {
        const char* name;
        AnimationClip::QuaternionCurve record;
        // Four floats a key while each out-slope equals its in-slope, eight a key as soon as one
        // differs. With two keys that gives 8 or 16.
        uint32_t slopeItems;
        float range;
        // Each key's in- and out-slope after the round trip.
        std::vector<std::pair<Quaternionf, Quaternionf>> slopes;
    };
    // In the last row the finite slopes run from -6.3 to 6.3, so the range is 12.6 and the
    // infinite slope takes the top level, 6.3. Infinity must stay out of the range, or the other
    // slopes would have no finite step left. A slope of 0 falls between levels 31 and 32 there,
    // each 0.1 away and so within the step of 0.2.
    const Case cases[] = {
        {"all equal: a range of 0, decoded exactly",
         RotationRecord("", {Key(0.0F, unit, quarter, quarter), Key(1.0F, unit, quarter, quarter)}),
         8,
         0.0F,
         {{quarter, quarter}, {quarter, quarter}}},
        {"out-slopes equal to in-slopes are not stored",
         RotationRecord("",
                        {Key(0.0F, unit, Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0)),
                         Key(1.0F, unit, Quaternionf(0, 0, 0, 6.3F), Quaternionf(0, 0, 0, 6.3F))}),
         8,
         6.3F,
         {{Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0)},
          {Quaternionf(0, 0, 0, 6.3F), Quaternionf(0, 0, 0, 6.3F)}}},
        {"one key whose slopes differ stores 8 floats a key",
         RotationRecord("", {Key(0.0F, unit, Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 6.3F)),
                             Key(1.0F, unit)}),
         16,
         6.3F,
         {{Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 6.3F)},
          {Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 0)}}},
        {"a stepped key's infinite slope takes the end of the others' range",
         RotationRecord("",
                        {Key(0.0F, unit, Quaternionf(0, 0, 0, 0), Quaternionf(kInf, 0, 0, 0)),
                         Key(1.0F, unit, Quaternionf(0, 0, 0, -6.3F), Quaternionf(0, 0, 0, 6.3F))}),
         16,
         12.6F,
         {{Quaternionf(0, 0, 0, 0), Quaternionf(6.3F, 0, 0, 0)},
          {Quaternionf(0, 0, 0, -6.3F), Quaternionf(0, 0, 0, 6.3F)}}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        CompressedAnimationCurve compressed;
        const AnimationClip::QuaternionCurve back = RoundTrip(row.record, &compressed);
        EXPECT_EQ(compressed.GetSlopes().GetNumItems(), row.slopeItems);
        // Slopes use 6 bits even when the range is 0 and the codes carry no information.
        EXPECT_EQ(compressed.GetSlopes().GetBitSize(), 6);
        EXPECT_FLOAT_EQ(compressed.GetSlopes().GetRange(), row.range);
        // The loop below reads the returned keys by index, so a wrong count has to end the test
        // first.
        ASSERT_EQ(back.curve.GetKeyCount(), int(row.slopes.size()));
        for (size_t i = 0; i < row.slopes.size(); ++i)
        {
            // 64 levels over the range.
            const float step = row.range / 63.0F + 1e-6F;
            EXPECT_TRUE(FloatsNear(back.curve.GetKey(int(i)).inSlope, row.slopes[i].first, step))
                << "key " << i;
            EXPECT_TRUE(FloatsNear(back.curve.GetKey(int(i)).outSlope, row.slopes[i].second, step))
                << "key " << i;
            // With a range of 0 a slope decodes to the start value alone, so its bits must match,
            // which is stricter than the tolerance above.
            if (row.range == 0.0F)
            {
                EXPECT_TRUE(SameBits(back.curve.GetKey(int(i)).inSlope, row.slopes[i].first));
            }
        }
    }
}

// Compression takes the curve's internal codes and path as they are, a keyless curve too.
TEST_F(CompressedAnimationCurveTest, AKeylessCurveKeepsItsWrapCodesAndPath)
{
    AnimationClip::QuaternionCurve record = RotationRecord("Hip/Empty", {});
    // The internal setters store codes directly, while SetPreInfinity and SetPostInfinity take
    // script wrap modes. Two different codes are used so that a swap of the two ends would show.
    record.curve.SetInternalPreInfinity(kInternalPingPong);
    record.curve.SetInternalPostInfinity(kInternalRepeat);
    CompressedAnimationCurve compressed;
    const AnimationClip::QuaternionCurve back = RoundTrip(record, &compressed);
    EXPECT_EQ(compressed.GetTimes().GetNumItems(), 0u);
    EXPECT_EQ(compressed.GetValues().GetNumItems(), 0u);
    EXPECT_EQ(compressed.GetSlopes().GetNumItems(), 0u);
    // With no slopes to look at, the start and range match a minimum of +infinity and a maximum of
    // -infinity, whose difference is -infinity. RoundTrip has already required that this state
    // isn't reported as a fault.
    EXPECT_EQ(compressed.GetSlopes().GetStart(), kInf);
    EXPECT_EQ(compressed.GetSlopes().GetRange(), -kInf);
    EXPECT_EQ(back.curve.GetKeyCount(), 0);
    EXPECT_EQ(back.curve.GetInternalPreInfinity(), kInternalPingPong);
    EXPECT_EQ(back.curve.GetInternalPostInfinity(), kInternalRepeat);
    EXPECT_EQ(back.path, "Hip/Empty");
}

TEST_F(CompressedAnimationCurveTest, StoredFormIsThePathThreePackedVectorsAndTheWrapCodes)
{
    typedef std::vector<std::pair<std::string, std::string>> Names;
    CompressedAnimationCurve compressed;
    // A single key at time 0 keeps the expected bytes short: its time needs no bits, and its four
    // slopes are all 0.
    compressed.CompressQuatCurve(RotationRecord("A", {Key(0.0F, Quaternionf(0, 0, 0, 1))}));
    const TypeTree tree = DescribeValue(compressed);
    EXPECT_EQ(tree.m_TypeName, "CompressedAnimationCurve");
    EXPECT_EQ(ChildNames(tree), (Names{{"m_Path", "string"},
                                       {"m_Times", "PackedBitVector"},
                                       {"m_Values", "PackedBitVector"},
                                       {"m_Slopes", "PackedBitVector"},
                                       {"m_PreInfinity", "int"},
                                       {"m_PostInfinity", "int"}}));
    // Alignment flags are masked out; any other flag on a field would change the stored form.
    for (const TypeTree& field : tree.m_Children)
        EXPECT_EQ(field.m_MetaFlags & ~(kMetaAlignAfter | kMetaChildAligns), 0u)
            << field.m_FieldName;
    // The three packed vectors differ in their fields although they share a type name: times carry
    // a bit size, values have none because each takes a whole word, and slopes add the float range
    // and start.
    EXPECT_EQ(ChildNames(Child(tree, 1)),
              (Names{{"m_NumItems", "UInt32"}, {"m_Data", "vector"}, {"m_BitSize", "UInt8"}}));
    EXPECT_EQ(ChildNames(Child(tree, 2)), (Names{{"m_NumItems", "UInt32"}, {"m_Data", "vector"}}));
    EXPECT_EQ(ChildNames(Child(tree, 3)), (Names{{"m_NumItems", "UInt32"},
                                                 {"m_Range", "float"},
                                                 {"m_Start", "float"},
                                                 {"m_Data", "vector"},
                                                 {"m_BitSize", "UInt8"}}));

    // Each byte run is padded to four. The times hold one item, no data and bit size 0. The slopes
    // hold four items of 6 bits, which is 24 bits or 3 data bytes, so the run of four zeros is
    // those bytes plus one of padding. The value word is taken from the object itself, since its
    // bits are checked in another test.
    const ByteBuilder stored = ByteBuilder()
                                   .Int32(1)
                                   .Chars("A")
                                   .Zeros(3)
                                   .Int32(1)
                                   .Int32(0)
                                   .UInt8(0)
                                   .Zeros(3)
                                   .Int32(1)
                                   .Int32(4)
                                   .Raw(compressed.GetValues().GetData().data(), 4)
                                   .Int32(4)
                                   .Float(0.0F)
                                   .Float(0.0F)
                                   .Int32(3)
                                   .Zeros(4)
                                   .UInt8(6)
                                   .Zeros(3)
                                   .Int32(kInternalClamp)
                                   .Int32(kInternalClamp);
    EXPECT_EQ(ToVector(WriteToBytes(compressed)), stored.Bytes());
}

TEST_F(CompressedAnimationCurveTest, NegativeKeyTimesAreLoggedOnceACall)
{
    AnimationClip& clip = NewClip("Early");
    // Both A and B start before zero, so one warning for each curve would show up as two messages.
    for (const char* path : {"A", "B"})
        clip.GetRotationCurves().push_back(RotationRecord(
            path, {Key(-0.5F, Quaternionf(0, 0, 0, 1)), Key(0.5F, Quaternionf(0, 0, 0, 1))}));
    clip.GetRotationCurves().push_back(RotationRecord("C", {}));
    const std::string warning =
        "Animation Clip Early contains negative time keys. This may cause your animation to look "
        "wrong, as negative time keys are not supported in compressed animation clips!";
    // The second call must warn again: the limit holds for one call, not for the life of the clip.
    // The capture is made inside the loop so that each call is counted alone.
    for (int call = 1; call <= 2; ++call)
    {
        SCOPED_TRACE(call);
        LogCapture log;
        AnimationClip::CompressedCurves compressed;
        clip.CompressCurves(compressed);
        // The keyless curve C is compressed as well, so positions in the result match those in the
        // clip.
        ASSERT_EQ(compressed.size(), 3u);
        EXPECT_EQ(compressed[1].GetPath(), "B");
        ASSERT_EQ(log.Messages().size(), 1u) << log.Console();
        EXPECT_EQ(log.Messages()[0].text, warning);
        EXPECT_EQ(log.Messages()[0].logType, LogType_Log);
        AnimationClip::QuaternionCurve back;
        compressed[0].DecompressQuatCurve(back);
        // The shift by half a second isn't undone: -0.5 and 0.5 come back as 0 and 1.
        EXPECT_EQ(Times(back.curve), (std::vector<float>{0.0F, 1.0F}));
    }
}
} // namespace
