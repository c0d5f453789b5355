#include "Tools/Fuzz/AudioDecoderFuzz.h"

// One input is a mode byte and the bytes of an Ogg Vorbis file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    audiofuzz::RunFromMemory(bytes, size, audiokit::kSoundTypeOggVorbis);
    return 0;
}
