#pragma once

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/PeerGUID.h"
#include "Platform/NetKit/SystemAddress.h"

#include <array>
#include <cstdint>
#include <string>

namespace NetKit
{
// The first byte of every packet a peer hands its owner. Numbers the kit gives itself are told
// apart from the owner's (127 and above) and from the plug-ins' numbers, which pass through.
enum MessageNumber : uint8_t
{
    kMessageRPC = 11,
    kMessageConnectionAccepted = 14,
    kMessageConnectionAttemptFailed = 15,
    kMessageAlreadyConnected = 16,
    kMessageNewIncomingConnection = 17,
    kMessageNoFreeIncomingConnections = 18,
    kMessageDisconnectionNotice = 19,
    kMessageConnectionLost = 20,
    kMessageInvalidPassword = 23,
    kMessageTimestamp = 27,
    kMessagePong = 28,
    // A punch datagram of another peer arrived, outside any connection; its sender's GUID is the
    // packet's.
    kMessagePunchArrived = 29,
    kMessageFirstOwner = 127,
};

// True for a first byte that a remote peer may send in a packet of its own: an RPC, a
// timestamp prefix, the plug-ins' numbers (the table service's requests and replies among them)
// and the owner's. The kit's connection messages are made only by the receiving peer, so a
// remote cannot fake them.
bool IsRemoteMessageNumber(uint8_t number);

// The kit's own messages between two connected peers travel on an ENet channel above the 32
// ordering channels of the owner's packets.
enum ControlMessage : uint8_t
{
    kControlChallenge = 1,
    kControlHello = 2,
    kControlAnswer = 3,
    kControlTimePing = 4,
    kControlTimePong = 5,
};

inline constexpr uint16_t kPeerProtocolVersion = 1;
inline constexpr uint32_t kMaxRPCNameChars = 256;
inline constexpr uint32_t kChallengeBytes = 16;
inline constexpr uint32_t kPasswordProofBytes = 32;

typedef std::array<uint8_t, kChallengeBytes> ConnectionChallenge;
typedef std::array<uint8_t, kPasswordProofBytes> PasswordProof;

// The password never crosses the wire: the connecting peer proves it knows it with a keyed
// hash of the server's fresh challenge and its own identity.
PasswordProof MakePasswordProof(const std::string& password, const ConnectionChallenge& challenge,
                                PeerGUID guid);
// Compares in a time that does not depend on where the proofs differ.
bool ProofsMatch(const PasswordProof& a, const PasswordProof& b);

// What the connecting peer sends once the server's challenge has arrived.
struct HelloMessage
{
    uint16_t version = kPeerProtocolVersion;
    PeerGUID guid;
    // The sender's clock when it sent the hello.
    uint64_t time = 0;
    // The server's address as the sender addressed it: the server's external address.
    SystemAddress target;
    PasswordProof proof{};
};

// The server's answer to a hello: one of the connection message numbers 14, 16, 18 or 23.
struct AnswerMessage
{
    uint8_t result = kMessageConnectionAccepted;
    PeerGUID guid;
    uint64_t time = 0;
    // The connecting peer's address as the server sees it.
    SystemAddress seenAs;
};

// A ping outside any connection, and its pong, which carries back the pinging peer's token and
// time unchanged.
struct UnconnectedPing
{
    bool isPong = false;
    bool onlyReplyWhenAccepting = false;
    uint64_t token = 0;
    uint64_t time = 0;
};

// A connection's clock ping and its pong, which adds the answering peer's clock.
struct TimePing
{
    uint64_t sentTime = 0;
    uint64_t answerTime = 0;
};

void WriteChallenge(const ConnectionChallenge& challenge, BitStream& out);
void WriteHello(const HelloMessage& hello, BitStream& out);
void WriteAnswer(const AnswerMessage& answer, BitStream& out);
void WriteTimePing(bool isPong, const TimePing& ping, BitStream& out);
// The datagram's whole bytes, starting with a magic that no ENet datagram of ours begins with.
void WriteUnconnectedPing(const UnconnectedPing& ping, BitStream& out);

// Each reader takes a whole control message (its first byte included) and refuses one that is
// short, long or of another kind.
bool ReadChallenge(const uint8_t* data, uint32_t length, ConnectionChallenge* challenge);
bool ReadHello(const uint8_t* data, uint32_t length, HelloMessage* hello);
bool ReadAnswer(const uint8_t* data, uint32_t length, AnswerMessage* answer);
bool ReadTimePing(const uint8_t* data, uint32_t length, bool isPong, TimePing* ping);
bool ReadUnconnectedPing(const uint8_t* data, uint32_t length, UnconnectedPing* ping);
// A datagram that opens a path through NAT to another peer, carrying the sender's GUID; it
// shares the unconnected ping's magic.
void WritePunch(PeerGUID sender, BitStream& out);
bool ReadPunch(const uint8_t* data, uint32_t length, PeerGUID* sender);

// An RPC packet: [27, 8-byte time] 11, the name, a 32-bit bit count, the parameter bits.
struct RPCHeader
{
    bool hasTimestamp = false;
    uint64_t timestamp = 0;
    std::string name;
    uint32_t bitCount = 0;
    // Where the parameter bits start; the name and count keep them on a byte boundary.
    uint32_t dataOffset = 0;
};

void WriteRPC(const char* name, const BitStream* parameters, const uint64_t* timestamp,
              BitStream& out);
// Null, or the reason the packet is refused: short, not an RPC, a name that does not decode, or
// a bit count its bytes do not hold.
const char* ReadRPCHeader(const uint8_t* data, uint32_t length, RPCHeader* header);

// Eight bytes, most significant first: the time after a leading 27, tokens and identities.
uint64_t ReadBigEndian64(const uint8_t* data);
void StoreBigEndian64(uint64_t time, uint8_t* data);
} // namespace NetKit
