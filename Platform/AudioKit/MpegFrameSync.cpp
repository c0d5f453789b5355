/*
 * Tells real MPEG audio from bytes that merely look like a frame header. HasMpegFrameRun tries
 * each 0xFF byte near the start as a first frame, and IsRunAt hops from there by the lengths
 * MpegFrameLength computes, so one wrong length or changed layout breaks the run. ID3v2TagLength
 * lets callers step over leading tags first.
 */
#include "Platform/AudioKit/MpegFrameSync.h"

namespace audiokit
{
namespace detail
{
namespace
{
const int kFramesInRun = 3;
// How far past the tags the first frame may start.
const size_t kSearchLength = 4096;
const uint32_t kID3v1Length = 128;

// Kilobits per second by [MPEG-1?][layer - 1][index].
const uint16_t kBitrates[2][3][16] = {
    {{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}},
    {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}}};
const uint32_t kRates[3] = {44100, 48000, 32000};

bool IsRunAt(const uint8_t* bytes, size_t size, size_t start, bool complete)
{
    uint32_t firstLayout = 0;
    size_t at = start;
    for (int frame = 0; frame < kFramesInRun; ++frame)
    {
        // With the whole file in view, a run may stop early at the very end or at a 128-byte ID3v1
        // tag, provided at least one frame came before.
        if (complete && (at == size || (size - at == kID3v1Length && bytes[at] == 'T' &&
                                        bytes[at + 1] == 'A' && bytes[at + 2] == 'G')))
            return frame > 0;
        if (size - at < 4)
            return false;
        uint32_t layout = 0;
        const uint32_t length = MpegFrameLength(bytes + at, &layout);
        if (length == 0 || (frame > 0 && layout != firstLayout) || length > size - at)
            return false;
        firstLayout = layout;
        at += length;
    }
    return true;
}
} // namespace

uint32_t MpegFrameLength(const uint8_t* header, uint32_t* layout)
{
    if (header[0] != 0xFF || (header[1] & 0xE0) != 0xE0)
        return 0;
    const int version = (header[1] >> 3) & 3;
    const int layer = (header[1] >> 1) & 3;
    const int bitrateIndex = header[2] >> 4;
    const int rateIndex = (header[2] >> 2) & 3;
    // Refuses reserved version, layer and rate values, and the two bitrate indexes that give no
    // usable bitrate; this also keeps the table lookups in range and the divisor above zero.
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return 0;
    const bool mpeg1 = version == 3;
    const uint32_t bitrate = kBitrates[mpeg1 ? 1 : 0][layer - 1][bitrateIndex] * 1000u;
    // Version bits 3, 2 and 0 mean MPEG-1, 2 and 2.5, which halve the rate in turn: 44100, 22050,
    // 11025.
    const uint32_t rate = kRates[rateIndex] >> (mpeg1 ? 0 : (version == 2 ? 1 : 2));
    const uint32_t padding = (header[2] >> 1) & 1;
    const uint32_t mono = (header[3] >> 6) == 3 ? 1 : 0;
    *layout = (static_cast<uint32_t>(header[1]) & 0x1E) << 8 | (header[2] & 0x0C) | mono;
    // Layer bits run backwards, so 3 is layer I, whose length is counted in 4-byte slots; the
    // division must round before the multiplication.
    if (layer == 3)
        return (12 * bitrate / rate + padding) * 4;
    if (layer == 1 && !mpeg1)
        return 72 * bitrate / rate + padding;
    // MPEG-1 layer III at 128 kbit/s and 44100 Hz gives 144 * 128000 / 44100 = 417 bytes, or 418
    // with padding.
    return 144 * bitrate / rate + padding;
}

uint64_t ID3v2TagLength(const uint8_t* header)
{
    if (header[0] != 'I' || header[1] != 'D' || header[2] != '3')
        return 0;
    const uint8_t* size7 = header + 6;
    if (((size7[0] | size7[1] | size7[2] | size7[3]) & 0x80) != 0)
        return 0;
    // Seven bits count in each size byte, so 0, 0, 2, 1 means 2 * 128 + 1 = 257.
    const uint64_t body =
        (static_cast<uint64_t>(size7[0]) << 21) | (size7[1] << 14) | (size7[2] << 7) | size7[3];
    const uint64_t footer = (header[5] & 0x10) != 0 ? 10 : 0;
    return 10 + body + footer;
}

bool HasMpegFrameRun(const uint8_t* bytes, size_t size, bool complete)
{
    for (size_t at = 0; at < size && at < kSearchLength; ++at)
        if (bytes[at] == 0xFF && IsRunAt(bytes, size, at, complete))
            return true;
    return false;
}
} // namespace detail
} // namespace audiokit
