/*
 * Checks the encodings of values, messages, frames and datagram commands, and the key exchange, in
 * memory without a server or a socket. Expected bytes are mostly written out by hand, so a mistake
 * made alike in a writer and its reader still shows; nested values and a fragment datagram are
 * also written and read back. Refusals are mostly compared with their exact reason, which ties
 * each bad input to the check meant to stop it. Each test builds its own inputs and keeps no state
 * for the next.
 */
#include "Tools/LoopbackParleyServer/ParleyWireCodec.h"
#include "Tools/LoopbackParleyServer/ParleyCommand.h"
#include "Tools/LoopbackParleyServer/ParleyFrame.h"
#include "Tools/LoopbackParleyServer/ParleyKeyExchange.h"

#include <gtest/gtest.h>

namespace
{
// A refused write is reported but doesn't end the test: the caller still gets whatever bytes the
// writer holds by then.
ParleyBytes Encode(const ParleyValue& value)
{
    ParleyWriter writer;
    std::string error;
    EXPECT_TRUE(ParleyValueCodec::Write(writer, value, &error)) << error;
    return writer.Take();
}

bool Decode(const ParleyBytes& bytes, ParleyValue* value, std::string* error)
{
    ParleyReader reader(bytes.data(), bytes.size());
    // The read has to come before the reader is asked for its error. Only the result of the read
    // is returned: bytes left over after the value are not checked here.
    const bool read = ParleyValueCodec::Read(reader, value);
    *error = reader.Error();
    return read;
}

// Builds a vector, whose elements share one type code written once after the count. {1, 2, 3}
// therefore takes 3 + 1 + 3 * 4 = 16 bytes, while an empty vector has no element to take a code
// from and ends after its count.
ParleyValue IntegerVector(std::vector<int32_t> numbers)
{
    ParleyValue vector;
    vector.code = 'v';
    for (int32_t number : numbers)
        vector.items.push_back(ParleyValue::Integer(number));
    return vector;
}

// The prefix is taken by value, so the caller's bytes stay as they are; a count of 0 gives the
// prefix back unchanged.
ParleyBytes Repeat(ParleyBytes prefix, size_t count, const ParleyBytes& unit)
{
    for (size_t i = 0; i < count; ++i)
        prefix.insert(prefix.end(), unit.begin(), unit.end());
    return prefix;
}

TEST(ParleyWireCodecTest, ValuesHaveTheirWireBytes)
{
    // A fixed key kind and an open value kind (0) show the difference on the wire: the key 5 is
    // the bare byte 0x05, while the value 7 brings its own code 0x69 before its four bytes.
    ParleyValue byteKeyed = ParleyValue::Dictionary('b', 0);
    byteKeyed.Set(ParleyValue::Byte(5), ParleyValue::Integer(7));
    ParleyValue emptyVector;
    emptyVector.code = 'v';
    const struct
    {
        const char* name;
        ParleyValue value;
        ParleyBytes bytes;
    } cases[] = {
        {"integer", ParleyValue::Integer(1), {0x69, 0, 0, 0, 1}},
        {"string", ParleyValue::String("abc"), {0x73, 0, 3, 0x61, 0x62, 0x63}},
        {"empty string", ParleyValue::String(""), {0x73, 0, 0}},
        {"boolean", ParleyValue::Boolean(true), {0x6F, 1}},
        {"byte-keyed dictionary",
         byteKeyed,
         {0x44, 0x62, 0x00, 0x00, 0x01, 0x05, 0x69, 0x00, 0x00, 0x00, 0x07}},
        {"vector",
         IntegerVector({1, 2, 3}),
         {0x76, 0, 3, 0x69, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3}},
        {"empty vector", emptyVector, {0x76, 0, 0}},
        {"null", ParleyValue::Null(), {0x2A}},
        {"integer array",
         ParleyValue::IntegerArray({-1}),
         {0x6E, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases)
    {
        // Writing and reading are each held against the same literal bytes, so neither direction
        // can hide an error of the other.
        EXPECT_EQ(Encode(c.value), c.bytes) << c.name;
        ParleyValue read;
        std::string error;
        EXPECT_TRUE(Decode(c.bytes, &read, &error)) << c.name << ": " << error;
        EXPECT_EQ(read, c.value) << c.name;
    }
}

TEST(ParleyWireCodecTest, EveryKindRoundTripsNested)
{
    ParleyValue table = ParleyValue::Hashtable();
    table.Set(ParleyValue::Byte(255), ParleyValue::String("player"));
    // This number doesn't fit in 32 bits, so a long cut down to an integer would not compare
    // equal. The float and double below are exact in binary, which lets them be compared without a
    // tolerance.
    table.Set(ParleyValue::String("score"), ParleyValue::Long(-5000000000LL));
    table.Set(ParleyValue::Short(-2), ParleyValue::Float(1.5f));
    table.Set(ParleyValue::Integer(3), ParleyValue::Double(-0.25));
    table.Set(ParleyValue::String("names"), ParleyValue::StringArray({"a", "", "ccc"}));
    table.Set(ParleyValue::String("bytes"), ParleyValue::ByteArray({0, 1, 2}));
    // The fields of a value change their meaning with its code: for a custom value keyCode is the
    // custom type, for an array 'y' it is the code of the elements, and an array of custom values
    // has the custom type in valueCode.
    ParleyValue custom;
    custom.code = 'c';
    custom.keyCode = 'V';
    custom.bytes = {1, 2, 3, 4};
    ParleyValue customArray;
    customArray.code = 'y';
    customArray.keyCode = 'c';
    customArray.valueCode = 'V';
    customArray.items = {custom, custom};
    // An array of arrays names only 'y' as its element code; each inner array then has an element
    // code of its own.
    ParleyValue nestedArrays;
    nestedArrays.code = 'y';
    nestedArrays.keyCode = 'y';
    ParleyValue inner;
    inner.code = 'y';
    inner.keyCode = 'i';
    inner.items = {ParleyValue::Integer(1), ParleyValue::Integer(2)};
    nestedArrays.items = {inner, inner};
    ParleyValue event;
    event.code = 'e';
    event.integer = 200;
    // The items of an event are its parameters as a flat run of key and value: key 245, then the
    // table.
    event.items = {ParleyValue::Byte(245), table};
    ParleyValue response;
    response.code = 'p';
    response.integer = 255;
    response.returnCode = -1;
    response.text = "why";
    // With both kinds 0 the dictionary fixes neither, so every key and value has to carry its own
    // code.
    ParleyValue any = ParleyValue::Dictionary(0, 0);
    any.Set(ParleyValue::String("x"), ParleyValue::ObjectArray({ParleyValue::Null(), custom}));
    const ParleyValue outer = ParleyValue::ObjectArray(
        {table, customArray, nestedArrays, event, response, any, IntegerVector({9})});

    ParleyValue read;
    std::string error;
    ASSERT_TRUE(Decode(Encode(outer), &read, &error)) << error;
    EXPECT_EQ(read, outer);
}

TEST(ParleyWireCodecTest, HostileValuesAreRefused)
{
    // 33 object arrays of one element each, with nothing in the innermost. The expected reason is
    // the nesting, so the depth must be checked before the missing element is noticed.
    const ParleyBytes deep = Repeat({}, 33, {0x7A, 0x00, 0x01});
    const ParleyBytes manyNulls = Repeat({0x7A, 0x7F, 0xFF}, 32767, {0x2A});
    // Null elements of a vector take no bytes after the shared code, so a count can't be held
    // against the bytes left. Four vectors of 32767 nulls make 131068 values out of 19 bytes, and
    // only a total over the whole message stops them; three would stay below 100000.
    ParleyBytes manyVectors = {0x7A, 0x00, 0x04};
    for (int i = 0; i < 4; ++i)
        manyVectors.insert(manyVectors.end(), {0x76, 0x7F, 0xFF, 0x2A});
    // An object array's elements take at least a byte each, so its count of 5 with one byte left
    // is refused as a count, before the elements are read. Counts and lengths are signed: 0x8000
    // is negative, not 32768.
    const struct
    {
        const char* name;
        ParleyBytes bytes;
        const char* reason;
    } cases[] = {
        {"integer cut off", {0x69, 0, 0}, "past the end"},
        {"string past the end", {0x73, 0, 9, 0x61}, "past the end"},
        {"negative string length", {0x73, 0xFF, 0xFF}, "negative string length"},
        {"byte array past the end", {0x78, 0, 0, 0, 9, 1}, "past the end"},
        {"negative byte array", {0x78, 0xFF, 0, 0, 0}, "negative byte array length"},
        {"negative hashtable count", {0x68, 0x80, 0x00}, "negative count"},
        {"integer array past the end", {0x6E, 0, 0, 0, 9}, "count past the end"},
        {"unknown code", {0x67}, "unknown type code 0x67"},
        {"vector as dictionary kind",
         {0x44, 0x76, 0x00, 0x00, 0x00},
         "unknown dictionary kind code 0x76"},
        {"duplicate dictionary key",
         {0x44, 0x62, 0x62, 0x00, 0x02, 0x01, 0x07, 0x01, 0x08},
         "duplicate dictionary key"},
        {"null array elements", {0x79, 0x00, 0x01, 0x2A}, "unknown array element code 0x2A"},
        {"nesting over 32", deep, "nesting over 32"},
        {"more than 100000 values", manyVectors, "more than 100000 values"},
        {"object array past the end", {0x7A, 0x00, 0x05, 0x2A}, "count past the end"},
    };
    for (const auto& c : cases)
    {
        ParleyValue read;
        std::string error;
        EXPECT_FALSE(Decode(c.bytes, &read, &error)) << c.name;
        EXPECT_EQ(error, c.reason) << c.name;
    }
    ParleyValue read;
    std::string error;
    // The largest count a signed 16-bit field holds is still accepted when the bytes are there, so
    // the limits above don't refuse merely large arrays.
    EXPECT_TRUE(Decode(manyNulls, &read, &error)) << error;
}

TEST(ParleyWireCodecTest, WritingRefusesWhatTheEncodingCannotHold)
{
    // One byte more than the 32767 that the signed 16-bit length can express.
    ParleyValue longString = ParleyValue::String(std::string(32768, 'a'));
    ParleyValue nullVector;
    nullVector.code = 'v';
    nullVector.items = {ParleyValue::Null()};
    // The array declares integers once for all its elements, so the byte in second place has no
    // way to state its own type.
    ParleyValue mixedArray;
    mixedArray.code = 'y';
    mixedArray.keyCode = 'i';
    mixedArray.items = {ParleyValue::Integer(1), ParleyValue::Byte(2)};
    for (const ParleyValue& value : {longString, nullVector, mixedArray})
    {
        ParleyWriter writer;
        std::string error;
        EXPECT_FALSE(ParleyValueCodec::Write(writer, value, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(ParleyWireCodecTest, MessagesHaveTheirWireBytes)
{
    ParleyWriter request;
    std::string error;
    ASSERT_TRUE(ParleyMessageCodec::WriteRequest(request, ParleyOperationRequest{253, {}}, &error));
    EXPECT_EQ(ParleyMessageCodec::Build(kParleyMessageOperation, false, request.Bytes()),
              (ParleyBytes{0xF3, 0x02, 0xFD, 0x00, 0x00}));
    // Encryption is marked by bit 7 of the type byte: 2 becomes 0x82.
    EXPECT_EQ(ParleyMessageCodec::Build(kParleyMessageOperation, true, request.Bytes())[1], 0x82);

    ParleyOperationResponse response;
    response.code = 255;
    ParleyWriter success;
    ASSERT_TRUE(ParleyMessageCodec::WriteResponse(success, response, &error));
    // After the code come a 16-bit return code, the text, here null (0x2A) because none is set,
    // and a 16-bit parameter count. A return code of -1 below becomes 0xFF 0xFF.
    EXPECT_EQ(success.Bytes(), (ParleyBytes{0xFF, 0x00, 0x00, 0x2A, 0x00, 0x00}));
    response.returnCode = -1;
    ParleyWriter failure;
    ASSERT_TRUE(ParleyMessageCodec::WriteResponse(failure, response, &error));
    EXPECT_EQ(failure.Bytes(), (ParleyBytes{0xFF, 0xFF, 0xFF, 0x2A, 0x00, 0x00}));

    // Parameter 7 comes twice, first as 1 and then as 2: the later one wins and one parameter
    // remains. A dictionary value, by contrast, is refused for a duplicate key.
    ParleyOperationRequest twice;
    const ParleyBytes repeated = {0x01, 0x00, 0x02, 0x07, 0x69, 0, 0, 0, 1, 0x07, 0x69, 0, 0, 0, 2};
    ASSERT_TRUE(ParleyMessageCodec::ReadRequest(repeated.data(), repeated.size(), &twice, &error));
    ASSERT_EQ(twice.parameters.Count(), 1u);
    EXPECT_EQ(twice.parameters.FindInteger(7), 2);

    // The request is complete after its count of 0, so the fourth byte is left over and the whole
    // message is refused.
    const ParleyBytes trailing = {0x01, 0x00, 0x00, 0x00};
    EXPECT_FALSE(ParleyMessageCodec::ReadRequest(trailing.data(), trailing.size(), &twice, &error));
}

// Both 0xF3 and 0xFD may open a message. Bit 7 is taken off the type before it is reported, so
// 0x82 reads as type 2, encrypted.
TEST(ParleyWireCodecTest, MessageHeadersAreChecked)
{
    const struct
    {
        ParleyBytes message;
        bool accepted;
        uint8_t type;
        bool encrypted;
    } cases[] = {
        {{0xF3, 0x02}, true, 2, false},  {{0xFD, 0x82}, true, 2, true},
        {{0xF3, 0x06}, true, 6, false},  {{0xF4, 0x02}, false, 0, false},
        {{0xF3, 0x05}, false, 0, false}, {{0xF3}, false, 0, false},
    };
    for (const auto& c : cases)
    {
        ParleyMessageHeader header;
        std::string error;
        EXPECT_EQ(ParleyMessageCodec::ReadHeader(c.message, &header, &error), c.accepted);
        // The header's fields are compared only after an accepted read; for a refused message the
        // expected type and flag are mere fillers.
        if (c.accepted)
        {
            EXPECT_EQ(header.type, c.type);
            EXPECT_EQ(header.encrypted, c.encrypted);
        }
    }
}

TEST(ParleyWireCodecTest, InitFrameAndCommandsHaveTheirWireBytes)
{
    const ParleyBytes frame =
        ParleyFrameCodec::BuildData(ParleyMessageCodec::BuildInit("demo"), 0, true);
    // The size must hold before the comparisons below, which read the frame without checking
    // bounds. The length field counts the whole frame, its 7 header bytes included: 0x34 is 52.
    ASSERT_EQ(frame.size(), 52u);
    const ParleyBytes start = {0xFB, 0x00, 0x00, 0x00, 0x34, 0x00, 0x01, 0xF3,
                               0x00, 0x01, 0x06, 0x01, 0x03, 0x00, 0x00, 0x07};
    EXPECT_TRUE(std::equal(start.begin(), start.end(), frame.begin()));
    // The name begins after 7 bytes of frame header and 9 of message; "demo" fills bytes 16 to 19
    // and a zero follows it.
    EXPECT_EQ(frame[16], 'd');
    EXPECT_EQ(frame[20], 0);

    ParleyCommand connect;
    connect.type = kParleyCommandConnect;
    connect.channel = kParleyControlChannel;
    connect.flags = 1;
    connect.reliableSequence = 1;
    connect.payload.assign(32, 0);
    // Numbers are big-endian: 0x04B0 in bytes 2 and 3 is 1200, and byte 11 is the low byte of a
    // 32-bit 2.
    connect.payload[2] = 0x04;
    connect.payload[3] = 0xB0;
    connect.payload[11] = 2;
    ParleyWriter writer;
    ParleyCommandCodec::Write(writer, connect);
    // 12 bytes of command header and 32 of payload; the length field in the header holds the same
    // 44 (0x2C).
    ASSERT_EQ(writer.Size(), 44u);
    const ParleyBytes header = {0x02, 0xFF, 0x01, 0x04, 0x00, 0x00, 0x00, 0x2C, 0, 0, 0, 1};
    EXPECT_TRUE(std::equal(header.begin(), header.end(), writer.Bytes().begin()));

    ParleyCommand reliable;
    reliable.type = kParleyCommandReliable;
    reliable.channel = 1;
    reliable.reliableSequence = 3;
    const ParleyCommand acknowledgement = ParleyCommandCodec::Acknowledgement(reliable, 1000);
    ParleyWriter ackWriter;
    ParleyCommandCodec::Write(ackWriter, acknowledgement);
    EXPECT_EQ(acknowledgement.channel, 1);
    // Past the common header an acknowledgement carries the sequence it answers, 3, and the sent
    // time handed in, 1000 (0x03E8). It stays on the channel of the command it answers.
    EXPECT_EQ(ParleyBytes(ackWriter.Bytes().begin() + 12, ackWriter.Bytes().end()),
              (ParleyBytes{0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x03, 0xE8}));

    ParleyCommand unreliable;
    unreliable.type = kParleyCommandUnreliable;
    unreliable.payload.assign(5, 0);
    // An unreliable command has 4 bytes more than the common header: 12 + 4 + 5 = 21.
    EXPECT_EQ(unreliable.WireSize(), 21u);
}

TEST(ParleyWireCodecTest, DatagramsRoundTripAndHostileOnesAreRefused)
{
    ParleyDatagramHeader header;
    header.peerId = 7;
    header.sentTime = 1234;
    header.challenge = -5;
    // The fields have to agree with each other: start sequence 3 plus number 1 gives the command's
    // sequence 4, and offset 6 plus 4 payload bytes ends exactly at the total of 10. The cases
    // below each break one such rule.
    ParleyCommand fragment;
    fragment.type = kParleyCommandFragment;
    fragment.flags = 1;
    fragment.reliableSequence = 4;
    fragment.startSequence = 3;
    fragment.fragmentCount = 2;
    fragment.fragmentNumber = 1;
    fragment.totalLength = 10;
    fragment.fragmentOffset = 6;
    fragment.payload = {1, 2, 3, 4};
    const ParleyBytes datagram = ParleyCommandCodec::BuildDatagram(header, {fragment});
    ParleyDatagramHeader readHeader;
    std::vector<ParleyCommand> commands;
    std::string error;
    ASSERT_TRUE(ParleyCommandCodec::ReadDatagram(datagram.data(), datagram.size(), &readHeader,
                                                 &commands, &error))
        << error;
    EXPECT_EQ(readHeader.peerId, 7);
    EXPECT_EQ(readHeader.challenge, -5);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].payload, fragment.payload);
    EXPECT_EQ(commands[0].fragmentOffset, 6);

    // Changes a copy, so the cases don't affect each other. The builder writes inconsistent fields
    // as they are, which leaves the refusal to the reader.
    auto withFragment = [&](auto change)
    {
        ParleyCommand changed = fragment;
        change(changed);
        return ParleyCommandCodec::BuildDatagram(header, {changed});
    };
    ParleyBytes shortLength = datagram;
    // Byte 7 of the command is the low byte of its length. A fragment's header takes 32 bytes, so
    // 31 is the largest length that is too short.
    shortLength[kParleyDatagramHeaderSize + 7] = 31;
    ParleyBytes unknownType = datagram;
    unknownType[kParleyDatagramHeaderSize] = 9;
    ParleyBytes twoCommands = datagram;
    // Byte 3 of the datagram header is the command count; it now promises a second command that
    // isn't there.
    twoCommands[3] = 2;
    const struct
    {
        const char* name;
        ParleyBytes bytes;
        const char* reason;
    } cases[] = {
        {"under 12 bytes", ParleyBytes(11, 0), "datagram under 12 bytes"},
        {"commands past the end", twoCommands, "commands past the end"},
        {"cut off", ParleyBytes(datagram.begin(), datagram.end() - 1), "commands past the end"},
        {"length below header", shortLength, "command length 31 below its header"},
        {"unknown type", unknownType, "unknown command type 9"},
        {"count 0", withFragment([](ParleyCommand& c) { c.fragmentCount = 0; }),
         "fragment count 0"},
        {"number at the count", withFragment([](ParleyCommand& c) { c.fragmentNumber = 2; }),
         "fragment number 2 of 2"},
        {"number not its place", withFragment([](ParleyCommand& c) { c.startSequence = 1; }),
         "fragment number not its place after the start sequence"},
        {"past the total", withFragment([](ParleyCommand& c) { c.fragmentOffset = 7; }),
         "fragment offset or length past the total"},
        {"total over 1 MiB",
         withFragment([](ParleyCommand& c) { c.totalLength = kParleyMaxMessageLength + 1; }),
         "fragment total length 1048577"},
        {"more fragments than bytes",
         withFragment(
             [](ParleyCommand& c)
             {
                 // Eleven fragments can't each hold a byte of a 10-byte message.
                 c.fragmentCount = 11;
                 c.totalLength = 10;
             }),
         "more fragments than bytes"},
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(ParleyCommandCodec::ReadDatagram(c.bytes.data(), c.bytes.size(), &readHeader,
                                                      &commands, &error))
            << c.name;
        EXPECT_EQ(error, c.reason) << c.name;
    }
}

TEST(ParleyWireCodecTest, FrameLengthsAreBounded)
{
    std::string error;
    int32_t length = 0;
    // 9 is the smallest length accepted: 7 bytes of frame header and a message of 2, the least
    // that a message header needs.
    const uint8_t minimal[] = {0xFB, 0, 0, 0, 9};
    EXPECT_TRUE(ParleyFrameCodec::ReadLength(minimal, &length, &error));
    const uint8_t tooShort[] = {0xFB, 0, 0, 0, 8};
    EXPECT_FALSE(ParleyFrameCodec::ReadLength(tooShort, &length, &error));
    // 0x00100001 is 1048577, one byte over 1 MiB.
    const uint8_t tooLong[] = {0xFB, 0, 0x10, 0, 1};
    EXPECT_FALSE(ParleyFrameCodec::ReadLength(tooLong, &length, &error));
    const uint8_t negative[] = {0xFB, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_FALSE(ParleyFrameCodec::ReadLength(negative, &length, &error));
    EXPECT_EQ(ParleyFrameCodec::BuildPingReply(1000, 100),
              (ParleyBytes{0xF0, 0, 0, 0x03, 0xE8, 0, 0, 0, 0x64}));
}

TEST(ParleyWireCodecTest, KeyExchangeAgreesAndEncryptsWithTheConstantVector)
{
    // With a private key of 1 the public key is the generator itself, 22.
    EXPECT_EQ(ParleyKeyExchange(ParleyBytes{1}).PublicKey(), ParleyBytes{22});

    ParleyKeyExchange server;
    ParleyKeyExchange client;
    std::string error;
    // Leading zeros don't change the number, so a padded key must lead both sides to the same
    // secret.
    ParleyBytes paddedKey = client.PublicKey();
    paddedKey.insert(paddedKey.begin(), {0, 0});
    ASSERT_TRUE(server.DeriveSharedKey(paddedKey, &error)) << error;
    ASSERT_TRUE(client.DeriveSharedKey(server.PublicKey(), &error)) << error;
    EXPECT_EQ(server.SharedSecret(), client.SharedSecret());

    ParleyBytes empty;
    // Padding is added even when the input fills its blocks: 0 bytes become 16 and 16 become 32.
    ASSERT_TRUE(server.Encrypt({}, &empty));
    EXPECT_EQ(empty.size(), 16u);
    ParleyBytes block;
    ParleyBytes again;
    ASSERT_TRUE(server.Encrypt(ParleyBytes(16, 7), &block));
    ASSERT_TRUE(server.Encrypt(ParleyBytes(16, 7), &again));
    EXPECT_EQ(block.size(), 32u);
    // The initial vector is constant, so equal input under the same key gives equal output.
    EXPECT_EQ(block, again);
    ParleyBytes plain;
    ASSERT_TRUE(client.Decrypt(block.data(), block.size(), &plain));
    EXPECT_EQ(plain, ParleyBytes(16, 7));
    // 15 bytes are no whole block, so decryption has to fail.
    EXPECT_FALSE(client.Decrypt(block.data(), 15, &plain));
    block[31] ^= 0x55;
    EXPECT_FALSE(client.Decrypt(block.data(), block.size(), &plain));
}

// Accepted keys run from 2 to the prime minus 2. 0, 1 and the prime itself would give a secret
// that doesn't depend on the server's private key, and the prime minus 1 leaves only two possible
// secrets. An empty key counts as refused too.
TEST(ParleyWireCodecTest, DegenerateClientKeysAreRefused)
{
    ParleyBytes primeMinusOne = ParleyKeyExchange::Prime();
    primeMinusOne.back() -= 1;
    ParleyBytes primeMinusTwo = ParleyKeyExchange::Prime();
    primeMinusTwo.back() -= 2;
    const struct
    {
        ParleyBytes key;
        bool accepted;
    } cases[] = {
        {{}, false},
        {{0}, false},
        {{1}, false},
        {{2}, true},
        {primeMinusTwo, true},
        {primeMinusOne, false},
        {ParleyKeyExchange::Prime(), false},
    };
    for (const auto& c : cases)
    {
        // A new exchange for each case, so that a key accepted earlier can't make IsReady true for
        // one that is refused.
        ParleyKeyExchange server;
        std::string error;
        EXPECT_EQ(server.DeriveSharedKey(c.key, &error), c.accepted) << c.key.size();
        EXPECT_EQ(server.IsReady(), c.accepted);
    }
}
} // namespace
