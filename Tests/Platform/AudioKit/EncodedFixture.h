#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Encoded sound files written with libsndfile for the kit's decoders to read, and libsndfile's
// own reading of them as the reference.
struct EncodedFile
{
    std::vector<uint8_t> bytes;
    int channels = 0;
    int rate = 0;
    int frames = 0;
};

// sndfileFormat is a libsndfile major and minor format (SF_FORMAT_WAV | SF_FORMAT_PCM_16).
EncodedFile WriteEncoded(int sndfileFormat, int channels, int rate,
                         const std::vector<int16_t>& interleaved);
// A stereo tone of that many frames at 44,100 Hz: 440 Hz on the left, 660 Hz on the right.
std::vector<int16_t> StereoTone(int frames, double amplitude = 0.5);
EncodedFile WriteStereoTone(int sndfileFormat, int frames);
// libsndfile's reading of the bytes as 16-bit frames.
std::vector<int16_t> ReadWithSndfile(const std::vector<uint8_t>& bytes);
// A file of the bytes in a temporary folder, removed with the object.
class TemporaryFile
{
public:
    explicit TemporaryFile(const std::vector<uint8_t>& bytes);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};
