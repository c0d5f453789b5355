/*
 * Packs values with BitstreamPacker and saves each stream behind a two-byte head: the kind that
 * chooses the reader, then the state flags or the signature's index. WriteStates makes three
 * bodies from one transform and stores them under five heads, so the same bits reach the fuzzer by
 * several routes. WriteCalls walks kFuzzSignatures and has WriteArgument append each parameter to
 * one stream. The head's constants come from the header that the fuzzer also reads, so a change
 * there changes the meaning of seeds already written.
 */
#include "Platform/NetKit/StringCompressor.h"
#include "Runtime/Network/BitStreamPacker.h"
#include "Tools/Fuzz/NetworkViewPacketFuzzInput.h"

#include <fstream>
#include <string>
#include <vector>

// Writes the seed corpus of the network view's packet fuzzer into the folder given as the
// argument: transform states, full and updates, delta and plain, and well-formed arguments of
// every signature of the table.
namespace
{
typedef std::vector<uint8_t> Bytes;

void Write(const std::string& folder, const std::string& name, const Bytes& head,
           const NetKit::BitStream& body)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(head.data()),
              static_cast<std::streamsize>(head.size()));
    out.write(reinterpret_cast<const char*>(body.GetData()),
              static_cast<std::streamsize>(body.GetNumberOfBytesUsed()));
}

// A moved transform as the sender packs it: against no record for a full state, against the
// full state for an update.
void WriteStates(const std::string& folder)
{
    Vector3f position(1, 2, 3);
    Quaternionf rotation(0, 0, 0, 1);
    Vector3f scale(1, 1, 1);
    NetKit::BitStream full;
    // Filled while the full state is packed, then handed to the second packer as the base of the
    // update. The fields must therefore be packed in the same order in both blocks.
    StateRecord first;
    {
        BitstreamPacker packer(full, &first, nullptr, 0, false);
        packer.Serialize(position, 1e-5F);
        packer.Serialize(rotation, 1e-4F);
        packer.Serialize(scale, 1e-5F);
    }
    // Only x changes, from 1 to 4, so the update differs from its base in the position while
    // rotation and scale stay equal.
    position.x = 4;
    NetKit::BitStream update;
    StateRecord second;
    {
        BitstreamPacker packer(update, &second, first.data(), static_cast<int>(first.size()),
                               false);
        packer.Serialize(position, 1e-5F);
        packer.Serialize(rotation, 1e-4F);
        packer.Serialize(scale, 1e-5F);
    }
    NetKit::BitStream plain;
    {
        BitstreamPacker packer(plain, false);
        packer.Serialize(position, 1e-5F);
        packer.Serialize(rotation, 1e-4F);
        packer.Serialize(scale, 1e-5F);
    }
    Write(folder, "state-full", {kFuzzViewState, kFuzzFullState}, full);
    // With bit 2 set and bit 0 clear, the fuzzer unpacks this one body twice on the same view: as
    // message 128, then as 127.
    Write(folder, "state-update", {kFuzzViewState, kFuzzFullStateFirst}, update);
    // No flags: a single pass as message 127, so the update meets a view that has had no full
    // state.
    Write(folder, "state-update-first", {kFuzzViewState, 0}, update);
    Write(folder, "state-plain", {kFuzzViewState, kFuzzUnreliable}, plain);
    Write(folder, "state-plain-full", {kFuzzViewState, kFuzzUnreliable | kFuzzFullState}, plain);
}

// Each call puts a new packer on the same stream, so the arguments lie one after the other in the
// signature's order. The fuzzer traps when a kind other than kBytes or kUnsupported fails to read.
void WriteArgument(NetKit::BitStream& stream, RPCParameterKind kind)
{
    BitstreamPacker packer(stream, false);
    switch (kind)
    {
    case RPCParameterKind::kBool:
    {
        bool flag = true;
        packer.Serialize(flag);
        break;
    }
    case RPCParameterKind::kInt:
    case RPCParameterKind::kPlayer:
    {
        uint32_t word = 3;
        packer.Serialize(word);
        break;
    }
    case RPCParameterKind::kFloat:
    {
        float real = 1.5F;
        packer.Serialize(real, 0.0F);
        break;
    }
    case RPCParameterKind::kString:
        // Written to the stream directly, with the same character limit that the fuzzer checks the
        // decoded text against.
        NetKit::EncodeString("hello", BitstreamPacker::kMaxStringChars, stream);
        break;
    case RPCParameterKind::kViewID:
    {
        NetworkViewID viewID;
        viewID.SetAllocatedID(12);
        packer.Serialize(viewID);
        break;
    }
    case RPCParameterKind::kVector3:
    {
        Vector3f vector(1, 2, 3);
        packer.Serialize(vector, 0.0F);
        break;
    }
    case RPCParameterKind::kQuaternion:
    {
        Quaternionf rotation(0, 0, 0, 1);
        packer.Serialize(rotation, 0.0F);
        break;
    }
    case RPCParameterKind::kBytes:
    {
        // The count goes before the bytes and must equal their number: here 3, then 9, 8, 7.
        uint32_t count = 3;
        uint8_t bytes[] = {9, 8, 7};
        packer.Serialize(count);
        packer.Serialize(bytes, 3);
        break;
    }
    // These kinds add no bits. Signature 0 has three parameters, yet its stream holds just the int
    // and the float.
    case RPCParameterKind::kMessageInfo:
    case RPCParameterKind::kUnsupported:
        break;
    }
}

void WriteCalls(const std::string& folder)
{
    for (size_t i = 0; i < kFuzzSignatureCount; ++i)
    {
        NetKit::BitStream stream;
        for (size_t k = 0; k < kFuzzSignatures[i].count; ++k)
            WriteArgument(stream, kFuzzSignatures[i].kinds[k]);
        // The fuzzer takes this byte modulo kFuzzSignatureCount, so an index below the count
        // selects its own signature.
        Write(folder, "call-" + std::to_string(i), {kFuzzRPCArguments, static_cast<uint8_t>(i)},
              stream);
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    WriteStates(argv[1]);
    WriteCalls(argv[1]);
    return 0;
}
