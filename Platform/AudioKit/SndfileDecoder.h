#pragma once

#include "Platform/AudioKit/Decoder.h"

#include <sndfile.h>

namespace audiokit
{
namespace detail
{
// WAV and AIFF through libsndfile's virtual file operations.
class SndfileDecoder : public Decoder
{
public:
    ~SndfileDecoder() override;
    // type kSoundTypeWAV or kSoundTypeAIFF: bytes of another container are refused.
    static Result Open(DecoderInput& input, int type, Decoder** decoder);
    void Decode(int16_t* samples, uint32_t frames, uint32_t* decoded) override;
    Result Seek(uint64_t frame) override;

private:
    explicit SndfileDecoder(DecoderInput& input);

    DecoderInput& m_Input;
    SNDFILE* m_File = nullptr;
};
} // namespace detail
} // namespace audiokit
