/*
 * Turns view IDs into bits and back, picking the shortest form that holds the numbers. Write puts
 * out the form bits, the type bit and then the numbers in fixed widths, and Read takes them in the
 * same order. A change to a width, a limit or the order must therefore be made in both, and on
 * every peer.
 */
#include "Runtime/Network/NetworkViewID.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// A field of n bits goes out as the value's little-endian bytes: whole bytes first, then the
// n mod 8 low bits of the next byte.
void WriteField(NetKit::BitStream& stream, uint32_t value, uint32_t bitCount)
{
    // Shifts make the bytes the same on hosts of either byte order. For example, 677 in 10 bits
    // goes out as the byte 165, then the two low bits of 2.
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    stream.WriteBits(bytes, bitCount);
}

// The bits must be there.
uint32_t ReadField(NetKit::BitStream& stream, uint32_t bitCount)
{
    uint8_t bytes[4] = {};
    stream.ReadBits(bytes, bitCount);
    // The top byte is cast first because uint8_t promotes to int, where 128 or more shifted by 24
    // would not fit.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void WriteForm(NetKit::BitStream& stream, bool longForm, bool allocated)
{
    stream.Write(longForm);
    // The second form bit exists only in the long form; Read refuses the ID when it is set.
    if (longForm)
        stream.Write(false);
    stream.Write(allocated);
}
} // namespace

void NetworkViewID::SetSceneID(uint32_t id)
{
    // The prefix is reset as well, so ReplaceLevelPrefix has to come after this call.
    m_LevelPrefix = 0;
    m_ID = id;
    m_Type = kSceneType;
}

void NetworkViewID::SetAllocatedID(uint32_t id)
{
    m_LevelPrefix = 0;
    m_ID = id;
    m_Type = kAllocatedType;
}

bool NetworkViewID::Write(NetKit::BitStream& stream) const
{
    // One form bit, one type bit, 4 and 10 make 16 bits. Scene ID 1023 with prefix 15 still fits;
    // 1024 needs the long form, where 2 + 1 + 15 + 14 make 32.
    if (IsSceneID() && m_LevelPrefix <= 15 && m_ID < 1024)
    {
        WriteForm(stream, false, false);
        WriteField(stream, m_LevelPrefix, 4);
        WriteField(stream, m_ID, 10);
        return true;
    }
    if (IsSceneID() && m_LevelPrefix <= kMaxLevelPrefix && m_ID <= kMaxSceneID)
    {
        WriteForm(stream, true, false);
        WriteField(stream, m_LevelPrefix, 15);
        WriteField(stream, m_ID, 14);
        return true;
    }
    if (!IsSceneID() && m_ID <= kMaxAllocatedID)
    {
        // 14 bits hold up to 16383, so 16384 is the first allocated ID to take 32 bits.
        const bool longForm = m_ID >= 16384;
        WriteForm(stream, longForm, true);
        WriteField(stream, m_ID, longForm ? 29 : 14);
        return true;
    }
    ErrorString(Format("The view ID '%s' is too large to be sent; the unassigned view ID goes in "
                       "its place.",
                       ToString().c_str()));
    // Recurses only once, since the unassigned ID fits the short allocated form.
    NetworkViewID().Write(stream);
    return false;
}

bool NetworkViewID::Read(NetKit::BitStream& stream)
{
    *this = NetworkViewID();
    const uint32_t start = stream.GetReadOffset();
    bool longForm = false;
    // Once 16 bits are known to be there, the short form cannot run out, so its later reads go
    // unchecked. The long form needs 30 more after its two form bits: the type bit and 29 for the
    // numbers.
    if (stream.GetNumberOfUnreadBits() < 16 || !stream.Read(longForm))
        return false;
    bool wideForm = false;
    // The 64-bit form is reserved: nothing writes it, and what follows it could not be found.
    if (longForm && (!stream.Read(wideForm) || wideForm || stream.GetNumberOfUnreadBits() < 30))
    {
        stream.SetReadOffset(start);
        return false;
    }
    bool allocated = false;
    stream.Read(allocated);
    if (allocated)
    {
        m_Type = kAllocatedType;
        m_ID = ReadField(stream, longForm ? 29 : 14);
    }
    else
    {
        m_Type = kSceneType;
        m_LevelPrefix = ReadField(stream, longForm ? 15 : 4);
        m_ID = ReadField(stream, longForm ? 14 : 10);
    }
    return true;
}

std::string NetworkViewID::ToString() const
{
    if (IsSceneID())
        return Format("SceneID: %u Level Prefix: %u", m_ID, m_LevelPrefix);
    return Format("AllocatedID: %d", static_cast<int32_t>(m_ID));
}
