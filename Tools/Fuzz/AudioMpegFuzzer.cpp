#include "Tools/Fuzz/AudioDecoderFuzz.h"

// One input is a mode byte and the bytes of an MPEG audio file, ID3 tags and all.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    audiofuzz::RunFromMemory(bytes, size, audiokit::kSoundTypeMPEG);
    return 0;
}
