#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Sounds synthesized in code and encoded with libsndfile, for the data builder's clips, test
// fixtures, the fuzz corpus and benchmarks; never linked by the player.

enum SoundEncoding
{
    kSoundEncodingWav,    // 16-bit PCM in a WAV container
    kSoundEncodingVorbis, // Ogg Vorbis
    kSoundEncodingMp3,    // MPEG layer III
};

struct ToneDescription
{
    // Sine frequencies in Hz, summed and scaled to a peak of 0.5.
    std::vector<double> frequencies;
    double seconds = 1.0;
    int rate = 22050;
    int channels = 1;
};

// Interleaved frames of the tone, every channel the same.
std::vector<float> SynthesizeTone(const ToneDescription& tone);

// Encodes interleaved frames; false with the library's reason when it refuses.
bool EncodeSound(SoundEncoding encoding, int channels, int rate,
                 const std::vector<float>& interleaved, std::vector<uint8_t>* bytes,
                 std::string* error);

// The tone, encoded.
bool EncodeTone(SoundEncoding encoding, const ToneDescription& tone, std::vector<uint8_t>* bytes,
                std::string* error);
