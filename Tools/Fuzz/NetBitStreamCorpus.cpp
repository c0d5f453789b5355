#include "Platform/NetKit/StringCompressor.h"
#include "Tools/Fuzz/NetBitStreamFuzzInput.h"

#include <fstream>
#include <string>
#include <vector>

// Writes the seed corpus of the net bit stream fuzzer into the folder given as the argument: a
// moving object's state plain, its first delta and a later one against their records, view IDs
// of every form, strings, and the faults the readers refuse: a truncated state, a reserved view
// ID form, a string longer than its bytes.
namespace
{
std::vector<uint8_t> Bytes(const NetKit::BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

NetBitStreamFuzzState Moving(float step)
{
    NetBitStreamFuzzState state;
    state.position = Vector3f(10 + step, 1.5F, -4);
    state.rotation = Quaternionf(0, 0.38268343F, 0, 0.9238795F);
    state.scale = Vector3f(1, 1, 1);
    state.visible = true;
    state.team = 2;
    state.health = static_cast<int16_t>(100 - step);
    state.score = 1200;
    state.owner.SetAllocatedID(101);
    state.name = "soldier";
    state.tag[0] = 'T';
    return state;
}

NetBitStreamFuzzInput Plain(NetBitStreamFuzzState state)
{
    NetKit::BitStream stream;
    BitstreamPacker packer(stream, false);
    state.Serialize(packer);
    return NetBitStreamFuzzInput{{}, Bytes(stream)};
}

// The delta of the state against the record, and the record it leaves.
NetBitStreamFuzzInput Delta(NetBitStreamFuzzState state, const StateRecord& last, StateRecord* next)
{
    NetKit::BitStream stream;
    BitstreamPacker packer(stream, next, last.data(), static_cast<int>(last.size()), false);
    state.Serialize(packer);
    return NetBitStreamFuzzInput{std::vector<uint8_t>(last.begin(), last.end()), Bytes(stream)};
}

NetBitStreamFuzzInput ViewIDs()
{
    NetKit::BitStream stream;
    const uint32_t scenes[][2] = {{5, 0}, {0x2A5, 3}, {5, 16}, {1024, 0}, {16383, 32767}};
    for (const auto& scene : scenes)
    {
        NetworkViewID viewID;
        viewID.SetSceneID(scene[0]);
        viewID.ReplaceLevelPrefix(scene[1]);
        viewID.Write(stream);
    }
    for (uint32_t id : {0U, 16383U, 16384U, 536870911U})
    {
        NetworkViewID viewID;
        viewID.SetAllocatedID(id);
        viewID.Write(stream);
    }
    return NetBitStreamFuzzInput{{}, Bytes(stream)};
}

NetBitStreamFuzzInput Strings()
{
    NetKit::BitStream stream;
    for (const char* text : {"", "host", "Grüße", "a longer name of a game"})
        NetKit::EncodeString(text, 4096, stream);
    return NetBitStreamFuzzInput{{}, Bytes(stream)};
}

void Write(const std::string& folder, const std::string& name, const NetBitStreamFuzzInput& input)
{
    const std::vector<uint8_t> bytes = input.Join();
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    Write(folder, "plain", Plain(Moving(0)));
    StateRecord first;
    const NetBitStreamFuzzInput initial = Delta(Moving(0), StateRecord(), &first);
    Write(folder, "initial-delta", initial);
    StateRecord second;
    Write(folder, "later-delta", Delta(Moving(0.5F), first, &second));
    Write(folder, "unchanged-delta", Delta(Moving(0), first, &second));
    Write(folder, "view-ids", ViewIDs());
    Write(folder, "strings", Strings());

    NetBitStreamFuzzInput truncated = initial;
    truncated.message.resize(truncated.message.size() / 2);
    Write(folder, "truncated-delta", truncated);
    Write(folder, "reserved-view-id", NetBitStreamFuzzInput{{}, {0xE0, 0, 0, 0, 0, 0, 0, 0}});
    Write(folder, "string-past-its-bytes", NetBitStreamFuzzInput{{}, {0x00, 0x40, 'a', 'b'}});
    return 0;
}
