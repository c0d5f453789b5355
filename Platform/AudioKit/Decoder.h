#pragma once

#include "Platform/AudioKit/DecoderInput.h"

#include <cstdint>

namespace audiokit
{
namespace detail
{
struct DecodedFormat
{
    int type = 0;
    int channels = 0;
    int rate = 0;
    // Frames the container names (exact for every type but MPEG without the exact length bit);
    // 0 when unknown.
    uint64_t lengthFrames = 0;
};

// A decoder of one container type: interleaved 16-bit frames from its input, which it does not
// own and which outlives it. Opened only on bytes of one to eight channels at 1 to 192,000 Hz.
class Decoder : public KitObject
{
public:
    virtual ~Decoder() = default;
    const DecodedFormat& Format() const { return m_Format; }
    // Up to frames frames; *decoded 0 at the end (or where the valid data ends).
    virtual void Decode(int16_t* samples, uint32_t frames, uint32_t* decoded) = 0;
    virtual Result Seek(uint64_t frame) = 0;

protected:
    DecodedFormat m_Format;
};

// Whether a decoded format may be played.
bool IsPlayableFormat(int channels, long rate);

// A decoder of the bytes: the suggested type first, then the type their signature names.
// kResultFormat when no decoder reads them, kResultNotReady when their head has not arrived.
// Device codecs, the hardware decoder and tracker types answer kResultFormat unread.
Result OpenDecoder(DecoderInput& input, int suggestedType, unsigned int mode, Decoder** decoder);
// The type the bytes' first bytes name; kSoundTypeUnknown when none.
int SoundTypeOfSignature(DecoderInput& input);
} // namespace detail
} // namespace audiokit
