#include "Tools/Fuzz/AudioDecoderFuzz.h"

// One input is a mode byte and the bytes of a WAV or AIFF file, as a bundle or resource file
// holds them: the mode byte's top bit suggests AIFF, else WAV.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1)
        return 0;
    const int type = (bytes[0] & 0x80) != 0 ? audiokit::kSoundTypeAIFF : audiokit::kSoundTypeWAV;
    audiofuzz::RunFromMemory(bytes, size, type);
    return 0;
}
