#include "Tools/Fuzz/AudioDecoderFuzz.h"

#include <algorithm>

// One input is a type byte (the suggested type), a mode byte, a piece byte and the bytes of a
// download, read through the engine's file callbacks: each read hands out at most a piece of
// what has arrived and answers "not ready" between pieces; a piece arrives before every mixed
// block, and the announced size is the input's (or none, by the piece byte's top bit).
namespace
{
struct Download
{
    const uint8_t* bytes;
    size_t size;
    size_t arrived;
    size_t piece;
    bool announced;
    bool notReadyNext;
};

struct File
{
    Download* download;
    size_t position;
};

audiokit::Result Open(const char* name, int, unsigned int* fileSize, void** handle, void** userData)
{
    Download* download = reinterpret_cast<Download*>(const_cast<char*>(name));
    if (download->arrived == 0)
        return audiokit::kResultNotReady;
    *fileSize = download->announced ? static_cast<unsigned int>(download->size) : 0;
    *handle = download;
    *userData = new File{download, 0};
    return audiokit::kResultOK;
}

audiokit::Result Close(void*, void* userData)
{
    delete static_cast<File*>(userData);
    return audiokit::kResultOK;
}

audiokit::Result Read(void*, void* buffer, unsigned int size, unsigned int* bytesRead,
                      void* userData)
{
    File& file = *static_cast<File*>(userData);
    Download& download = *file.download;
    *bytesRead = 0;
    download.notReadyNext = !download.notReadyNext;
    if (!download.notReadyNext || download.arrived < file.position)
        return audiokit::kResultNotReady;
    const size_t count =
        std::min({static_cast<size_t>(size), download.arrived - file.position, download.piece});
    std::memcpy(buffer, download.bytes + file.position, count);
    file.position += count;
    *bytesRead = static_cast<unsigned int>(count);
    return count < size ? audiokit::kResultEndOfFile : audiokit::kResultOK;
}

audiokit::Result Seek(void*, unsigned int, void*)
{
    return audiokit::kResultCannotSeek;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 4)
        return 0;
    const int types[5] = {audiokit::kSoundTypeUnknown, audiokit::kSoundTypeWAV,
                          audiokit::kSoundTypeAIFF, audiokit::kSoundTypeOggVorbis,
                          audiokit::kSoundTypeMPEG};
    Download download = {bytes + 3,
                         size - 3,
                         0,
                         static_cast<size_t>((bytes[2] & 0x7F) * 64 + 1),
                         (bytes[2] & 0x80) == 0,
                         false};
    audiokit::CreateSoundInfo info = {};
    info.size = sizeof(info);
    info.suggestedSoundType = types[bytes[0] % 5];
    info.fileOpen = Open;
    info.fileClose = Close;
    info.fileRead = Read;
    info.fileSeek = Seek;
    audiokit::System& system = audiofuzz::KitSystem();
    const auto arrive = [&]
    { download.arrived = std::min(download.size, download.arrived + 2048); };
    audiokit::Sound sound;
    audiokit::Result result = audiokit::kResultNotReady;
    for (int attempt = 0; attempt < 8 && result == audiokit::kResultNotReady; ++attempt)
    {
        arrive();
        result =
            system.createSound(reinterpret_cast<const char*>(&download),
                               audiofuzz::ModeOf(bytes[1]) | audiokit::kModeStream, &info, &sound);
    }
    if (result != audiokit::kResultOK)
    {
        audiofuzz::Check(sound.isNull());
        return 0;
    }
    audiofuzz::PlayAndRelease(system, sound, 12, arrive);
    return 0;
}
