/*
 * Runs BitstreamPacker in both directions over in-memory streams and checks values, exact bit
 * counts and record bytes. The same Serialize calls write or read, depending on the flag given to
 * the constructor. Without a record, values travel in full; with one, the packer compares them
 * with the previous record, sends a flag bit and the value only when needed, and builds the record
 * for the next round. Both ends must therefore make the same calls in the same order and start
 * from equal records.
 */
#include "Runtime/Network/BitStreamPacker.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace
{
typedef std::vector<uint8_t> Bytes;

// The last byte may be partly used: a stream of 14 bits comes back as two bytes.
Bytes Written(const NetKit::BitStream& stream)
{
    return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// Turns a record into the type of the byte literals that the tests compare it with.
Bytes Of(const StateRecord& record)
{
    return Bytes(record.begin(), record.end());
}

void AppendToRecord(StateRecord& record, const void* bytes, size_t count)
{
    const uint8_t* first = static_cast<const uint8_t*>(bytes);
    record.insert(record.end(), first, first + count);
}

// Copies the value's memory as it is, so it suits plain values. A string is recorded by hand
// instead: a 32-bit length, then its characters.
template <typename T>
void AppendToRecord(StateRecord& record, const T& value)
{
    AppendToRecord(record, &value, sizeof(T));
}

NetworkViewID Allocated(uint32_t id)
{
    NetworkViewID viewID;
    viewID.SetAllocatedID(id);
    return viewID;
}

// One value of every kind, run through a packer in either direction.
struct State
{
    bool flag = false;
    uint8_t byte = 0;
    int16_t shortValue = 0;
    uint32_t intValue = 0;
    float floatValue = 0;
    Vector3f position;
    Quaternionf rotation;
    NetworkViewID viewID;
    std::string text;

    // The order of these calls is the wire layout, and sharing one method keeps both directions in
    // step. The second arguments are the maxDelta limits, which matter only when there is a record
    // to compare with.
    void Serialize(BitstreamPacker& packer)
    {
        packer.Serialize(flag);
        packer.Serialize(byte);
        packer.Serialize(shortValue);
        packer.Serialize(intValue);
        packer.Serialize(floatValue, 0.01F);
        packer.Serialize(position, 1e-5F);
        packer.Serialize(rotation, 1e-4F);
        packer.Serialize(viewID);
        packer.Serialize(text);
    }
    bool operator==(const State& o) const
    {
        return flag == o.flag && byte == o.byte && shortValue == o.shortValue &&
               intValue == o.intValue && floatValue == o.floatValue && position == o.position &&
               std::memcmp(&rotation, &o.rotation, sizeof(rotation)) == 0 && viewID == o.viewID &&
               text == o.text;
    }
};

State SomeState()
{
    State state;
    state.flag = true;
    state.byte = 200;
    state.shortValue = -3000;
    state.intValue = 0xA1B2C3D4;
    state.floatValue = 12.5F;
    state.position = Vector3f(1, -2, 3);
    state.rotation = Quaternionf(0, 0.6F, 0, 0.8F);
    // Large enough to need the 32-bit form; a small number such as 9 takes 16 bits.
    state.viewID = Allocated(20000);
    state.text = "state";
    return state;
}

TEST(BitstreamPackerTest, PlainValuesRoundTripAndAnyWrittenValueCountsAsDifferent)
{
    NetKit::BitStream stream;
    // Serialize takes its variables by reference for both directions, so even the state being sent
    // cannot be const.
    State sent = SomeState();
    BitstreamPacker writer(stream, false);
    EXPECT_FALSE(writer.IsReading());
    EXPECT_FALSE(writer.IsDifferent());
    sent.Serialize(writer);
    EXPECT_TRUE(writer.IsDifferent());
    // 1 + 8 + 16 + 32 + 32 + 96 + 128 + 32 (the long view ID) + 16 + 40.
    EXPECT_EQ(401U, stream.GetNumberOfBitsUsed());

    State received;
    // Reading starts at the first bit although the stream has just been written, because it keeps
    // separate positions for the two.
    BitstreamPacker reader(stream, true);
    EXPECT_TRUE(reader.IsReading());
    received.Serialize(reader);
    EXPECT_TRUE(reader.NoErrors());
    EXPECT_TRUE(sent == received);

    NetKit::BitStream single;
    // Even false, the default value, counts as different here, since plain mode has no record to
    // compare it with.
    bool flag = false;
    BitstreamPacker one(single, false);
    one.Serialize(flag);
    EXPECT_TRUE(one.IsDifferent());
}

TEST(BitstreamPackerTest, BothEndsBuildTheSameRecordsFromDeltas)
{
    StateRecord senderLast;
    StateRecord receiverLast;
    State sent = SomeState();
    State received;
    // Round 0 starts from empty records, round 1 changes a number, a text and, by a hair, a
    // coordinate, and round 2 changes just the view ID.
    for (int round = 0; round < 3; ++round)
    {
        if (round == 1)
        {
            sent.intValue = 7;
            sent.position.y += 1e-6F;
            sent.text = "changed";
        }
        if (round == 2)
            sent.viewID = Allocated(5);
        NetKit::BitStream stream;
        StateRecord senderNew;
        BitstreamPacker writer(stream, &senderNew, senderLast.data(),
                               static_cast<int>(senderLast.size()), false);
        sent.Serialize(writer);
        EXPECT_TRUE(writer.IsDifferent()) << round;

        StateRecord receiverNew;
        BitstreamPacker reader(stream, &receiverNew, receiverLast.data(),
                               static_cast<int>(receiverLast.size()), true);
        received.Serialize(reader);
        EXPECT_TRUE(reader.NoErrors()) << round;
        // No bits left over means that the reader took the same flag decisions as the writer.
        EXPECT_EQ(0U, stream.GetNumberOfUnreadBits()) << round;
        EXPECT_EQ(Of(senderNew), Of(receiverNew)) << round;
        // The drift below maxDelta stays unsent: the receiver keeps the value it was sent.
        State expected = sent;
        // The records keep the -2 that was sent, not the drifted value. Later rounds still measure
        // from -2, so small steps cannot add up unnoticed beyond the limit.
        expected.position.y = -2.0F;
        EXPECT_TRUE(expected == received) << round;
        // This round's records become the base of the next one. If one end skipped this, its next
        // deltas would be measured against other values than its peer's.
        senderLast.swap(senderNew);
        receiverLast.swap(receiverNew);
    }
}

TEST(BitstreamPackerTest, AnUnchangedStateIsOneZeroBitPerValue)
{
    State state = SomeState();
    StateRecord first;
    NetKit::BitStream stream;
    // A null record of size 0 is a valid start: the values are compared with zeros.
    BitstreamPacker initial(stream, &first, nullptr, 0, false);
    state.Serialize(initial);

    // Drops the bits of the first pass, so that the count below covers the update alone.
    stream.Reset();
    StateRecord second;
    BitstreamPacker update(stream, &second, first.data(), static_cast<int>(first.size()), false);
    state.Serialize(update);
    EXPECT_FALSE(update.IsDifferent());
    // The bool is its own bit; every other value, component by component, one flag bit.
    EXPECT_EQ(1U + 4 + 3 + 4 + 2, stream.GetNumberOfBitsUsed());
    // The single set bit is the bool's own value, true; the 13 flags after it are 0.
    EXPECT_EQ((Bytes{0x80, 0x00}), Written(stream));
    EXPECT_EQ(Of(first), Of(second));
}

TEST(BitstreamPackerTest, AVectorWithinMaxDeltaOfTheRecordKeepsTheRecordedValue)
{
    StateRecord last;
    AppendToRecord(last, 1.0F);
    // Differs from the 2 sent below by about 1e-6, which is under the limit of 1e-5.
    AppendToRecord(last, 2.000001F);
    AppendToRecord(last, 3.0F);
    NetKit::BitStream stream;
    StateRecord record;
    BitstreamPacker packer(stream, &record, last.data(), static_cast<int>(last.size()), false);
    Vector3f value(1, 2, 3);
    packer.Serialize(value, 1e-5F);
    EXPECT_EQ(3U, stream.GetNumberOfBitsUsed());
    EXPECT_EQ((Bytes{0x00}), Written(stream));
    EXPECT_FALSE(packer.IsDifferent());
    // The new record repeats 2.000001, the value the other end has, and not the 2 that was held
    // back.
    EXPECT_EQ(Of(last), Of(record));
}

// A value is held back only when its distance from the last one is below maxDelta. So 1.25 against
// 1 with a limit of 0.25 is sent and 1.2 is not, and with a limit of 0 even an equal value goes
// out. A NaN distance is below no limit, so NaN is sent from either side.
TEST(BitstreamPackerTest, AFloatIsSentWhenItIsAtLeastMaxDeltaFromTheLastValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        // False leaves the record empty, and the value is then measured from 0.
        bool recorded;
        float last;
        float value;
        float maxDelta;
        bool sent;
    } cases[] = {
        {"zero against an empty record", false, 0, 0, 1e-5F, false},
        {"closer to zero than maxDelta", false, 0, 5e-6F, 1e-5F, false},
        {"a half against an empty record", false, 0, 0.5F, 1e-5F, true},
        {"exactly maxDelta", true, 1, 1.25F, 0.25F, true},
        {"just within", true, 1, 1.2F, 0.25F, false},
        {"maxDelta 0", true, 3, 3, 0, true},
        {"NaN", true, 0, nan, 1, true},
        {"against NaN", true, nan, 0, 1, true},
        {"infinity", true, 0, std::numeric_limits<float>::infinity(), 1e30F, true},
    };
    for (const auto& c : cases)
    {
        StateRecord last;
        if (c.recorded)
            AppendToRecord(last, c.last);
        NetKit::BitStream stream;
        StateRecord record;
        BitstreamPacker packer(stream, &record, last.data(), static_cast<int>(last.size()), false);
        float value = c.value;
        packer.Serialize(value, c.maxDelta);
        // A sent float costs its flag and 32 bits, a held one just the flag.
        EXPECT_EQ(c.sent ? 33U : 1U, stream.GetNumberOfBitsUsed()) << c.name;
        EXPECT_EQ(c.sent, packer.IsDifferent()) << c.name;
        ASSERT_EQ(4U, record.size()) << c.name;
        float kept = 0;
        std::memcpy(&kept, record.data(), 4);
        // The record must hold what the receiver knows: 5e-6 that was held back is recorded as 0.
        const float expected = c.sent ? c.value : c.last;
        // NaN is not equal to itself and needs its own test.
        EXPECT_TRUE(kept == expected || (std::isnan(kept) && std::isnan(expected))) << c.name;
    }
    // The half on the wire: the flag, then the float's bits.
    NetKit::BitStream stream;
    StateRecord record;
    BitstreamPacker packer(stream, &record, nullptr, 0, false);
    float half = 0.5F;
    packer.Serialize(half, 1e-5F);
    // 0.5 is 0x3F000000, sent from the top byte. The leading flag shifts it by one bit: 1 and
    // 0011111 make 0x9F, and the bit left over opens the next byte as 0x80.
    EXPECT_EQ((Bytes{0x9F, 0x80, 0x00, 0x00, 0x00}), Written(stream));
}

// The old record holds just the first value, as when one end's record is shorter than the
// sequence. The int comes from it; the values past its end read as zero, and that is no error.
TEST(BitstreamPackerTest, AZeroFlagAgainstAShortRecordReadsZeros)
{
    StateRecord last;
    AppendToRecord(last, uint32_t(77));
    NetKit::BitStream stream;
    // One zero flag for each of the five Serialize calls below.
    for (int i = 0; i < 5; ++i)
        stream.Write(false);
    StateRecord record;
    BitstreamPacker packer(stream, &record, last.data(), static_cast<int>(last.size()), true);
    // The variables start out nonzero, so a zero afterwards proves that the read assigned it.
    uint32_t kept = 1;
    float value = 9;
    NetworkViewID viewID = Allocated(4);
    std::string text = "text";
    int16_t shortValue = 3;
    packer.Serialize(kept);
    packer.Serialize(value, 0.1F);
    packer.Serialize(viewID);
    packer.Serialize(text);
    packer.Serialize(shortValue);
    EXPECT_TRUE(packer.NoErrors());
    EXPECT_EQ(77U, kept);
    EXPECT_EQ(0.0F, value);
    EXPECT_EQ(NetworkViewID(), viewID);
    EXPECT_EQ("", text);
    EXPECT_EQ(0, shortValue);
    // int 4, float 4, view ID 12, string 4 + 0, short 2.
    EXPECT_EQ(26U, record.size());
}

TEST(BitstreamPackerTest, ARecordedStringWhoseBytesAreMissingReadsEmptyAndEndsTheRecord)
{
    StateRecord last;
    // The record promises 100 characters, but three follow.
    AppendToRecord(last, uint32_t(100));
    AppendToRecord(last, "abc", 3);
    NetKit::BitStream stream;
    stream.Write(false);
    stream.Write(false);
    StateRecord record;
    BitstreamPacker packer(stream, &record, last.data(), static_cast<int>(last.size()), true);
    std::string text = "x";
    uint8_t after = 5;
    packer.Serialize(text);
    packer.Serialize(after);
    EXPECT_EQ("", text);
    // The byte does not pick up the 'a' left in the record: after the broken string nothing more
    // is taken from it, and the value reads as zero.
    EXPECT_EQ(0, after);
}

// For a bool the flag bit would cost as much as the value, so the value itself is sent in delta
// mode too. The old record then decides just whether it counts as different.
TEST(BitstreamPackerTest, ABoolIsAlwaysItsOneBit)
{
    const struct
    {
        const char* name;
        bool delta;
        bool last;
        bool value;
        bool different;
    } cases[] = {
        {"true against true", true, true, true, false},
        {"false against true", true, true, false, true},
        {"true against an empty record", true, false, true, true},
        {"false against an empty record", true, false, false, false},
        {"plain", false, false, false, true},
    };
    for (const auto& c : cases)
    {
        StateRecord last;
        if (c.last)
            AppendToRecord(last, uint8_t(1));
        NetKit::BitStream stream;
        StateRecord record;
        // A null record pointer selects plain mode, whatever else is passed.
        BitstreamPacker writer(stream, c.delta ? &record : nullptr, last.data(),
                               static_cast<int>(last.size()), false);
        bool value = c.value;
        writer.Serialize(value);
        EXPECT_EQ(1U, stream.GetNumberOfBitsUsed()) << c.name;
        // The first bit written is the top bit of the first byte.
        EXPECT_EQ(c.value ? 0x80 : 0x00, stream.GetData()[0]) << c.name;
        EXPECT_EQ(c.different, writer.IsDifferent()) << c.name;
        if (c.delta)
        {
            EXPECT_EQ(Bytes{uint8_t(c.value ? 1 : 0)}, Of(record)) << c.name;
        }

        StateRecord readRecord;
        BitstreamPacker reader(stream, c.delta ? &readRecord : nullptr, last.data(),
                               static_cast<int>(last.size()), true);
        // Starts as the opposite of the expected value, so a read that did nothing would fail.
        bool read = !c.value;
        reader.Serialize(read);
        EXPECT_EQ(c.value, read) << c.name;
        // In plain mode both records stay empty, and the comparison still holds.
        EXPECT_EQ(Of(record), Of(readRecord)) << c.name;
    }
}

TEST(BitstreamPackerTest, StringsRoundTripPlainAndAsDeltas)
{
    NetKit::BitStream stream;
    std::string text = "hello";
    BitstreamPacker plain(stream, false);
    plain.Serialize(text);
    // On the wire the length takes 16 bits, high byte first, before the characters.
    EXPECT_EQ((Bytes{0x00, 0x05, 'h', 'e', 'l', 'l', 'o'}), Written(stream));
    std::string read;
    BitstreamPacker plainReader(stream, true);
    plainReader.Serialize(read);
    EXPECT_EQ("hello", read);

    StateRecord last;
    // In a record the length takes four bytes, unlike the two on the wire.
    AppendToRecord(last, uint32_t(5));
    AppendToRecord(last, text.data(), text.size());
    for (const std::string& value : {std::string("hello"), std::string("world!")})
    {
        NetKit::BitStream delta;
        StateRecord record;
        BitstreamPacker writer(delta, &record, last.data(), static_cast<int>(last.size()), false);
        std::string sent = value;
        writer.Serialize(sent);
        const bool changed = value != "hello";
        EXPECT_EQ(changed, writer.IsDifferent()) << value;
        // The changed text costs a flag, 16 length bits and six characters: 1 + 16 + 48 = 65.
        EXPECT_EQ(changed ? 1U + 16 + 8 * 6 : 1U, delta.GetNumberOfBitsUsed()) << value;

        StateRecord readRecord;
        BitstreamPacker reader(delta, &readRecord, last.data(), static_cast<int>(last.size()),
                               true);
        std::string received;
        reader.Serialize(received);
        EXPECT_EQ(value, received);
        EXPECT_EQ(Of(record), Of(readRecord));
        // The record carries the full text even when one bit was sent: 4 + 5 = 9 bytes for the
        // unchanged text, 4 + 6 = 10 for the new one.
        EXPECT_EQ(4 + value.size(), record.size());
    }
}

TEST(BitstreamPackerTest, AFailedReadLeavesItsVariableAndClearsNoErrors)
{
    // A stream that ends inside a value: plain, and as a delta whose flag says it follows.
    for (bool delta : {false, true})
    {
        NetKit::BitStream stream;
        if (delta)
            stream.Write(true);
        // Eight bits, where the uint32_t read below needs 32.
        stream.Write(uint8_t(0x12));
        StateRecord last;
        AppendToRecord(last, uint32_t(1));
        StateRecord record;
        BitstreamPacker reader(stream, delta ? &record : nullptr, last.data(),
                               static_cast<int>(last.size()), true);
        uint32_t value = 99;
        reader.Serialize(value);
        EXPECT_EQ(99U, value) << delta;
        EXPECT_FALSE(reader.NoErrors()) << delta;
        if (delta)
        {
            // The failed value is recorded as the variable still stands, 99, and not as the 1 of
            // the old record. The record thus goes on describing what the receiver holds.
            EXPECT_EQ((Bytes{99, 0, 0, 0}), Of(record));
        }

        // The sequence goes on from where the failed read left the stream: the byte's bits, or
        // with records its first bit, 0, as the next flag.
        uint8_t byte = 7;
        reader.Serialize(byte);
        // 0x12 is 00010010, so its first bit is a zero flag. The old record's four bytes were used
        // up by the first value, which leaves 0 for this one.
        EXPECT_EQ(delta ? 0 : 0x12, byte) << delta;
    }

    const struct
    {
        const char* name;
        // A plain function pointer is enough, since the lambdas capture nothing. Each one checks
        // that its variable kept its starting value.
        void (*read)(BitstreamPacker&);
    } kinds[] = {
        {"bool",
         [](BitstreamPacker& p)
         {
             bool v = true;
             p.Serialize(v);
             EXPECT_TRUE(v);
         }},
        {"short",
         [](BitstreamPacker& p)
         {
             int16_t v = 3;
             p.Serialize(v);
             EXPECT_EQ(3, v);
         }},
        {"float",
         [](BitstreamPacker& p)
         {
             float v = 3;
             p.Serialize(v, 0);
             EXPECT_EQ(3, v);
         }},
        {"view ID",
         [](BitstreamPacker& p)
         {
             NetworkViewID v = Allocated(3);
             p.Serialize(v);
             EXPECT_EQ(Allocated(3), v);
         }},
        {"string",
         [](BitstreamPacker& p)
         {
             std::string v = "kept";
             p.Serialize(v);
             EXPECT_EQ("kept", v);
         }},
        {"bytes",
         [](BitstreamPacker& p)
         {
             uint8_t v[4] = {3, 3, 3, 3};
             p.Serialize(v, 4);
             EXPECT_EQ(3, v[3]);
         }},
    };
    for (const auto& kind : kinds)
    {
        // With no bits at all even the one-bit bool has to fail.
        NetKit::BitStream empty;
        BitstreamPacker reader(empty, true);
        kind.read(reader);
        EXPECT_FALSE(reader.NoErrors()) << kind.name;
    }
}

TEST(BitstreamPackerTest, AStringWhoseLengthTheStreamCannotHoldIsRefused)
{
    // The length 0x0FFF announces 4095 characters, and two follow.
    const Bytes hostile = {0x0F, 0xFF, 'a', 'b'};
    NetKit::BitStream stream(hostile.data(), static_cast<uint32_t>(hostile.size()), false);
    BitstreamPacker reader(stream, true);
    std::string text = "kept";
    reader.Serialize(text);
    EXPECT_EQ("kept", text);
    EXPECT_FALSE(reader.NoErrors());

    // Past the character limit.
    NetKit::BitStream tooLong;
    tooLong.Write(uint16_t(4096));
    const std::string bytes(4096, 'z');
    // Here the announced characters are all present, so the refusal is due to the length alone.
    tooLong.WriteBytes(bytes.data(), 4096);
    BitstreamPacker limited(tooLong, true);
    limited.Serialize(text);
    EXPECT_EQ("kept", text);
    EXPECT_FALSE(limited.NoErrors());
}

// The buffer has no flag bit and leaves no trace in the record, so it is sent again in full each
// time and always counts as different.
TEST(BitstreamPackerTest, AByteBufferGoesRawInEveryModeAndStaysOutOfTheRecords)
{
    uint8_t bytes[3] = {0xAB, 0xCD, 0xEF};
    NetKit::BitStream stream;
    StateRecord record;
    BitstreamPacker writer(stream, &record, nullptr, 0, false);
    // The leading bit puts the buffer off the byte boundary, so the bytes have to be shifted on
    // both ends.
    bool lead = true;
    writer.Serialize(lead);
    writer.Serialize(bytes, 3);
    EXPECT_TRUE(writer.IsDifferent());
    EXPECT_EQ(25U, stream.GetNumberOfBitsUsed());
    // A 1 followed by AB CD EF, moved down by one bit: D5 E6 F7, with the last bit alone in 80.
    // That is 1 + 24 = 25 bits.
    EXPECT_EQ((Bytes{0xD5, 0xE6, 0xF7, 0x80}), Written(stream));
    EXPECT_EQ(Bytes{1}, Of(record));

    // A plain reader can take this stream although it was written with a record, because a bool
    // and a raw buffer look the same in both modes.
    BitstreamPacker reader(stream, true);
    uint8_t read[3] = {};
    reader.Serialize(lead);
    reader.Serialize(read, 3);
    EXPECT_TRUE(reader.NoErrors());
    EXPECT_EQ(0, std::memcmp(bytes, read, 3));

    LogCapture log;
    NetKit::BitStream other;
    BitstreamPacker negative(other, true);
    // A negative length is refused with a log message, and it clears NoErrors just as a stream
    // that ran out does.
    negative.Serialize(read, -1);
    EXPECT_FALSE(negative.NoErrors());
    EXPECT_TRUE(log.Contains("negative length"));
}

TEST(BitstreamPackerTest, ViewIDsAreSentWhenAnyWordDiffers)
{
    StateRecord last;
    AppendToRecord(last, Allocated(9));
    NetworkViewID prefixed = Allocated(9);
    // The number stays 9, so the prefix alone makes this one differ.
    prefixed.ReplaceLevelPrefix(1);
    const struct
    {
        const char* name;
        NetworkViewID value;
        // 17 is the flag and the 16-bit form of the ID. A changed prefix costs the same as a
        // changed number, because the ID is sent whole.
        uint32_t bits;
    } cases[] = {
        {"the same", Allocated(9), 1},
        {"another number", Allocated(10), 17},
        {"another prefix", prefixed, 17},
    };
    for (const auto& c : cases)
    {
        NetKit::BitStream stream;
        StateRecord record;
        BitstreamPacker writer(stream, &record, last.data(), static_cast<int>(last.size()), false);
        NetworkViewID value = c.value;
        writer.Serialize(value);
        EXPECT_EQ(c.bits, stream.GetNumberOfBitsUsed()) << c.name;
        // The record takes 12 bytes for the ID whether or not it was sent, so the values after it
        // keep their places.
        EXPECT_EQ(12U, record.size()) << c.name;
    }
}
} // namespace
