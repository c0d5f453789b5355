/*
 * Builds the messages a client sends to the game role and to the master role, and writes finished
 * inputs to numbered files. Operation encodes one request, with Table and Content supplying the
 * nested values inside it. The sessions return bare messages in sending order; the datagram and
 * frame corpora wrap them in their own transport and pass the result to WriteSeeds.
 */
#include "Tools/Fuzz/ParleyServerFuzzSeeds.h"

#include "Tools/LoopbackParleyServer/ParleyCodes.h"
#include "Tools/LoopbackParleyServer/ParleyKeyExchange.h"

#include <fstream>

namespace ParleyServerFuzzSeeds
{
namespace
{
// Works in two steps: the request is serialized into a writer, then Build puts the message header
// for `type` around those bytes. The default type suits ordinary operations; the key exchange
// passes the internal one.
ParleyBytes Operation(uint8_t code, std::initializer_list<std::pair<uint8_t, ParleyValue>> entries,
                      uint8_t type = kParleyMessageOperation)
{
    ParleyOperationRequest request;
    request.code = code;
    for (const auto& entry : entries)
        request.parameters.Set(entry.first, entry.second);
    ParleyWriter writer;
    std::string error;
    ParleyMessageCodec::WriteRequest(writer, request, &error);
    return ParleyMessageCodec::Build(type, false, writer.Bytes());
}

// Keys are values themselves, so one table can mix byte keys with string keys, as the game
// properties do with 255 and "map".
ParleyValue Table(std::initializer_list<std::pair<ParleyValue, ParleyValue>> entries)
{
    ParleyValue table = ParleyValue::Hashtable();
    for (const auto& entry : entries)
        table.Set(entry.first, entry.second);
    return table;
}

// An event body that nests different value kinds, so that a single message takes the decoder
// through many of its branches: a typed vector, a custom type with raw bytes, a dictionary, and an
// object array holding a null and a further array.
ParleyValue Content()
{
    ParleyValue vector;
    // The type code is set by hand here and for the custom value below, so it must agree with the
    // members filled in: items for the vector, keyCode and bytes for the custom value.
    vector.code = 'v';
    vector.items = {ParleyValue::Float(1.5f), ParleyValue::Float(-2)};
    ParleyValue custom;
    custom.code = 'c';
    custom.keyCode = 'V';
    custom.bytes = {0, 0, 0x80, 0x3F};
    ParleyValue dictionary = ParleyValue::Dictionary('s', 0);
    dictionary.Set(ParleyValue::String("k"), ParleyValue::Long(-1));
    return Table({{ParleyValue::Byte(0), ParleyValue::Integer(1001)},
                  {ParleyValue::Byte(1), vector},
                  {ParleyValue::Byte(2), custom},
                  {ParleyValue::String("d"), dictionary},
                  {ParleyValue::String("z"),
                   ParleyValue::ObjectArray({ParleyValue::Null(), ParleyValue::Double(0.5),
                                             ParleyValue::StringArray({"a", "b"})})}});
}
} // namespace

// Join comes before the events and property calls, which refer to the room and to actor 1, and
// Leave ends the list. Positions matter to the callers: the datagram corpus sends odd ones
// unreliable in one seed, and the frame corpus picks the channel by i % 2. Inserting a message
// shifts all later ones. The 2500-byte echo is certain to be cut when fragments of 300 bytes are
// asked for, into at least nine.
std::vector<ParleyBytes> GameSession()
{
    using namespace ParleyParameter;
    // Needed just for its public key. The message after the key exchange has 32 filler bytes as
    // its body, not an encoded request.
    ParleyKeyExchange client;
    return {
        ParleyMessageCodec::BuildInit("fuzz"),
        Operation(ParleyOperation::Authenticate, {{ApplicationId, ParleyValue::String("fuzz")}}),
        Operation(
            ParleyOperation::Join,
            {{GameId, ParleyValue::String("Fuzz")},
             {GameProperties, Table({{ParleyValue::Byte(255), ParleyValue::Byte(4)},
                                     {ParleyValue::String("map"), ParleyValue::String("m")}})},
             {ActorProperties, Table({{ParleyValue::Byte(255), ParleyValue::String("p")}})},
             {Broadcast, ParleyValue::Boolean(true)}}),
        Operation(ParleyOperation::RaiseEvent, {{Data, Content()},
                                                {Code, ParleyValue::Byte(200)},
                                                {Cache, ParleyValue::Byte(kParleyCacheAdd)},
                                                {ReceiverGroup, ParleyValue::Byte(1)}}),
        Operation(ParleyOperation::RaiseEvent, {{Data, Content()},
                                                {Code, ParleyValue::Byte(201)},
                                                {ActorList, ParleyValue::IntegerArray({1, 2})}}),
        Operation(ParleyOperation::RaiseEvent, {{Code, ParleyValue::Byte(0)},
                                                {Cache, ParleyValue::Byte(kParleyCacheRemove)},
                                                {ActorList, ParleyValue::IntegerArray({1})}}),
        Operation(ParleyOperation::SetProperties,
                  {{Properties, Table({{ParleyValue::Byte(253), ParleyValue::Boolean(false)},
                                       {ParleyValue::String("map"), ParleyValue::Null()}})},
                   {Broadcast, ParleyValue::Boolean(true)}}),
        Operation(ParleyOperation::SetProperties,
                  {{Properties, Table({{ParleyValue::Byte(255), ParleyValue::String("q")}})},
                   {ActorNr, ParleyValue::Integer(1)}}),
        Operation(ParleyOperation::GetProperties,
                  {{Properties, ParleyValue::Byte(3)},
                   {GameProperties, ParleyValue::StringArray({"map"})},
                   {ActorList, ParleyValue::IntegerArray({1})}}),
        Operation(ParleyOperation::Echo, {{1, ParleyValue::ByteArray(ParleyBytes(2500, 7))}}),
        Operation(ParleyOperation::KeyExchange,
                  {{ClientKey, ParleyValue::ByteArray(client.PublicKey())}},
                  kParleyMessageInternalOperation),
        ParleyMessageCodec::Build(kParleyMessageOperation, true, ParleyBytes(32, 0x5A)),
        Operation(ParleyOperation::Leave, {}),
    };
}

// CreateGame comes before JoinGame because both name the room "Fuzz", and the lobby is joined
// first and left last.
std::vector<ParleyBytes> MasterSession()
{
    using namespace ParleyParameter;
    return {
        ParleyMessageCodec::BuildInit("fuzz"),
        Operation(ParleyOperation::Authenticate, {{ApplicationId, ParleyValue::String("fuzz")},
                                                  {220, ParleyValue::String("1.0")}}),
        Operation(ParleyOperation::JoinLobby, {}),
        Operation(ParleyOperation::CreateGame,
                  {{GameProperties, Table({{ParleyValue::Byte(253), ParleyValue::Boolean(true)}})},
                   {GameId, ParleyValue::String("Fuzz")}}),
        Operation(ParleyOperation::JoinGame, {{GameId, ParleyValue::String("Fuzz")}}),
        Operation(ParleyOperation::JoinRandomGame,
                  {{Properties, Table({{ParleyValue::Byte(255), ParleyValue::Byte(2)}})}}),
        Operation(ParleyOperation::LeaveLobby, {}),
    };
}

// Files are named by position, seed0, seed1 and so on, so reordering the list renames the seeds.
// The folder must exist already, since opening a stream creates no directories. On a failure it
// stops at once and leaves the earlier files in place.
bool WriteSeeds(const std::string& folder, const std::vector<ParleyBytes>& seeds)
{
    int index = 0;
    for (const ParleyBytes& seed : seeds)
    {
        std::ofstream file(folder + "/seed" + std::to_string(index++), std::ios::binary);
        file.write(reinterpret_cast<const char*>(seed.data()),
                   static_cast<std::streamsize>(seed.size()));
        // A failed open also leaves the stream in a failed state, so this one test covers both the
        // open and the write.
        if (!file)
            return false;
    }
    return true;
}
} // namespace ParleyServerFuzzSeeds
