#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// LZMA in the SDK's classic layout, for tools: 5 property bytes (lc/lp/pb and the 32-bit
// little-endian dictionary size), the decoded size as 8 little-endian bytes, then the coded data
// without an end mark. Levels are the encoder's 0 to 9; the dictionary is no larger than the
// data needs.
const size_t kLzmaClassicHeaderSize = 13;

std::vector<uint8_t> EncodeLzmaClassic(const std::vector<uint8_t>& data, int level);
// How many bytes of an encoded stream, its header included, the decoder reads to produce the
// first decodedCount bytes; 0 when the stream does not decode that far.
size_t LzmaClassicBytesNeeded(const std::vector<uint8_t>& encoded, size_t decodedCount);
// The whole decoded data; empty when the stream does not decode.
std::vector<uint8_t> DecodeLzmaClassic(const std::vector<uint8_t>& encoded);
