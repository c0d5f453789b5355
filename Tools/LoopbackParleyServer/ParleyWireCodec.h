#pragma once

#include "Tools/LoopbackParleyServer/ParleyValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<uint8_t> ParleyBytes;

// Appends big-endian numbers and raw bytes to a growing buffer.
class ParleyWriter
{
public:
    void Byte(uint8_t value) { m_Bytes.push_back(value); }
    void Int16(int16_t value);
    void Int32(int32_t value);
    void Int64(int64_t value);
    void Raw(const uint8_t* bytes, size_t length);
    void Raw(const ParleyBytes& bytes) { Raw(bytes.data(), bytes.size()); }
    // Overwrites four bytes already written, for length fields known only at the end.
    void PatchInt32(size_t offset, int32_t value);

    const ParleyBytes& Bytes() const { return m_Bytes; }
    ParleyBytes Take() { return std::move(m_Bytes); }
    size_t Size() const { return m_Bytes.size(); }

private:
    ParleyBytes m_Bytes;
};

// Reads big-endian numbers from a byte range without ever reading past its end: a read beyond it
// fails the reader, which then stays failed with the first reason; later reads return zeros.
class ParleyReader
{
public:
    ParleyReader(const uint8_t* bytes, size_t length)
        : m_Bytes(bytes)
        , m_Length(length)
    {
    }

    uint8_t Byte();
    int16_t Int16();
    int32_t Int32();
    int64_t Int64();
    // False (and failed) when fewer than `length` bytes remain.
    bool Raw(size_t length, ParleyBytes* out);
    bool Skip(size_t length);

    size_t Remaining() const { return m_Failed ? 0 : m_Length - m_Offset; }
    size_t Offset() const { return m_Offset; }
    bool Failed() const { return m_Failed; }
    const std::string& Error() const { return m_Error; }
    // Fails with a reason unless already failed; returns false for chaining.
    bool Fail(const std::string& reason);

private:
    bool Need(size_t length);

    const uint8_t* m_Bytes;
    size_t m_Length;
    size_t m_Offset = 0;
    bool m_Failed = false;
    std::string m_Error;
};

// Limits that keep a hostile message from costing more than its own bytes.
constexpr int kParleyMaxNesting = 32;
constexpr int kParleyMaxValuesPerMessage = 100000;

// The typed binary encoding of values: a type code and its payload, big-endian throughout.
// Writing refuses what the encoding cannot hold (a count over 32767, a null inside a vector);
// reading checks every count and length against the bytes left, the nesting depth and the
// number of values, and refuses unknown codes, negative counts and duplicate dictionary keys.
class ParleyValueCodec
{
public:
    static bool Write(ParleyWriter& writer, const ParleyValue& value, std::string* error);
    // One typed value (code and payload).
    static bool Read(ParleyReader& reader, ParleyValue* value);

    static bool WriteParameters(ParleyWriter& writer, const ParleyParameters& parameters,
                                std::string* error);
    static bool ReadParameters(ParleyReader& reader, ParleyParameters* parameters);
};

// Message header and payload layouts: F3 (or FD when received), the type byte with bit 7 set for
// an encrypted payload, then the payload.
enum ParleyMessageType : uint8_t
{
    kParleyMessageInit = 0,
    kParleyMessageInitResponse = 1,
    kParleyMessageOperation = 2,
    kParleyMessageOperationResponse = 3,
    kParleyMessageEvent = 4,
    kParleyMessageInternalOperation = 6,
    kParleyMessageInternalResponse = 7,
};

constexpr uint8_t kParleyMessagePrefix = 0xF3;
constexpr uint8_t kParleyMessageAltPrefix = 0xFD;
constexpr uint8_t kParleyEncryptedBit = 0x80;
constexpr size_t kParleyInitMessageSize = 45;

struct ParleyMessageHeader
{
    uint8_t type = 0;
    bool encrypted = false;
};

class ParleyMessageCodec
{
public:
    // Checks the prefix and the type; the payload starts at byte 2.
    static bool ReadHeader(const ParleyBytes& message, ParleyMessageHeader* header,
                           std::string* error);
    // The header followed by the payload.
    static ParleyBytes Build(uint8_t type, bool encrypted, const ParleyBytes& payload);

    static bool WriteRequest(ParleyWriter& writer, const ParleyOperationRequest& request,
                             std::string* error);
    static bool WriteResponse(ParleyWriter& writer, const ParleyOperationResponse& response,
                              std::string* error);
    static bool WriteEvent(ParleyWriter& writer, const ParleyEvent& event, std::string* error);
    // Each reads the whole payload: bytes left after the table are refused.
    static bool ReadRequest(const uint8_t* payload, size_t length, ParleyOperationRequest* request,
                            std::string* error);
    static bool ReadResponse(const uint8_t* payload, size_t length,
                             ParleyOperationResponse* response, std::string* error);
    static bool ReadEvent(const uint8_t* payload, size_t length, ParleyEvent* event,
                          std::string* error);

    // The client's 45-byte init message for an application ID (the low byte of each of its first
    // 32 characters).
    static ParleyBytes BuildInit(const std::string& applicationId);
};
