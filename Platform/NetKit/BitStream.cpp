/*
 * Packs values of any bit length into a growing buffer and reads them back in the same order,
 * highest bits first. Writes go on at m_BitsUsed and reads at m_ReadOffset, which stays at or
 * below it. A stream may borrow the caller's bytes, and the first write then copies them into its
 * own buffer. Writers call MakeRoom for the whole value before storing any of it, and readers
 * check the unread bits first, so a refused call leaves no half-done value.
 */
#include "Platform/NetKit/BitStream.h"

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace NetKit
{
BitStream::BitStream()
    : m_External(nullptr)
    , m_ExternalSize(0)
    , m_BitsUsed(0)
    , m_ReadOffset(0)
{
}

BitStream::BitStream(const uint8_t* data, uint32_t byteCount, bool copy)
    : BitStream()
{
    if (byteCount == 0)
        return;
    // This limit also keeps `byteCount * 8` below within kMaxBits.
    if (data == nullptr || byteCount > kMaxBits / 8)
    {
        ErrorString("A bit stream was given no bytes or more than it can hold.");
        return;
    }
    if (copy)
    {
        m_Buffer.assign(data, data + byteCount);
        // Eight zero bytes follow the data, as MakeRoom also keeps them; m_BitsUsed does not count
        // them.
        m_Buffer.resize(byteCount + 8, 0);
    }
    else
    {
        // Borrowed, not copied: the caller's bytes must stay alive until a write copies them or
        // Reset lets go of them.
        m_External = data;
        m_ExternalSize = byteCount;
    }
    m_BitsUsed = byteCount * 8;
}

void BitStream::Reset()
{
    // m_Buffer keeps its memory, so that a reused stream need not allocate again.
    m_External = nullptr;
    m_ExternalSize = 0;
    m_BitsUsed = 0;
    m_ReadOffset = 0;
}

void BitStream::SetReadOffset(uint32_t bitOffset)
{
    m_ReadOffset = std::min(bitOffset, m_BitsUsed);
}

bool BitStream::IgnoreBits(uint32_t bitCount)
{
    if (bitCount > GetNumberOfUnreadBits())
    {
        // Unlike a failed ReadBits, which leaves the offset alone, a skip that is too long moves
        // to the end.
        m_ReadOffset = m_BitsUsed;
        return false;
    }
    m_ReadOffset += bitCount;
    return true;
}

bool BitStream::MakeRoom(uint32_t bitCount)
{
    // Written as a subtraction because m_BitsUsed + bitCount could overflow 32 bits.
    if (bitCount > kMaxBits - m_BitsUsed)
    {
        ErrorString("A bit stream cannot grow past its largest size; the write is dropped.");
        return false;
    }
    // Rounds up to whole bytes and adds the eight spare ones: 13 bits used and 64 to come give 84
    // / 8 = 10, plus 8, so 18 bytes.
    const size_t bytesNeeded = (static_cast<size_t>(m_BitsUsed) + bitCount + 7) / 8 + 8;
    if (m_External != nullptr)
    {
        std::vector<uint8_t> copy(m_External, m_External + m_ExternalSize);
        m_Buffer.swap(copy);
        m_External = nullptr;
        m_ExternalSize = 0;
    }
    // At least doubling keeps many small writes from copying the buffer each time.
    if (m_Buffer.size() < bytesNeeded)
        m_Buffer.resize(std::max(bytesNeeded, m_Buffer.size() * 2), 0);
    return true;
}

void BitStream::Write(uint64_t value)
{
    if (!MakeRoom(64))
        return;
    StoreValue(static_cast<uint32_t>(value >> 32), 32);
    StoreValue(static_cast<uint32_t>(value), 32);
}

void BitStream::Write(const SystemAddress& address)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &address.binaryAddress, sizeof(bytes));
    if (!MakeRoom(48))
        return;
    // The address bytes go out inverted, 0x7F as 0x80, and Read inverts them back; both sides must
    // change together.
    for (uint8_t byte : bytes)
        StoreValue(static_cast<uint8_t>(~byte), 8);
    StoreValue(address.port, 16);
}

bool BitStream::Read(uint64_t& value)
{
    if (GetNumberOfUnreadBits() < 64)
        return false;
    // Read in a statement of its own: C++ does not fix which operand of | is evaluated first, and
    // the high half has to be read first.
    const uint64_t high = ReadValue(32);
    value = (high << 32) | ReadValue(32);
    return true;
}

bool BitStream::Read(SystemAddress& address)
{
    if (GetNumberOfUnreadBits() < 48)
        return false;
    uint8_t bytes[4];
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(~ReadValue(8));
    std::memcpy(&address.binaryAddress, bytes, sizeof(bytes));
    address.port = static_cast<uint16_t>(ReadValue(16));
    return true;
}

void BitStream::StoreBitsFrom(const uint8_t* data, uint32_t readableBytes, uint32_t bitOffset,
                              uint32_t bitCount)
{
    // The caller must have made room already. 70 bits go as 32, 32 and 6.
    for (; bitCount >= 32; bitCount -= 32, bitOffset += 32)
        StoreValue(LoadBits(data, readableBytes, bitOffset, 32), 32);
    if (bitCount > 0)
        StoreValue(LoadBits(data, readableBytes, bitOffset, bitCount), bitCount);
}

void BitStream::WriteBits(const uint8_t* bytes, uint32_t bitCount, bool rightAligned)
{
    // `bytes` must not point into this stream's own buffer, which MakeRoom may move.
    if (bitCount == 0 || bytes == nullptr || !MakeRoom(bitCount))
        return;
    const uint32_t wholeBytes = bitCount / 8;
    const uint32_t lastBits = bitCount % 8;
    // On a byte boundary whole bytes can be copied directly; otherwise each one straddles two
    // bytes of the buffer.
    if ((m_BitsUsed & 7) == 0)
    {
        std::memcpy(m_Buffer.data() + (m_BitsUsed >> 3), bytes, wholeBytes);
        m_BitsUsed += wholeBytes * 8;
    }
    else
        StoreBitsFrom(bytes, wholeBytes, 0, wholeBytes * 8);
    if (lastBits > 0)
    {
        const uint8_t last = bytes[wholeBytes];
        // For 11 bits, three are left over. Left-aligned they are the top bits of the last byte,
        // so 0xA0 >> 5 gives 5; right-aligned the byte is already 0x05.
        StoreValue(rightAligned ? last : last >> (8 - lastBits), lastBits);
    }
}

bool BitStream::ReadBits(uint8_t* bytes, uint32_t bitCount, bool rightAligned)
{
    if (bitCount == 0)
        return true;
    if (bitCount > GetNumberOfUnreadBits() || bytes == nullptr)
        return false;
    const uint32_t wholeBytes = bitCount / 8;
    const uint32_t lastBits = bitCount % 8;
    if ((m_ReadOffset & 7) == 0)
    {
        std::memcpy(bytes, GetData() + (m_ReadOffset >> 3), wholeBytes);
        m_ReadOffset += wholeBytes * 8;
    }
    else
    {
        uint32_t i = 0;
        for (; i + 4 <= wholeBytes; i += 4)
        {
            const uint32_t word = ReadValue(32);
            bytes[i] = static_cast<uint8_t>(word >> 24);
            bytes[i + 1] = static_cast<uint8_t>(word >> 16);
            bytes[i + 2] = static_cast<uint8_t>(word >> 8);
            bytes[i + 3] = static_cast<uint8_t>(word);
        }
        for (; i < wholeBytes; ++i)
            bytes[i] = static_cast<uint8_t>(ReadValue(8));
    }
    if (lastBits > 0)
    {
        const uint32_t last = ReadValue(lastBits);
        // Mirrors WriteBits: three bits 101 become 0x05 right-aligned or 0xA0 left-aligned.
        bytes[wholeBytes] = static_cast<uint8_t>(rightAligned ? last : last << (8 - lastBits));
    }
    return true;
}

void BitStream::WriteBytes(const void* bytes, uint32_t byteCount)
{
    // Checked before multiplying by 8: 536,870,912 bytes would wrap to 0 bits and pass as an empty
    // write.
    if (byteCount > kMaxBits / 8)
    {
        ErrorString("A bit stream cannot grow past its largest size; the write is dropped.");
        return;
    }
    WriteBits(static_cast<const uint8_t*>(bytes), byteCount * 8);
}

bool BitStream::ReadBytes(void* bytes, uint32_t byteCount)
{
    // The division rounds down, so 15 unread bits allow one byte, and it avoids overflow in
    // byteCount * 8.
    if (byteCount > GetNumberOfUnreadBits() / 8)
        return false;
    return ReadBits(static_cast<uint8_t*>(bytes), byteCount * 8);
}

bool BitStream::Write(const BitStream& other, uint32_t bitCount)
{
    // Copies from the other stream's read offset onwards, without moving that offset.
    if (bitCount > other.GetNumberOfUnreadBits())
        return false;
    if (bitCount == 0 || !MakeRoom(bitCount))
        return bitCount == 0;
    // After MakeRoom, since the other stream may be this one.
    StoreBitsFrom(other.GetData(), other.ReadableBytes(), other.m_ReadOffset, bitCount);
    return true;
}
} // namespace NetKit
