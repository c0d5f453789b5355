/*
 * Builds and parses the byte layouts peers exchange: the handshake's challenge, hello and answer,
 * the time pings, the datagrams that start with a magic, and the header of a remote call. A Write
 * function appends to the caller's stream, and its Read counterpart takes raw received bytes and
 * checks length and kind before it trusts a field. Both must agree on field order and on the
 * length constants. The hello carries a proof computed from the password and the challenge, so the
 * challenge has to arrive first. No state is kept between calls.
 */
#include "Platform/NetKit/PeerProtocol.h"

#include "Platform/NetKit/StringCompressor.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace NetKit
{
namespace
{
// Leads both the pings and the punch; the kind byte behind it, at offset 4, tells them apart.
constexpr uint8_t kPingMagic[4] = {0xFF, 0x00, 'v', 'k'};
constexpr uint8_t kUnconnectedPingKind = 1;
constexpr uint8_t kUnconnectedPongKind = 2;
constexpr uint8_t kPunchKind = 3;

// Byte counts of the fixed control messages, their first byte included.
constexpr uint32_t kChallengeLength = 1 + kChallengeBytes;
// Version 2, GUID 8, time 8, address 6, in the order WriteHello writes them. A field added there
// must be counted here too, or ReadHello refuses every hello.
constexpr uint32_t kHelloLength = 1 + 2 + 8 + 8 + 6 + kPasswordProofBytes;
constexpr uint32_t kAnswerLength = 1 + 1 + 8 + 8 + 6;
constexpr uint32_t kTimePingLength = 1 + 8 + 8;
// 4 + 1 + 1 + 8 + 8 = 22 bytes, which puts the kind at 4, the flag at 5, the token at 6 and the
// time at 14.
constexpr uint32_t kUnconnectedPingLength = sizeof(kPingMagic) + 1 + 1 + 8 + 8;
constexpr uint32_t kPunchLength = sizeof(kPingMagic) + 1 + 8;

bool IsAnswerNumber(uint8_t number)
{
    return number == kMessageConnectionAccepted || number == kMessageAlreadyConnected ||
           number == kMessageNoFreeIncomingConnections || number == kMessageInvalidPassword;
}

// A stream over a control message of exactly the expected length and kind, past its first byte.
bool OpenControl(const uint8_t* data, uint32_t length, uint32_t expectedLength, uint8_t kind,
                 BitStream* stream)
{
    // The length must match exactly, so a message with extra bytes at its end is refused just like
    // a short one.
    if (data == nullptr || length != expectedLength || data[0] != kind)
        return false;
    stream->IgnoreBits(8);
    return true;
}
} // namespace

bool IsRemoteMessageNumber(uint8_t number)
{
    // The two ranges join, so 68 to 80 pass without a gap. A new number below kMessageFirstOwner
    // answers false until it is listed here.
    return number == kMessageRPC || number == kMessageTimestamp || (number >= 68 && number <= 74) ||
           (number >= 75 && number <= 80) || number == 107 || number == 108 ||
           number >= kMessageFirstOwner;
}

// HMAC-SHA256 keyed with the password over the challenge followed by the GUID. Both sides must
// feed it identical bytes, and a proof made for one challenge or GUID does not fit another. The
// digest is 32 bytes long, so PasswordProof must have room for that many.
PasswordProof MakePasswordProof(const std::string& password, const ConnectionChallenge& challenge,
                                PeerGUID guid)
{
    uint8_t message[kChallengeBytes + 8];
    std::copy(challenge.begin(), challenge.end(), message);
    // A fixed byte order gives the same message on machines of either endianness.
    StoreBigEndian64(guid.g, message + kChallengeBytes);
    PasswordProof proof{};
    unsigned int proofLength = 0;
    // An empty key is valid: a server without a password expects the proof of an empty one.
    static const uint8_t kEmptyKey = 0;
    const void* key = password.empty() ? static_cast<const void*>(&kEmptyKey) : password.data();
    HMAC(EVP_sha256(), key, static_cast<int>(password.size()), message, sizeof(message),
         proof.data(), &proofLength);
    return proof;
}

bool ProofsMatch(const PasswordProof& a, const PasswordProof& b)
{
    // Takes the same time wherever the first difference lies; an ordinary comparison would reveal
    // how many leading bytes agree.
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

void WriteChallenge(const ConnectionChallenge& challenge, BitStream& out)
{
    out.Write(static_cast<uint8_t>(kControlChallenge));
    out.WriteBytes(challenge.data(), kChallengeBytes);
}

void WriteHello(const HelloMessage& hello, BitStream& out)
{
    out.Write(static_cast<uint8_t>(kControlHello));
    out.Write(hello.version);
    out.Write(hello.guid.g);
    out.Write(hello.time);
    out.Write(hello.target);
    out.WriteBytes(hello.proof.data(), kPasswordProofBytes);
}

void WriteAnswer(const AnswerMessage& answer, BitStream& out)
{
    out.Write(static_cast<uint8_t>(kControlAnswer));
    out.Write(answer.result);
    out.Write(answer.guid.g);
    out.Write(answer.time);
    out.Write(answer.seenAs);
}

void WriteTimePing(bool isPong, const TimePing& ping, BitStream& out)
{
    // Ping and pong share one layout, and only this byte separates them.
    out.Write(static_cast<uint8_t>(isPong ? kControlTimePong : kControlTimePing));
    out.Write(ping.sentTime);
    out.Write(ping.answerTime);
}

void WriteUnconnectedPing(const UnconnectedPing& ping, BitStream& out)
{
    out.WriteBytes(kPingMagic, sizeof(kPingMagic));
    out.Write(ping.isPong ? kUnconnectedPongKind : kUnconnectedPingKind);
    out.Write(static_cast<uint8_t>(ping.onlyReplyWhenAccepting ? 1 : 0));
    out.Write(ping.token);
    out.Write(ping.time);
}

bool ReadChallenge(const uint8_t* data, uint32_t length, ConnectionChallenge* challenge)
{
    BitStream stream(data, length, false);
    return OpenControl(data, length, kChallengeLength, kControlChallenge, &stream) &&
           stream.ReadBytes(challenge->data(), kChallengeBytes);
}

bool ReadHello(const uint8_t* data, uint32_t length, HelloMessage* hello)
{
    BitStream stream(data, length, false);
    // OpenControl has to come first in the chain: it steps over the kind byte, and without that
    // every field would be read one byte early.
    return OpenControl(data, length, kHelloLength, kControlHello, &stream) &&
           stream.Read(hello->version) && stream.Read(hello->guid.g) && stream.Read(hello->time) &&
           stream.Read(hello->target) && stream.ReadBytes(hello->proof.data(), kPasswordProofBytes);
}

bool ReadAnswer(const uint8_t* data, uint32_t length, AnswerMessage* answer)
{
    BitStream stream(data, length, false);
    // The result is stored before it is checked, so after a false return the answer may be partly
    // filled and must not be used.
    return OpenControl(data, length, kAnswerLength, kControlAnswer, &stream) &&
           stream.Read(answer->result) && IsAnswerNumber(answer->result) &&
           stream.Read(answer->guid.g) && stream.Read(answer->time) && stream.Read(answer->seenAs);
}

bool ReadTimePing(const uint8_t* data, uint32_t length, bool isPong, TimePing* ping)
{
    BitStream stream(data, length, false);
    const uint8_t kind = isPong ? kControlTimePong : kControlTimePing;
    return OpenControl(data, length, kTimePingLength, kind, &stream) &&
           stream.Read(ping->sentTime) && stream.Read(ping->answerTime);
}

bool ReadUnconnectedPing(const uint8_t* data, uint32_t length, UnconnectedPing* ping)
{
    // Everything is checked before the first store, so a refused datagram leaves the ping
    // untouched.
    if (data == nullptr || length != kUnconnectedPingLength ||
        !std::equal(kPingMagic, kPingMagic + sizeof(kPingMagic), data))
        return false;
    const uint8_t kind = data[4];
    const uint8_t flags = data[5];
    // The flag byte may only be 0 or 1; any other value refuses the whole datagram.
    if ((kind != kUnconnectedPingKind && kind != kUnconnectedPongKind) || flags > 1)
        return false;
    ping->isPong = kind == kUnconnectedPongKind;
    ping->onlyReplyWhenAccepting = flags == 1;
    // Reading at fixed offsets relies on BitStream writing 64-bit values with the high byte first.
    ping->token = ReadBigEndian64(data + 6);
    ping->time = ReadBigEndian64(data + 14);
    return true;
}

void WritePunch(PeerGUID sender, BitStream& out)
{
    out.WriteBytes(kPingMagic, sizeof(kPingMagic));
    out.Write(kPunchKind);
    out.Write(sender.g);
}

bool ReadPunch(const uint8_t* data, uint32_t length, PeerGUID* sender)
{
    // The length is tested before the bytes are looked at, so data[4] and the eight GUID bytes
    // from offset 5 are known to exist.
    if (data == nullptr || length != kPunchLength ||
        !std::equal(kPingMagic, kPingMagic + sizeof(kPingMagic), data) || data[4] != kPunchKind)
        return false;
    sender->g = ReadBigEndian64(data + 5);
    return true;
}

void WriteRPC(const char* name, const BitStream* parameters, const uint64_t* timestamp,
              BitStream& out)
{
    // The optional time stamp goes in front of the RPC number, so a stamped call starts with
    // kMessageTimestamp and ReadRPCHeader has to look for either number.
    if (timestamp != nullptr)
    {
        out.Write(static_cast<uint8_t>(kMessageTimestamp));
        out.Write(*timestamp);
    }
    out.Write(static_cast<uint8_t>(kMessageRPC));
    EncodeString(name, kMaxRPCNameChars, out);
    // Null parameters are sent as a count of 0, the same as an empty stream.
    const uint32_t bitCount = parameters != nullptr ? parameters->GetNumberOfBitsUsed() : 0;
    out.Write(bitCount);
    if (bitCount > 0)
        out.WriteBits(parameters->GetData(), bitCount, false);
}

// Answers null on success, otherwise the reason for the refusal; the header may then be partly
// filled.
const char* ReadRPCHeader(const uint8_t* data, uint32_t length, RPCHeader* header)
{
    if (data == nullptr || length == 0)
        return "RPC packet is empty";
    BitStream stream(data, length, false);
    uint8_t number = 0;
    stream.Read(number);
    header->hasTimestamp = number == kMessageTimestamp;
    header->timestamp = 0;
    // With a time stamp, the RPC number is the byte after it, so number is read a second time
    // before it is tested.
    if (header->hasTimestamp && !(stream.Read(header->timestamp) && stream.Read(number)))
        return "RPC packet is too short for its timestamp";
    if (number != kMessageRPC)
        return "Packet is not an RPC";
    if (!DecodeString(&header->name, kMaxRPCNameChars, stream) || header->name.empty())
        return "RPC packet has no readable function name";
    if (!stream.Read(header->bitCount))
        return "RPC packet is too short for its bit count";
    // The count comes from the sender, so it is held against what really arrived: 40 claimed with
    // 32 left is refused. Surplus bits are accepted.
    if (header->bitCount > stream.GetNumberOfUnreadBits())
        return "RPC packet holds fewer bits than its count says";
    // The stream counts in bits, so an offset of 96 becomes byte 12. This names the first
    // parameter byte only if the header ends on a byte boundary.
    header->dataOffset = stream.GetReadOffset() / 8;
    return nullptr;
}

// Needs eight readable bytes, which the caller has to ensure. Six zero bytes followed by 1 and 2
// give 1 * 256 + 2 = 258.
uint64_t ReadBigEndian64(const uint8_t* data)
{
    uint64_t time = 0;
    for (int i = 0; i < 8; ++i)
        time = (time << 8) | data[i];
    return time;
}

void StoreBigEndian64(uint64_t time, uint8_t* data)
{
    // Fills from the last byte backwards, as the low byte is the one at hand: 258 puts 2 in
    // data[7], then 1 in data[6], then zeros.
    for (int i = 7; i >= 0; --i, time >>= 8)
        data[i] = static_cast<uint8_t>(time);
}
} // namespace NetKit
