/*
 * Splits an input into a record and a message, reads the message in several passes, and traps at
 * the first broken promise. The value, view ID and string passes share one stream, and since each
 * leaves its read position behind, the entry point rewinds or moves it before the next. The two
 * pack passes build streams of their own from the same message and so start at its first bit.
 * Writers are judged only by what the matching reader makes of their output.
 */
#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/StringCompressor.h"
#include "Runtime/Network/BitStreamPacker.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Tools/Fuzz/NetBitStreamFuzzInput.h"

#include <algorithm>
#include <cstring>

// One input is a last state record and a message (NetBitStreamFuzzInput.h). The message is read
// as every kind of value, as view IDs and as strings: no read may pass its end, a failed read
// must leave the position, and what reads must write back to the same bits. Then a moving
// object's state is read from it plain and against the record; written back, it must read to
// the same values (plain) or the same record on both ends (deltas).
namespace
{
// Traps instead of using assert, so a broken rule stops the run even when NDEBUG is defined.
void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// A read that fails leaves the position; one that succeeds moves it by the value's bits.
template <typename T>
void ReadOne(NetKit::BitStream& stream, uint32_t bits)
{
    T value{};
    const uint32_t before = stream.GetReadOffset();
    const bool read = stream.Read(value);
    Check(read == (before + bits <= stream.GetNumberOfBitsUsed()));
    Check(stream.GetReadOffset() == (read ? before + bits : before));
}

// The first one-bit read puts the wider reads off the byte grid. With a 5-byte message the reads
// end at bits 1, 9 and 25; the next needs bit 41 of 40, so it must fail and leave the position at
// 25.
void ReadEveryKind(NetKit::BitStream& stream)
{
    ReadOne<bool>(stream, 1);
    ReadOne<uint8_t>(stream, 8);
    ReadOne<int16_t>(stream, 16);
    ReadOne<uint16_t>(stream, 16);
    ReadOne<int32_t>(stream, 32);
    ReadOne<uint32_t>(stream, 32);
    ReadOne<uint64_t>(stream, 64);
    ReadOne<float>(stream, 32);
    ReadOne<NetKit::SystemAddress>(stream, 48);
    uint8_t bits[40];
    // At most 299 bits, which take 38 of the buffer's 40 bytes. The count's lowest bit also picks
    // the flag, so odd and even counts cover both settings.
    const uint32_t bitCount = stream.GetNumberOfBitsUsed() % 300;
    const uint32_t before = stream.GetReadOffset();
    if (stream.ReadBits(bits, bitCount, (bitCount & 1) != 0))
    {
        NetKit::BitStream copy;
        copy.WriteBits(bits, bitCount, (bitCount & 1) != 0);
        // A second stream over the same bytes rereads the range from its old start, leaving the
        // tested stream's position alone. Comparing single bits avoids relying on how a partial
        // last byte is laid out in the buffer.
        NetKit::BitStream original(stream.GetData(), stream.GetNumberOfBytesUsed(), false);
        original.SetReadOffset(before);
        for (uint32_t i = 0; i < bitCount; ++i)
        {
            bool a = false;
            bool b = false;
            Check(copy.Read(a) && original.Read(b) && a == b);
        }
    }
    else
        Check(stream.GetReadOffset() == before);
    stream.IgnoreBits(stream.GetNumberOfBitsUsed() % 13);
    ReadOne<uint32_t>(stream, 32);
}

void ReadViewIDs(NetKit::BitStream& stream)
{
    NetworkViewID viewID;
    while (viewID.Read(stream))
    {
        NetKit::BitStream written;
        Check(viewID.Write(written));
        NetworkViewID again;
        Check(again.Read(written) && again == viewID);
        (void)viewID.ToString();
    }
    // The same variable is reused for each read, so this holds only if the failing read clears the
    // ID that an earlier success left in it.
    Check(viewID == NetworkViewID());
    stream.IgnoreBits(1);
}

void ReadStrings(NetKit::BitStream& stream, uint32_t maxChars)
{
    std::string text;
    while (NetKit::DecodeString(&text, maxChars, stream))
    {
        // The limit is exclusive: with maxChars 8 a decoded string has at most 7 bytes. The same
        // limit is used to encode it again.
        Check(text.size() < maxChars);
        NetKit::BitStream written;
        NetKit::EncodeString(text, maxChars, written);
        std::string again;
        Check(NetKit::DecodeString(&again, maxChars, written) && again == text);
    }
}

// The floats are compared as bytes because a message can hold any bit pattern: a NaN is unequal to
// itself under ==, and 0 and -0 would pass as equal.
bool SameBits(const NetBitStreamFuzzState& a, const NetBitStreamFuzzState& b)
{
    return std::memcmp(&a.position, &b.position, sizeof(a.position)) == 0 &&
           std::memcmp(&a.rotation, &b.rotation, sizeof(a.rotation)) == 0 &&
           std::memcmp(&a.scale, &b.scale, sizeof(a.scale)) == 0 && a.visible == b.visible &&
           a.team == b.team && a.health == b.health && a.score == b.score && a.owner == b.owner &&
           a.name == b.name && std::memcmp(a.tag, b.tag, sizeof(a.tag)) == 0;
}

void PackPlain(const NetBitStreamFuzzInput& input)
{
    NetKit::BitStream message(input.message.data(), static_cast<uint32_t>(input.message.size()),
                              false);
    NetBitStreamFuzzState state;
    BitstreamPacker reader(message, true);
    state.Serialize(reader);
    // A state that was only partly read is no basis for the round trip, so a short or refused
    // message ends here.
    if (!reader.NoErrors())
        return;
    NetKit::BitStream written;
    BitstreamPacker writer(written, false);
    state.Serialize(writer);
    NetBitStreamFuzzState again;
    BitstreamPacker rereader(written, true);
    again.Serialize(rereader);
    Check(rereader.NoErrors() && written.GetNumberOfUnreadBits() == 0 && SameBits(state, again));
}

// Unlike the plain pass, this goes on after a failed read, with whatever values the state then
// holds. All three packers must get the same last record, as a delta has meaning only against the
// record it was made from. Just the new records are compared, not the values.
void PackDelta(const NetBitStreamFuzzInput& input)
{
    NetKit::BitStream message(input.message.data(), static_cast<uint32_t>(input.message.size()),
                              false);
    const int recordSize = static_cast<int>(input.record.size());
    NetBitStreamFuzzState state;
    StateRecord received;
    BitstreamPacker reader(message, &received, input.record.data(), recordSize, true);
    state.Serialize(reader);

    NetKit::BitStream written;
    StateRecord sent;
    BitstreamPacker writer(written, &sent, input.record.data(), recordSize, false);
    state.Serialize(writer);
    NetBitStreamFuzzState again;
    StateRecord receivedAgain;
    BitstreamPacker rereader(written, &receivedAgain, input.record.data(), recordSize, true);
    again.Serialize(rereader);
    Check(rereader.NoErrors() && written.GetNumberOfUnreadBits() == 0 &&
          std::equal(sent.begin(), sent.end(), receivedAgain.begin(), receivedAgain.end()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const NetBitStreamFuzzInput input = NetBitStreamFuzzInput::Split(bytes, size);
    NetKit::BitStream stream(input.message.data(), static_cast<uint32_t>(input.message.size()),
                             false);
    ReadEveryKind(stream);
    stream.ResetReadPointer();
    ReadViewIDs(stream);
    // The record's length in bytes serves as a bit offset, so the input itself chooses where
    // strings begin: a 13-byte record starts them at bit 13, inside the second byte.
    stream.SetReadOffset(static_cast<uint32_t>(input.record.size()));
    ReadStrings(stream, 4096);
    stream.ResetReadPointer();
    ReadStrings(stream, 8);
    PackPlain(input);
    PackDelta(input);
    return 0;
}
