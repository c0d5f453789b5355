#include "Tools/Fuzz/ParleyServerFuzzInput.h"
#include "Tools/Fuzz/ParleyServerFuzzSeeds.h"
#include "Tools/LoopbackParleyServer/ParleyFrame.h"

// Writes the seed corpus of the realtime server's frame fuzzer into the folder given as the
// argument: whole sessions of both roles as TCP streams (a proxy request, the init frame, the
// messages as data frames on both channels and pings), each frame in a record of its own, all of
// them in one record, and cut into pieces of five bytes.

namespace
{
std::vector<ParleyBytes> Frames(const std::vector<ParleyBytes>& messages)
{
    std::vector<ParleyBytes> frames = {{kParleyFrameProxy, 1}};
    for (size_t i = 0; i < messages.size(); ++i)
    {
        frames.push_back(
            ParleyFrameCodec::BuildData(messages[i], static_cast<uint8_t>(i % 2), i % 3 != 2));
        if (i % 4 == 0)
            frames.push_back({kParleyFramePing, 0, 0, 0x01, static_cast<uint8_t>(i)});
    }
    return frames;
}

ParleyBytes EachInARecord(ParleyRole role, const std::vector<ParleyBytes>& frames)
{
    ParleyBytes input;
    for (const ParleyBytes& frame : frames)
        AppendParleyFuzzRecord(&input, role, frame);
    return input;
}

ParleyBytes InPieces(ParleyRole role, const std::vector<ParleyBytes>& frames, size_t piece)
{
    ParleyBytes stream;
    for (const ParleyBytes& frame : frames)
        stream.insert(stream.end(), frame.begin(), frame.end());
    ParleyBytes input;
    for (size_t at = 0; at < stream.size(); at += piece)
        AppendParleyFuzzRecord(
            &input, role,
            ParleyBytes(stream.begin() + at, stream.begin() + std::min(stream.size(), at + piece)));
    return input;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    using namespace ParleyServerFuzzSeeds;
    const std::vector<ParleyBytes> game = Frames(GameSession());
    const std::vector<ParleyBytes> master = Frames(MasterSession());
    const std::vector<ParleyBytes> seeds = {
        EachInARecord(ParleyRole::Game, game),
        EachInARecord(ParleyRole::Master, master),
        InPieces(ParleyRole::Game, game, 65535),
        InPieces(ParleyRole::Game, game, 5),
    };
    return WriteSeeds(argv[1], seeds) ? 0 : 1;
}
