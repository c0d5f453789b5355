#pragma once

#include "Platform/NetKit/SystemAddress.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace NetKit
{
// A growable sequence of bits, the body of every network message. Bits fill each byte from its
// most significant bit, and numbers go most significant byte first, at any bit offset. Reads
// never pass the written end: a read that lacks bits answers false and leaves its variable and
// the read position as they were, so a truncated or hostile packet is only ever a failed read.
//
// A stream made over the caller's bytes without a copy reads them in place; the caller keeps
// them alive while the stream lives, and the first write takes a copy.
class BitStream
{
public:
    // The most bits one stream holds; a write past it is refused and reported.
    static constexpr uint32_t kMaxBits = 0x7FFFFFF8U;

    BitStream();
    BitStream(const uint8_t* data, uint32_t byteCount, bool copy);
    BitStream(const BitStream&) = delete;
    BitStream& operator=(const BitStream&) = delete;

    // Empties the stream; the storage stays for the next message.
    void Reset();
    void ResetReadPointer() { m_ReadOffset = 0; }

    // The written bytes; the last one's unused low bits are 0.
    const uint8_t* GetData() const { return m_External != nullptr ? m_External : m_Buffer.data(); }
    uint32_t GetNumberOfBitsUsed() const { return m_BitsUsed; }
    uint32_t GetNumberOfBytesUsed() const { return (m_BitsUsed + 7) / 8; }
    uint32_t GetNumberOfUnreadBits() const { return m_BitsUsed - m_ReadOffset; }
    uint32_t GetReadOffset() const { return m_ReadOffset; }
    // An offset past the written end is taken as the end.
    void SetReadOffset(uint32_t bitOffset);
    // Skips bits; with fewer left, moves to the end and answers false, so that nothing after it
    // is misread.
    bool IgnoreBits(uint32_t bitCount);

    void Write(bool value) { WriteValue(value ? 1U : 0U, 1); }
    void Write(uint8_t value) { WriteValue(value, 8); }
    void Write(int16_t value) { WriteValue(static_cast<uint16_t>(value), 16); }
    void Write(uint16_t value) { WriteValue(value, 16); }
    void Write(int32_t value) { WriteValue(static_cast<uint32_t>(value), 32); }
    void Write(uint32_t value) { WriteValue(value, 32); }
    void Write(uint64_t value);
    void Write(float value) { WriteValue(std::bit_cast<uint32_t>(value), 32); }
    // The 48-bit form: the address bytes in network order, each inverted, then the port.
    void Write(const SystemAddress& address);
    // The low bitCount (1 to 57) bits of a number, most significant first: several values, a
    // flag and a number say, in one write. Another count writes nothing.
    void WriteValue(uint64_t value, uint32_t bitCount)
    {
        if (bitCount - 1 < 57 && (HasRoomForWindow() || MakeRoom(bitCount)))
            StoreValue(value, bitCount);
    }
    // A pointer would otherwise be written as a bool.
    template <typename T>
    void Write(T*) = delete;

    bool Read(bool& value)
    {
        if (GetNumberOfUnreadBits() < 1)
            return false;
        value = ReadValue(1) != 0;
        return true;
    }
    bool Read(uint8_t& value) { return ReadInteger(value); }
    bool Read(int16_t& value) { return ReadInteger(value); }
    bool Read(uint16_t& value) { return ReadInteger(value); }
    bool Read(int32_t& value) { return ReadInteger(value); }
    bool Read(uint32_t& value) { return ReadInteger(value); }
    bool Read(uint64_t& value);
    bool Read(float& value)
    {
        if (GetNumberOfUnreadBits() < 32)
            return false;
        value = std::bit_cast<float>(ReadValue(32));
        return true;
    }
    bool Read(SystemAddress& address);
    // A flag bit and, after a 1, a number of bitCount (1 to 32) bits: what one WriteValue of the
    // two wrote, read in one load. False when a bit is missing; a missing number still consumes
    // the flag, as reading the two apart does.
    bool ReadFlagged(bool& flag, uint32_t& value, uint32_t bitCount)
    {
        if (GetNumberOfUnreadBits() < 1)
            return false;
        const uint64_t bits = LoadBits(GetData(), ReadableBytes(), m_ReadOffset, bitCount + 1);
        flag = (bits >> bitCount) != 0;
        if (!flag || GetNumberOfUnreadBits() < bitCount + 1)
        {
            m_ReadOffset += 1;
            return !flag;
        }
        value = static_cast<uint32_t>(bits & ((uint64_t(1) << bitCount) - 1));
        m_ReadOffset += bitCount + 1;
        return true;
    }

    // bitCount bits of a byte array: its whole bytes first, then the bitCount mod 8 low bits of
    // the next byte (right-aligned) or its high bits (not right-aligned). Reading gives the last
    // byte back the same way, its other bits 0. The bytes written must not lie in this stream,
    // whose storage may move as it grows; Write(const BitStream&, ...) appends a stream to itself.
    void WriteBits(const uint8_t* bytes, uint32_t bitCount, bool rightAligned = true);
    bool ReadBits(uint8_t* bytes, uint32_t bitCount, bool rightAligned = true);
    void WriteBytes(const void* bytes, uint32_t byteCount);
    bool ReadBytes(void* bytes, uint32_t byteCount);
    // Appends bitCount of the other stream's unread bits, leaving its read position; false, and
    // nothing appended, when it has fewer.
    bool Write(const BitStream& other, uint32_t bitCount);

private:
    // Makes room for bitCount more bits, with eight spare bytes past them so that a value is
    // stored as one eight-byte window. False when the stream would grow past kMaxBits.
    bool MakeRoom(uint32_t bitCount);
    uint32_t ReadableBytes() const
    {
        return m_External != nullptr ? m_ExternalSize : static_cast<uint32_t>(m_Buffer.size());
    }
    // Whether 57 more bits fit in the storage as it is, the common case of a write.
    bool HasRoomForWindow() const
    {
        return m_External == nullptr && (m_BitsUsed >> 3) + 17 <= m_Buffer.size() &&
               m_BitsUsed <= kMaxBits - 64;
    }
    // The low bitCount (1 to 57) bits of value; room must have been made.
    void StoreValue(uint64_t value, uint32_t bitCount)
    {
        uint8_t* at = m_Buffer.data() + (m_BitsUsed >> 3);
        const uint32_t offset = m_BitsUsed & 7;
        // The bits already written in the first byte stay; everything after the value becomes 0.
        uint64_t window = static_cast<uint64_t>(at[0] & (0xFF00U >> offset)) << 56;
        window |= (value & ((uint64_t(1) << bitCount) - 1)) << (64 - offset - bitCount);
        if constexpr (std::endian::native == std::endian::little)
            window = __builtin_bswap64(window);
        std::memcpy(at, &window, sizeof(window));
        m_BitsUsed += bitCount;
    }
    // bitCount (1 to 57) bits from a bit offset of bytes of which readableBytes may be touched.
    static uint64_t LoadBits(const uint8_t* data, uint32_t readableBytes, uint32_t bitOffset,
                             uint32_t bitCount)
    {
        const uint32_t byteIndex = bitOffset >> 3;
        uint64_t window = 0;
        if (readableBytes - byteIndex >= 8)
        {
            std::memcpy(&window, data + byteIndex, sizeof(window));
            if constexpr (std::endian::native == std::endian::little)
                window = __builtin_bswap64(window);
        }
        else
            for (uint32_t i = 0; byteIndex + i < readableBytes; ++i)
                window |= static_cast<uint64_t>(data[byteIndex + i]) << (56 - 8 * i);
        return (window << (bitOffset & 7)) >> (64 - bitCount);
    }
    // bitCount (1 to 32) bits at the read position; they must be there.
    uint32_t ReadValue(uint32_t bitCount)
    {
        const auto value =
            static_cast<uint32_t>(LoadBits(GetData(), ReadableBytes(), m_ReadOffset, bitCount));
        m_ReadOffset += bitCount;
        return value;
    }
    // A whole number of up to 32 bits.
    template <typename Integer>
    bool ReadInteger(Integer& value)
    {
        const uint32_t bitCount = sizeof(Integer) * 8;
        if (GetNumberOfUnreadBits() < bitCount)
            return false;
        value = static_cast<Integer>(ReadValue(bitCount));
        return true;
    }
    // Copies bits from a bit offset of a byte array that holds them.
    void StoreBitsFrom(const uint8_t* data, uint32_t readableBytes, uint32_t bitOffset,
                       uint32_t bitCount);

    std::vector<uint8_t> m_Buffer;
    const uint8_t* m_External;
    uint32_t m_ExternalSize;
    uint32_t m_BitsUsed;
    uint32_t m_ReadOffset;
};
} // namespace NetKit
