#pragma once

#include "Platform/NetKit/BitStream.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <string>

// The values of one state of a view in call order, each in its natural width and this device's
// byte order: a bool as a byte, a view ID as its three words, a string as a 32-bit length and its
// bytes. It never leaves the device.
typedef dynamic_array<uint8_t> StateRecord;

// Writes or reads one sequence of typed values over a bit stream: the same calls describe a
// state in both directions, and the mode decides whether each value goes from the variable to
// the stream or back.
//
// Plain, the values go as they are. With records (delta mode), every value but a bool and a byte
// buffer is preceded by a flag bit: 1 when the value follows, 0 when it is unchanged and the
// receiver takes it from its record of the last state. Both ends append to the new record the
// value they both hold now, so an unchanged flag always means the same value on both sides; a
// last record shorter than the sequence reads as zeros. A byte buffer goes raw in every mode and
// stays out of the records.
//
// A read that fails leaves its variable as it was and clears NoErrors; the sequence goes on.
class BitstreamPacker
{
public:
    // The character limit of strings, their terminator counted.
    static constexpr uint32_t kMaxStringChars = 4096;

    BitstreamPacker(NetKit::BitStream& stream, bool reading);
    // Delta mode when newState is given: the new record is emptied and built from the values.
    // It must not be the storage of the last record.
    BitstreamPacker(NetKit::BitStream& stream, StateRecord* newState, const uint8_t* lastState,
                    int lastStateSize, bool reading);

    void Serialize(bool& value);
    void Serialize(uint8_t& value);
    void Serialize(int16_t& value);
    void Serialize(uint32_t& value);
    // A value closer than maxDelta to the last one counts as unchanged; maxDelta 0 sends every
    // value.
    void Serialize(float& value, float maxDelta);
    // Each component is a float value of its own, with its own flag bit.
    void Serialize(Vector3f& value, float maxDelta);
    void Serialize(Quaternionf& value, float maxDelta);
    void Serialize(NetworkViewID& value);
    // length bytes, without their length: the caller packs that before them. A read refuses a
    // length the unread bits cannot hold before touching the bytes.
    void Serialize(uint8_t* bytes, int length);
    void Serialize(std::string& value);

    bool IsReading() const { return m_IsReading; }
    // Whether anything was written that the receiver does not hold yet: what makes a state
    // worth sending. Any value written without records counts.
    bool IsDifferent() const { return m_IsDifferent; }
    bool NoErrors() const { return m_NoErrors; }

private:
    void Init(NetKit::BitStream& stream, StateRecord* newState, const uint8_t* lastState,
              int lastStateSize, bool reading);
    bool IsDelta() const { return m_NewState != nullptr; }

    // The pattern of every flagged value: differs(value, last) decides whether a written value
    // goes out.
    template <typename T, typename Differs>
    void SerializeFlagged(T& value, Differs differs);

    // The next value of the last record; zero (empty) where the record ends.
    template <typename T>
    void ReadPackState(T& value);
    void ReadPackState(bool& value);
    void ReadPackState(std::string& value);
    template <typename T>
    void WritePackState(const T& value);
    void WritePackState(bool value);
    void WritePackState(const std::string& value);
    void AppendToNewState(const void* bytes, size_t count);

    NetKit::BitStream* m_Stream;
    int m_ReadPos;
    const uint8_t* m_LastState;
    int m_LastStateSize;
    StateRecord* m_NewState;
    bool m_IsDifferent;
    bool m_IsReading;
    bool m_NoErrors;
};
