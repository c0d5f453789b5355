/*
 * Encodes short tones in three formats, wraps them in clip records and saves each result as one
 * seed file. All encoding happens before the first write, so an empty encoding ends the run with
 * the folder untouched. The encoded bytes either go inside a record or, for the sliced seed, are
 * appended after it. The exit code is 2 for a wrong argument count, 1 for an empty encoding or a
 * failed write, and 0 otherwise.
 */
#include "Tools/Fuzz/AudioClipRecord.h"
#include "Tools/SoundFileWriter/SoundFileWriter.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// Writes the seed corpus of the audio clip fuzzer into the folder given as the argument: a WAV
// sample decompressed when loaded, a compressed MP3 sample, an Ogg Vorbis stream from memory, an
// Ogg Vorbis stream from the slice of its resource file that follows the record, and a script
// clip's record without data.

namespace
{
const int kFormatPCM16 = 2;
const int kTypeMPEG = 13;
const int kTypeOggVorbis = 14;
const int kTypeWAV = 20;

// Replaces an existing file of the same name. If the file cannot be opened, for example because
// the folder does not exist, the stream is already failed, the write does nothing and the result
// is false.
bool WriteSeed(const std::string& folder, const std::string& name,
               const std::vector<uint8_t>& bytes)
{
    std::ofstream stream(folder + "/" + name, std::ios::binary);
    stream.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(stream);
}

// A failure is only printed here; main judges the result by whether the returned bytes are empty.
std::vector<uint8_t> Encoded(SoundEncoding encoding, int channels)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!EncodeTone(encoding, {{440.0, 550.0}, 0.1, 8000, channels}, &bytes, &error))
        std::fprintf(stderr, "AudioClipCorpus: %s\n", error.c_str());
    return bytes;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: AudioClipCorpus FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<uint8_t> wav = Encoded(kSoundEncodingWav, 1);
    const std::vector<uint8_t> mp3 = Encoded(kSoundEncodingMp3, 2);
    const std::vector<uint8_t> vorbis = Encoded(kSoundEncodingVorbis, 2);
    if (wav.empty() || mp3.empty() || vorbis.empty())
        return 1;
    // Built first with offset 0 just to learn the record's length, which is where the appended
    // stream will start.
    std::vector<uint8_t> sliced =
        AudioClipRecord("Sliced", kFormatPCM16, kTypeOggVorbis, true, false, 2, {}, true,
                        static_cast<uint32_t>(vorbis.size()), 0);
    const uint32_t offset = static_cast<uint32_t>(sliced.size());
    // Built again with the real offset. This needs the record's length not to depend on the
    // offset's value: if the first pass gives 120 bytes, the second must too, so that the Vorbis
    // data starts at byte 120.
    sliced = AudioClipRecord("Sliced", kFormatPCM16, kTypeOggVorbis, true, false, 2, {}, true,
                             static_cast<uint32_t>(vorbis.size()), offset);
    sliced.insert(sliced.end(), vorbis.begin(), vorbis.end());
    // The chain stops at the first failed write, so later seeds are then not written.
    const bool written = WriteSeed(folder, "wav-sample",
                                   AudioClipRecord("Steps", kFormatPCM16, kTypeWAV, true, false, 0,
                                                   wav, false, 0, 0)) &&
                         WriteSeed(folder, "mp3-compressed",
                                   AudioClipRecord("Music", kFormatPCM16, kTypeMPEG, false, false,
                                                   1, mp3, false, 0, 0)) &&
                         WriteSeed(folder, "vorbis-memory-stream",
                                   AudioClipRecord("Hum", kFormatPCM16, kTypeOggVorbis, true, false,
                                                   1, vorbis, false, 0, 0)) &&
                         WriteSeed(folder, "vorbis-sliced-stream", sliced) &&
                         WriteSeed(folder, "no-data",
                                   AudioClipRecord("Empty", 5, 0, false, true, 0, {}, false, 0, 0));
    return written ? 0 : 1;
}
