#pragma once

#include "Platform/AudioKit/Decoder.h"

#include <mpg123.h>

namespace audiokit
{
namespace detail
{
// MPEG audio through libmpg123, taken only where a run of valid frames starts (ID3 tags skipped).
// The length is exact under kModeExactMpegLength (a scan of every frame, honouring the
// encoder's gapless information) for bytes that have all arrived; else the library's estimate.
class MpegDecoder : public Decoder
{
public:
    ~MpegDecoder() override;
    static Result Open(DecoderInput& input, unsigned int mode, Decoder** decoder);
    void Decode(int16_t* samples, uint32_t frames, uint32_t* decoded) override;
    Result Seek(uint64_t frame) override;

private:
    explicit MpegDecoder(DecoderInput& input);
    Result OpenHandle(unsigned int mode);

    DecoderInput& m_Input;
    mpg123_handle* m_Handle = nullptr;
    bool m_Ended = false;
};

// Whether MPEG frames start the bytes (after their tags); kResultNotReady when too few have
// arrived to tell.
Result CheckMpegFrames(DecoderInput& input);
} // namespace detail
} // namespace audiokit
