/*
 * Wraps the LZMA SDK's encoder and decoder for streams held in vectors. EncodeLzmaClassic codes
 * behind a reserved header and fills that in; both decoding functions go through Decode, which can
 * stop at a prefix. The size in the header matters only to DecodeLzmaClassic, which sizes its
 * output by it.
 */
#include "Tools/StreamContainerWriter/LzmaClassicCoder.h"

#include <lzma/LzmaDec.h>
#include <lzma/LzmaEnc.h>

#include <cstdlib>

namespace
{
void* Allocate(void*, size_t size)
{
    return malloc(size);
}

void Free(void*, void* address)
{
    free(address);
}

ISzAlloc gAllocator = {Allocate, Free};

uint64_t ReadDecodedSize(const std::vector<uint8_t>& encoded)
{
    // Runs from the last byte to the first, as the lowest byte is stored first: bytes 2, 1 and six
    // zeros give 1 * 256 + 2 = 258.
    uint64_t size = 0;
    for (int i = 7; i >= 0; --i)
        size = size << 8 | encoded[LZMA_PROPS_SIZE + static_cast<size_t>(i)];
    return size;
}

// Decodes the first decodedCount bytes into output; the coded bytes read, or 0 on failure.
size_t Decode(const std::vector<uint8_t>& encoded, size_t decodedCount, uint8_t* output)
{
    if (encoded.size() < kLzmaClassicHeaderSize)
        return 0;
    CLzmaDec decoder;
    LzmaDec_Construct(&decoder);
    if (LzmaDec_Allocate(&decoder, encoded.data(), LZMA_PROPS_SIZE, &gAllocator) != SZ_OK)
        return 0;
    LzmaDec_Init(&decoder);
    // Both counts go in as limits and come back as the amounts really produced and consumed.
    SizeT produced = decodedCount;
    SizeT consumed = encoded.size() - kLzmaClassicHeaderSize;
    ELzmaStatus status;
    // LZMA_FINISH_ANY lets decoding stop at the output limit in the middle of the stream, which a
    // prefix needs.
    const SRes result =
        LzmaDec_DecodeToBuf(&decoder, output, &produced, encoded.data() + kLzmaClassicHeaderSize,
                            &consumed, LZMA_FINISH_ANY, &status);
    LzmaDec_Free(&decoder, &gAllocator);
    // Too little output also fails, as with a truncated stream. Success returns at least the
    // header's size, so 0 is unambiguous.
    if (result != SZ_OK || produced != decodedCount)
        return 0;
    return kLzmaClassicHeaderSize + consumed;
}
} // namespace

std::vector<uint8_t> EncodeLzmaClassic(const std::vector<uint8_t>& data, int level)
{
    CLzmaEncProps properties;
    LzmaEncProps_Init(&properties);
    properties.level = level;
    properties.reduceSize = static_cast<UInt32>(data.size());
    properties.numThreads = 1;

    // Leaves room for data that grows when coded: 300 bytes get 13 + 300 + 100 + 1024 = 1437. The
    // final resize cuts this to the coded size.
    std::vector<uint8_t> encoded(kLzmaClassicHeaderSize + data.size() + data.size() / 3 + 1024);
    SizeT codedSize = encoded.size() - kLzmaClassicHeaderSize;
    SizeT propertiesSize = LZMA_PROPS_SIZE;
    const SRes result = LzmaEncode(encoded.data() + kLzmaClassicHeaderSize, &codedSize, data.data(),
                                   data.size(), &properties, encoded.data(), &propertiesSize, 0,
                                   nullptr, &gAllocator, &gAllocator);
    if (result != SZ_OK || propertiesSize != LZMA_PROPS_SIZE)
        return {};
    const uint64_t decodedSize = data.size();
    for (int i = 0; i < 8; ++i)
        encoded[LZMA_PROPS_SIZE + static_cast<size_t>(i)] =
            static_cast<uint8_t>(decodedSize >> (8 * i));
    encoded.resize(kLzmaClassicHeaderSize + codedSize);
    return encoded;
}

size_t LzmaClassicBytesNeeded(const std::vector<uint8_t>& encoded, size_t decodedCount)
{
    // The decoded bytes are thrown away; the decoder merely needs somewhere to put them.
    std::vector<uint8_t> output(decodedCount);
    return Decode(encoded, decodedCount, output.data());
}

std::vector<uint8_t> DecodeLzmaClassic(const std::vector<uint8_t>& encoded)
{
    if (encoded.size() < kLzmaClassicHeaderSize)
        return {};
    std::vector<uint8_t> output(static_cast<size_t>(ReadDecodedSize(encoded)));
    if (Decode(encoded, output.size(), output.data()) == 0)
        return {};
    return output;
}
