#pragma once

#include "Tools/LoopbackParleyServer/ParleyWireCodec.h"

#include <cstdint>
#include <string>
#include <vector>

// The commands of the reliable UDP protocol and the datagrams that carry them, in the server's own
// codec. Reading a datagram checks every command before any is used: a datagram with one bad
// command is refused whole.
enum ParleyCommandType : uint8_t
{
    kParleyCommandAcknowledge = 1,
    kParleyCommandConnect = 2,
    kParleyCommandVerifyConnect = 3,
    kParleyCommandDisconnect = 4,
    kParleyCommandPing = 5,
    kParleyCommandReliable = 6,
    kParleyCommandUnreliable = 7,
    kParleyCommandFragment = 8,
    kParleyCommandServerTime = 12,
};

constexpr size_t kParleyDatagramHeaderSize = 12;
constexpr size_t kParleyConnectPayloadSize = 32;
constexpr uint8_t kParleyControlChannel = 255;
constexpr uint8_t kParleyReliableFlag = 1;
// The largest message a fragmented command may assemble to.
constexpr int32_t kParleyMaxMessageLength = 1024 * 1024;

struct ParleyCommand
{
    uint8_t type = 0;
    uint8_t channel = 0;
    uint8_t flags = 0;
    // Sent as 4; a disconnect carries its reason here.
    uint8_t reserved = 4;
    int32_t reliableSequence = 0;
    int32_t unreliableSequence = 0;
    int32_t startSequence = 0;
    int32_t fragmentCount = 0;
    int32_t fragmentNumber = 0;
    int32_t totalLength = 0;
    int32_t fragmentOffset = 0;
    // Acknowledgements.
    int32_t acknowledgedSequence = 0;
    int32_t acknowledgedSentTime = 0;
    // The message, the connect or verify-connect body, or a fragment's piece.
    ParleyBytes payload;

    bool IsReliable() const { return (flags & kParleyReliableFlag) != 0; }
    // Header plus payload.
    size_t WireSize() const;
};

struct ParleyDatagramHeader
{
    int16_t peerId = -1;
    uint8_t flags = 0;
    uint8_t commandCount = 0;
    int32_t sentTime = 0;
    int32_t challenge = 0;
};

class ParleyCommandCodec
{
public:
    // The header length of a command type; 0 for a type the protocol does not have.
    static size_t HeaderSize(uint8_t type);
    static void Write(ParleyWriter& writer, const ParleyCommand& command);
    static void WriteHeader(ParleyWriter& writer, const ParleyDatagramHeader& header);
    // A datagram of a header and the commands, in order.
    static ParleyBytes BuildDatagram(const ParleyDatagramHeader& header,
                                     const std::vector<ParleyCommand>& commands);
    static bool ReadDatagram(const uint8_t* bytes, size_t length, ParleyDatagramHeader* header,
                             std::vector<ParleyCommand>* commands, std::string* error);
    static ParleyCommand Acknowledgement(const ParleyCommand& command, int32_t sentTime);
};
