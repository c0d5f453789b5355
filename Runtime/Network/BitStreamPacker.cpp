/*
 * Packs values into a bit stream, or reads them back, through the same Serialize calls. Without a
 * delta each value travels whole; with one, most travel as a flag bit, followed by the value only
 * if it changed. A delta also walks the last state and builds the new one value by value, so both
 * sides must make the same calls in the same order. Writing gathers its outcome in m_IsDifferent
 * and reading in m_NoErrors; a failed read does not stop the calls after it.
 */
#include "Runtime/Network/BitStreamPacker.h"

#include "Platform/NetKit/StringCompressor.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace
{
void WriteToStream(NetKit::BitStream& stream, uint8_t value)
{
    stream.Write(value);
}

void WriteToStream(NetKit::BitStream& stream, int16_t value)
{
    stream.Write(value);
}

void WriteToStream(NetKit::BitStream& stream, uint32_t value)
{
    stream.Write(value);
}

void WriteToStream(NetKit::BitStream& stream, float value)
{
    stream.Write(value);
}

void WriteToStream(NetKit::BitStream& stream, const NetworkViewID& value)
{
    value.Write(stream);
}

void WriteToStream(NetKit::BitStream& stream, const std::string& value)
{
    NetKit::EncodeString(value, BitstreamPacker::kMaxStringChars, stream);
}

// The flag bit 1 and the value after it, in one write where they fit one.
void WriteChangedToStream(NetKit::BitStream& stream, uint8_t value)
{
    // A value of 5 goes out as 256 + 5 = 261 in 9 bits.
    stream.WriteValue((uint64_t(1) << 8) | value, 9);
}

void WriteChangedToStream(NetKit::BitStream& stream, int16_t value)
{
    // The cast keeps a negative value to its 16 bits: -1 gives 0x1FFFF, where sign extension would
    // also fill the bits above the flag.
    stream.WriteValue((uint64_t(1) << 16) | static_cast<uint16_t>(value), 17);
}

void WriteChangedToStream(NetKit::BitStream& stream, uint32_t value)
{
    stream.WriteValue((uint64_t(1) << 32) | value, 33);
}

void WriteChangedToStream(NetKit::BitStream& stream, float value)
{
    WriteChangedToStream(stream, std::bit_cast<uint32_t>(value));
}

// Strings and view IDs end up here: they have no overload of their own, so flag and value take two
// writes.
template <typename T>
void WriteChangedToStream(NetKit::BitStream& stream, const T& value)
{
    stream.Write(true);
    WriteToStream(stream, value);
}

template <typename T>
bool ReadFromStream(NetKit::BitStream& stream, T& value)
{
    return stream.Read(value);
}

bool ReadFromStream(NetKit::BitStream& stream, NetworkViewID& value)
{
    // Read into a local so that a failure leaves the caller's value alone.
    NetworkViewID read;
    if (!read.Read(stream))
        return false;
    value = read;
    return true;
}

bool ReadFromStream(NetKit::BitStream& stream, std::string& value)
{
    return NetKit::DecodeString(&value, BitstreamPacker::kMaxStringChars, stream);
}

// The flag bit and, after a 1, the value: a failed read leaves the value as it was. The numbers
// come in one read with their flag, as WriteChangedToStream wrote them.
template <typename T>
bool ReadChangedFromStream(NetKit::BitStream& stream, bool& changed, T& value)
{
    return stream.Read(changed) && (!changed || ReadFromStream(stream, value));
}

template <typename Integer>
bool ReadFlaggedInteger(NetKit::BitStream& stream, bool& changed, Integer& value)
{
    uint32_t bits = 0;
    if (!stream.ReadFlagged(changed, bits, sizeof(Integer) * 8))
        return false;
    if (changed)
        value = static_cast<Integer>(bits);
    return true;
}

bool ReadChangedFromStream(NetKit::BitStream& stream, bool& changed, uint8_t& value)
{
    return ReadFlaggedInteger(stream, changed, value);
}

bool ReadChangedFromStream(NetKit::BitStream& stream, bool& changed, int16_t& value)
{
    return ReadFlaggedInteger(stream, changed, value);
}

bool ReadChangedFromStream(NetKit::BitStream& stream, bool& changed, uint32_t& value)
{
    return ReadFlaggedInteger(stream, changed, value);
}

bool ReadChangedFromStream(NetKit::BitStream& stream, bool& changed, float& value)
{
    // Starts from the current value, so a flag of 0 puts the same bits back.
    uint32_t bits = std::bit_cast<uint32_t>(value);
    if (!ReadFlaggedInteger(stream, changed, bits))
        return false;
    value = std::bit_cast<float>(bits);
    return true;
}

// Strictly closer than maxDelta; a NaN on either side is a change.
bool FloatDiffers(float value, float last, float maxDelta)
{
    // With a maxDelta of 0.01, 1.005 after 1.0 is no change. With 0, even equal values differ,
    // since 0 < 0 is false, and the float is always sent.
    return !(std::fabs(value - last) < maxDelta);
}
} // namespace

BitstreamPacker::BitstreamPacker(NetKit::BitStream& stream, bool reading)
{
    Init(stream, nullptr, nullptr, 0, reading);
}

BitstreamPacker::BitstreamPacker(NetKit::BitStream& stream, StateRecord* newState,
                                 const uint8_t* lastState, int lastStateSize, bool reading)
{
    Init(stream, newState, lastState, lastStateSize, reading);
}

void BitstreamPacker::Init(NetKit::BitStream& stream, StateRecord* newState,
                           const uint8_t* lastState, int lastStateSize, bool reading)
{
    m_Stream = &stream;
    m_ReadPos = 0;
    m_LastState = lastState;
    // A null state or a negative size counts as empty, which keeps m_ReadPos between 0 and
    // m_LastStateSize.
    m_LastStateSize = lastState != nullptr && lastStateSize > 0 ? lastStateSize : 0;
    m_NewState = newState;
    m_IsDifferent = false;
    m_IsReading = reading;
    m_NoErrors = true;
    // Emptied, not freed: the caller reserves the storage a steady state needs.
    if (m_NewState != nullptr)
        m_NewState->resize_uninitialized(0);
}

template <typename T>
void BitstreamPacker::ReadPackState(T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    // Copied bytewise because values lie packed without alignment. With 6 bytes of state and the
    // position at 4, a uint32_t finds only 2 left: it reads as 0 and the position moves to 6.
    if (m_LastStateSize - m_ReadPos >= static_cast<int>(sizeof(T)))
        std::memcpy(&value, m_LastState + m_ReadPos, sizeof(T));
    else
        value = T();
    // Past the end every value reads as zero, wherever the position stands.
    m_ReadPos = std::min(m_ReadPos + static_cast<int>(sizeof(T)), m_LastStateSize);
}

void BitstreamPacker::ReadPackState(bool& value)
{
    // Goes through a byte because not every byte is a valid bool.
    uint8_t byte = 0;
    ReadPackState(byte);
    value = byte != 0;
}

void BitstreamPacker::ReadPackState(std::string& value)
{
    value.clear();
    uint32_t length = 0;
    if (m_LastStateSize - m_ReadPos < static_cast<int>(sizeof(length)))
        return;
    ReadPackState(length);
    // The length comes from the state itself and may exceed what is left, say 10 with 4 bytes to
    // go. The string then stays empty and the rest is used up, so later values read as zero.
    if (static_cast<uint32_t>(m_LastStateSize - m_ReadPos) < length)
    {
        m_ReadPos = m_LastStateSize;
        return;
    }
    value.assign(reinterpret_cast<const char*>(m_LastState + m_ReadPos), length);
    m_ReadPos += static_cast<int>(length);
}

__attribute__((noinline)) void BitstreamPacker::AppendToNewState(const void* bytes, size_t count)
{
    const size_t at = m_NewState->size();
    // The offset is taken before the resize and data() after it, because growing may move the
    // storage.
    m_NewState->resize_uninitialized(at + count, true);
    std::memcpy(m_NewState->data() + at, bytes, count);
}

template <typename T>
void BitstreamPacker::WritePackState(const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    // Within the capacity a copy of a known size, which compiles to a store.
    const size_t at = m_NewState->size();
    if (at + sizeof(T) > m_NewState->capacity())
    {
        AppendToNewState(&value, sizeof(T));
        return;
    }
    m_NewState->resize_uninitialized(at + sizeof(T));
    std::memcpy(m_NewState->data() + at, &value, sizeof(T));
}

void BitstreamPacker::WritePackState(bool value)
{
    WritePackState(static_cast<uint8_t>(value ? 1 : 0));
}

void BitstreamPacker::WritePackState(const std::string& value)
{
    // The layout the string overload of ReadPackState expects: a 4-byte length, then the
    // characters without a terminator, so "abc" takes 7 bytes.
    WritePackState(static_cast<uint32_t>(value.size()));
    AppendToNewState(value.data(), value.size());
}

// The shared path of every type but bool and byte buffers. A writer asks differs whether to send
// the value; a reader takes the sent value or falls back on the last one. Both then append what
// they settled on to the new state.
template <typename T, typename Differs>
void BitstreamPacker::SerializeFlagged(T& value, Differs differs)
{
    if (!IsDelta())
    {
        if (!m_IsReading)
        {
            WriteToStream(*m_Stream, value);
            m_IsDifferent = true;
        }
        else if (!ReadFromStream(*m_Stream, value))
            m_NoErrors = false;
        return;
    }

    T last;
    // Read in both directions and whether or not the value changed, to keep the position in step
    // with the calls.
    ReadPackState(last);
    if (!m_IsReading)
    {
        const bool changed = differs(value, last);
        if (changed)
            WriteChangedToStream(*m_Stream, value);
        else
            m_Stream->Write(false);
        m_IsDifferent |= changed;
        // An unsent change must not enter the state, since the reader still holds the last value.
        // With a maxDelta of 0.1 and a last value of 1.0, 1.06 is not sent and 1.0 is kept; a
        // following 1.12 is measured against 1.0 and sent. Storing 1.06 would let slow drift go
        // unsent for ever.
        WritePackState(changed ? value : last);
        return;
    }
    bool changed = false;
    if (!ReadChangedFromStream(*m_Stream, changed, value))
        m_NoErrors = false;
    else if (!changed)
        value = last;
    // Appended even after a failed read, so that the new state keeps its layout.
    WritePackState(value);
}

// A flag would cost as much as the value, so the bit itself is always sent. The last state serves
// only to tell whether it changed and to keep the position in step.
void BitstreamPacker::Serialize(bool& value)
{
    bool last = false;
    if (IsDelta())
        ReadPackState(last);
    if (m_IsReading)
    {
        if (!m_Stream->Read(value))
            m_NoErrors = false;
    }
    else
    {
        m_Stream->Write(value);
        m_IsDifferent |= !IsDelta() || value != last;
    }
    if (IsDelta())
        WritePackState(value);
}

void BitstreamPacker::Serialize(uint8_t& value)
{
    SerializeFlagged(value, [](uint8_t a, uint8_t b) { return a != b; });
}

void BitstreamPacker::Serialize(int16_t& value)
{
    SerializeFlagged(value, [](int16_t a, int16_t b) { return a != b; });
}

void BitstreamPacker::Serialize(uint32_t& value)
{
    SerializeFlagged(value, [](uint32_t a, uint32_t b) { return a != b; });
}

void BitstreamPacker::Serialize(float& value, float maxDelta)
{
    SerializeFlagged(value, [maxDelta](float a, float b) { return FloatDiffers(a, b, maxDelta); });
}

// Each component has its own flag: in a delta where only x changed, the vector takes 33 + 1 + 1 =
// 35 bits.
void BitstreamPacker::Serialize(Vector3f& value, float maxDelta)
{
    Serialize(value.x, maxDelta);
    Serialize(value.y, maxDelta);
    Serialize(value.z, maxDelta);
}

// Components are compared one by one, so q and -q count as different although they are the same
// rotation.
void BitstreamPacker::Serialize(Quaternionf& value, float maxDelta)
{
    Serialize(value.x, maxDelta);
    Serialize(value.y, maxDelta);
    Serialize(value.z, maxDelta);
    Serialize(value.w, maxDelta);
}

void BitstreamPacker::Serialize(NetworkViewID& value)
{
    SerializeFlagged(value, [](const NetworkViewID& a, const NetworkViewID& b) { return a != b; });
}

// Buffers take no part in the delta: they are sent whole each time and touch neither state. The
// length is not sent by this code, so the reader has to pass the writer's length.
void BitstreamPacker::Serialize(uint8_t* bytes, int length)
{
    if (length < 0 || (bytes == nullptr && length > 0))
    {
        ErrorString("A byte buffer of no bytes or of a negative length cannot be packed.");
        // Only a reader is marked as failed; a writer reports the error and writes nothing.
        m_NoErrors = m_NoErrors && !m_IsReading;
        return;
    }
    if (!m_IsReading)
    {
        m_Stream->WriteBytes(bytes, static_cast<uint32_t>(length));
        m_IsDifferent = true;
    }
    else if (!m_Stream->ReadBytes(bytes, static_cast<uint32_t>(length)))
        m_NoErrors = false;
}

// Compared exactly: one changed character sends the whole string again.
void BitstreamPacker::Serialize(std::string& value)
{
    SerializeFlagged(value, [](const std::string& a, const std::string& b) { return a != b; });
}
