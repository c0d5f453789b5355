#pragma once

#include <cstddef>
#include <cstdint>

namespace audiokit
{
namespace detail
{
// The byte length of the MPEG audio frame whose header the four bytes are, and its layout
// (version, layer and rate bits); 0 when they are no valid header (free-format frames included).
uint32_t MpegFrameLength(const uint8_t* header, uint32_t* layout);

// The length of the ID3v2 tag whose 10-byte header this is; 0 when it is none.
uint64_t ID3v2TagLength(const uint8_t* header);

// Whether the bytes (what follows a file's ID3v2 tags, to its end when complete) start with MPEG
// audio: within the first few kilobytes, three frames of one layout follow each other
// exactly, or fewer that end exactly where the file (or its ID3v1 tag) ends. A frame sync alone
// is not taken: a damaged clip must be refused, not played as noise.
bool HasMpegFrameRun(const uint8_t* bytes, size_t size, bool complete);

// The bytes HasMpegFrameRun needs to see of a file.
const size_t kMpegSyncWindow = 16384;
} // namespace detail
} // namespace audiokit
