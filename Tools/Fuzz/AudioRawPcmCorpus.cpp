#include "Tools/Fuzz/AudioRawPcmRecord.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

// Writes the seed corpus of the raw PCM fuzzer into the folder given as the argument: sounds of
// every PCM format and a few channel counts, as samples and streams, 2D and 3D, looping, pitched
// and locked across the end, and the faults the kit refuses: a partial frame, no channels, nine,
// no frequency, one above 192,000 Hz, an unknown format and an offset past 4 GiB.
namespace
{
AudioRawPcmRecord Record(int channels, int format, uint32_t frequency)
{
    AudioRawPcmRecord record = {};
    record.channels = static_cast<int8_t>(channels);
    record.format = static_cast<uint8_t>(format);
    record.frequency = frequency;
    record.length = 0xFFFFFFFFu;
    record.pitchPercent = 100;
    return record;
}

std::vector<uint8_t> Tone(int frames, int channels, int bytesPerSample)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < frames * channels; ++i)
    {
        const double value = std::sin(i * 0.05) * 0.7;
        int32_t scaled = static_cast<int32_t>(value * 2147483647.0);
        if (bytesPerSample == 4 && i % 7 == 3)
            scaled = 0x7FC00000; // a NaN when the samples are floats
        for (int b = 4 - bytesPerSample; b < 4; ++b)
            bytes.push_back(static_cast<uint8_t>(scaled >> (8 * b)));
    }
    return bytes;
}

void Write(const std::string& folder, const std::string& name, const AudioRawPcmRecord& record,
           const std::vector<uint8_t>& pcm)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&record), sizeof(record));
    out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size()));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    const int bytesPerSample[6] = {0, 1, 2, 3, 4, 4};
    for (int format = 1; format <= 5; ++format)
        for (int channels : {1, 2, 6})
        {
            AudioRawPcmRecord record = Record(channels, format, 44100);
            record.lockOffset = 100;
            record.lockLength = 4000;
            record.flags = format % 2 == 0 ? kAudioRawPcm3D : kAudioRawPcmLoop;
            Write(folder, "format" + std::to_string(format) + "-" + std::to_string(channels),
                  record, Tone(600, channels, bytesPerSample[format]));
        }
    AudioRawPcmRecord stream = Record(2, 2, 22050);
    stream.flags = kAudioRawPcmStream | kAudioRawPcmLoop;
    stream.pitchPercent = -150;
    Write(folder, "stream", stream, Tone(3000, 2, 2));
    AudioRawPcmRecord wrapping = Record(1, 2, 8000);
    wrapping.lockOffset = 900;
    wrapping.lockLength = 600;
    wrapping.pitchPercent = 333;
    Write(folder, "wrapping", wrapping, Tone(500, 1, 2));

    AudioRawPcmRecord partial = Record(2, 2, 44100);
    partial.length = 1002;
    Write(folder, "partial-frame", partial, Tone(400, 2, 2));
    Write(folder, "no-channels", Record(0, 2, 44100), Tone(100, 1, 2));
    Write(folder, "nine-channels", Record(9, 2, 44100), Tone(100, 9, 2));
    Write(folder, "no-frequency", Record(1, 2, 0), Tone(100, 1, 2));
    Write(folder, "too-fast", Record(1, 2, 192001), Tone(100, 1, 2));
    Write(folder, "unknown-format", Record(1, 7, 44100), Tone(100, 1, 2));
    AudioRawPcmRecord overflow = Record(1, 2, 44100);
    overflow.length = 0x100;
    overflow.offset = 0xFFFFFF80u;
    Write(folder, "overflowing-offset", overflow, Tone(100, 1, 2));
    return 0;
}
