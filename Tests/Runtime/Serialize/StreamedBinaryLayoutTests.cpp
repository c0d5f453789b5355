/*
 * Pins the exact bytes that the streamed binary writer produces for basic types, containers and
 * math types. Each table row pairs a value with bytes built by hand; its check writes the value,
 * compares, reads the bytes into a fresh value and writes that again. Separate tests cover the
 * gradient, whose fields are checked by offset, and a string that starts at an unaligned position.
 * A failure here means that data stored earlier would no longer match the code.
 */
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/GradientNEW.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Utilities/VektuGUID.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// Lets a table row spell out the contents of a dynamic_array inline.
dynamic_array<unsigned char> MakeBytes(std::initializer_list<unsigned char> values)
{
    dynamic_array<unsigned char> bytes;
    bytes.assign(values.begin(), values.end());
    return bytes;
}

// The counterpart of the table's plain bool followed by an int: there the int starts at offset 1,
// here Align moves it to offset 4.
struct BoolAlignedInt
{
    bool flag = false;
    int number = 0;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "flag");
        transfer.Align();
        transfer.Transfer(number, "number");
    }
    static const char* GetTypeString() { return "BoolAlignedInt"; }
};

// The std::function hides the value's type, so rows of unrelated types fit in one vector.
struct LayoutCase
{
    const char* name;
    // Writes the fixture and checks its bytes; reads them into a default value and checks that
    // it writes the same bytes again.
    std::function<void(const std::vector<uint8_t>& expected)> check;
    std::vector<uint8_t> expected;
};

// Builds a row from a value and its expected bytes. The value is copied into the check, so the row
// does not depend on the caller's object.
template <class T>
LayoutCase Case(const char* name, T value, const ByteBuilder& expected)
{
    // Without mutable the captured copy would be const, while Transfer methods such as the ones in
    // this file are not.
    auto check = [value](const std::vector<uint8_t>& bytes) mutable
    {
        const dynamic_array<unsigned char> written = WriteToBytes(value);
        EXPECT_EQ(ToVector(written), bytes);
        // Reading must stop exactly at the end of the written bytes, trailing padding included.
        // Comparing a second write instead of the values means that T needs no equality operator,
        // and a field that the read missed shows up as different bytes unless its default happens
        // to match.
        T read{};
        EXPECT_EQ(ReadFromBytes(written, read), written.size());
        EXPECT_EQ(ToVector(WriteToBytes(read)), bytes);
    };
    return LayoutCase{name, check, expected.Bytes()};
}

// Each element holds its own index in m_Data, so the expected bytes show the order of storage: 0,
// 4, 8, 12 come first, which means that m_Data is laid out by columns but stored by rows.
Matrix4x4f CountingMatrix()
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = static_cast<float>(i);
    return m;
}

// The result can serve as a whole expectation or, through Bytes(), as part of a longer one: nine
// floats give the 36 bytes of the three Vector3f.
ByteBuilder FloatsOf(std::initializer_list<float> values)
{
    ByteBuilder bytes;
    for (float value : values)
        bytes.Float(value);
    return bytes;
}

// Containers start with a four-byte count. Strings and unsigned char arrays are then padded with
// zeros to a multiple of four: "hello" ends at 4 + 5 = 9 and takes three zeros to reach 12. A char
// vector is not padded, so after "ab" the marker starts at offset 6. Rows with a marker show where
// the next field begins, which a lone value could not.
std::vector<LayoutCase> LayoutCases()
{
    return {
        Case("abc pads to eight bytes", Field<std::string>{"abc"},
             ByteBuilder().Int32(3).Chars("abc").Zeros(1)),
        Case("empty string is its count", Field<std::string>{""}, ByteBuilder().Int32(0)),
        Case("five characters pad by three", Field<std::string>{"hello"},
             ByteBuilder().Int32(5).Chars("hello").Zeros(3)),
        Case("an int right after a bool", ThenMarker<bool>{true, 0x01020304},
             ByteBuilder().UInt8(1).Int32(0x01020304)),
        Case("Align pads after a bool", BoolAlignedInt{true, 7},
             ByteBuilder().UInt8(1).Zeros(3).Int32(7)),
        Case("empty float vector has no padding", ThenMarker<std::vector<float>>{{}, 9},
             ByteBuilder().Int32(0).Int32(9)),
        Case("vector of Vector3f", Field<std::vector<Vector3f>>{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
             ByteBuilder().Int32(3).Raw(FloatsOf({1, 2, 3, 4, 5, 6, 7, 8, 9}).Bytes().data(), 36)),
        Case("byte vector pads", ThenMarker<std::vector<unsigned char>>{{1, 2, 3}, 9},
             ByteBuilder().Int32(3).UInt8(1).UInt8(2).UInt8(3).Zeros(1).Int32(9)),
        Case("byte dynamic_array pads", ThenMarker<dynamic_array<unsigned char>>{MakeBytes({7}), 9},
             ByteBuilder().Int32(1).UInt8(7).Zeros(3).Int32(9)),
        Case("char vector does not pad", ThenMarker<std::vector<char>>{{'a', 'b'}, 9},
             ByteBuilder().Int32(2).Chars("ab").Int32(9)),
        Case("vector of strings", Field<std::vector<std::string>>{{"a", "bc"}},
             ByteBuilder().Int32(2).Int32(1).Chars("a").Zeros(3).Int32(2).Chars("bc").Zeros(2)),
        Case("map in key order", Field<std::map<int, std::string>>{{{2, "b"}, {1, "a"}}},
             ByteBuilder()
                 .Int32(2)
                 .Int32(1)
                 .Int32(1)
                 .Chars("a")
                 .Zeros(3)
                 .Int32(2)
                 .Int32(1)
                 .Chars("b")
                 .Zeros(3)),
        Case("multimap keeps equal keys", Field<std::multimap<int, int>>{{{1, 10}, {1, 11}}},
             ByteBuilder().Int32(2).Int32(1).Int32(10).Int32(1).Int32(11)),
        Case("set in order", Field<std::set<int>>{{3, 1}},
             ByteBuilder().Int32(2).Int32(1).Int32(3)),
        Case("vector_map as its pairs",
             Field<vector_map<int, float>>{[]
                                           {
                                               // The larger key goes in first, yet the expected
                                               // bytes begin with -1: the pairs are stored by key,
                                               // not by order of insertion.
                                               vector_map<int, float> m;
                                               m[5] = 0.5F;
                                               m[-1] = 2.0F;
                                               return m;
                                           }()},
             ByteBuilder().Int32(2).Int32(-1).Float(2.0F).Int32(5).Float(0.5F)),
        Case("pair first then second", Field<std::pair<uint16_t, unsigned char>>{{0x0102, 3}},
             ByteBuilder().UInt16(0x0102).UInt8(3)),
        Case("double", ThenMarker<double>{0.25, 1}, ByteBuilder().Double(0.25).Int32(1)),
        Case("UInt64", Field<uint64_t>{0x0102030405060708ULL},
             ByteBuilder().UInt64(0x0102030405060708ULL)),
        Case("Vector2f", Vector2f(1, 2), FloatsOf({1, 2})),
        Case("Vector3f", Vector3f(1, 2, 3), FloatsOf({1, 2, 3})),
        Case("Vector4f", Vector4f(1, 2, 3, 4), FloatsOf({1, 2, 3, 4})),
        Case("Quaternionf", Quaternionf(1, 2, 3, 4), FloatsOf({1, 2, 3, 4})),
        Case("Rectf", Rectf(1, 2, 3, 4), FloatsOf({1, 2, 3, 4})),
        Case("Matrix4x4f row by row", CountingMatrix(),
             FloatsOf({0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15})),
        Case("AABB", AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)), FloatsOf({1, 2, 3, 4, 5, 6})),
        Case("ColorRGBAf", ColorRGBAf(0.5F, 1, 0, 0.25F), FloatsOf({0.5F, 1, 0, 0.25F})),
        Case("ColorRGBA32 bytes in memory order", ColorRGBA32(1, 2, 3, 4),
             ByteBuilder().UInt8(1).UInt8(2).UInt8(3).UInt8(4)),
        Case("BitField", BitField(0xA0B0C0D0U),
             ByteBuilder().Int32(static_cast<int32_t>(0xA0B0C0D0U))),
        Case("GUID as four words", VektuGUID(1, 2, 3, 4),
             ByteBuilder().Int32(1).Int32(2).Int32(3).Int32(4)),
    };
}

TEST(StreamedBinary, StoredLayoutsAndRoundTrips)
{
    for (const LayoutCase& layout : LayoutCases())
    {
        // Names the row in any failure; the checks do not abort, so later rows still run.
        SCOPED_TRACE(layout.name);
        layout.check(layout.expected);
    }
}

TEST(StreamedBinary, GradientPadsAfterItsKeyCountsAndRoundTrips)
{
    GradientNEW gradient;
    // Using index 1 shows the spacing of the keys: its first byte is expected at offset 4, right
    // after the four bytes of key 0.
    gradient.m_Key[1] = ColorRGBA32(10, 20, 30, 40);
    gradient.m_ColorTime[1] = 0x1234;
    gradient.m_NumColorKeys = 3;
    const dynamic_array<unsigned char> bytes = WriteToBytes(gradient);
    // Stops the test on a wrong size, since the lines below index up to byte 67. The colour key
    // count sits at offset 64, and the zeros at 66 and 67 bring the total to 68.
    ASSERT_EQ(bytes.size(), 68u);
    EXPECT_EQ(bytes[4], 10);
    EXPECT_EQ(bytes[64], 3);
    EXPECT_EQ(bytes[66], 0);
    EXPECT_EQ(bytes[67], 0);
    GradientNEW read;
    // Differs from the stored 3, so the last check can pass only if the count was really read.
    read.m_NumColorKeys = 0;
    EXPECT_EQ(ReadFromBytes(bytes, read), 68u);
    EXPECT_EQ(read.m_Key[1], gradient.m_Key[1]);
    EXPECT_EQ(read.m_ColorTime[1], 0x1234);
    EXPECT_EQ(read.m_NumColorKeys, 3);
}

// A byte, then a string: the string starts at stream offset 1.
struct Prefixed
{
    unsigned char prefix = 0xEE;
    std::string text = "abc";
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(prefix, "prefix");
        transfer.Transfer(text, "text");
    }
};

TEST(StreamedBinary, PaddingFollowsTheStreamPositionNotTheObject)
{
    // The characters end at stream offset 8, so no padding follows; counted from the string's
    // own start they would need three bytes.
    Prefixed prefixed;
    // One prefix byte, four count bytes and three characters make 8, already a multiple of four.
    // The same string at offset 0 ends at 7 and takes one zero, as the table's "abc" row shows.
    const dynamic_array<unsigned char> bytes = WriteToBytes(prefixed);
    EXPECT_EQ(ToVector(bytes), ByteBuilder().UInt8(0xEE).Int32(3).Chars("abc").Bytes());
}
} // namespace
