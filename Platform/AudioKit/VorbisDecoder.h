#pragma once

#include "Platform/AudioKit/Decoder.h"

#include <vorbis/vorbisfile.h>

namespace audiokit
{
namespace detail
{
// Ogg Vorbis through vorbisfile. Bytes that still arrive are read from the start on, unseekable
// and of unknown length; a stream of them starts over by opening them again.
class VorbisDecoder : public Decoder
{
public:
    ~VorbisDecoder() override;
    static Result Open(DecoderInput& input, Decoder** decoder);
    void Decode(int16_t* samples, uint32_t frames, uint32_t* decoded) override;
    Result Seek(uint64_t frame) override;

private:
    explicit VorbisDecoder(DecoderInput& input);
    Result OpenFile();

    DecoderInput& m_Input;
    OggVorbis_File m_File;
    bool m_Open = false;
    bool m_Ended = false;
};
} // namespace detail
} // namespace audiokit
