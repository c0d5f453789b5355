#include "Platform/Devices/MovieReader.h"

#include <string>
#include <vector>

// One input is the bytes of a movie file, opened and decoded through the movie presenter's
// reader; decoding stops after a bounded number of frames so that one input cannot run long.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    constexpr int kMaxFrames = 64;
    platform::MovieReader reader;
    std::string error;
    if (!reader.OpenMemory(bytes, size, error))
        return 0;
    std::vector<uint8_t> rgba;
    for (int frame = 0; frame < kMaxFrames && reader.ReadFrame(rgba, error); ++frame)
    {
    }
    return 0;
}
