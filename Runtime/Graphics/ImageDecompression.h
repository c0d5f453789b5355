#pragma once

#include <cstdint>

// Software decoders of compressed texture data. Decodes width x height pixels of `format` from
// `source` into `destination` as RGBA32 pixels (destination rows of destinationWidth pixels,
// destinationHeight rows at most); false, writing nothing, for a format without a decoder (only
// the PowerVR formats, 30 to 33, have one) or a PowerVR size that is not a power of two.
bool DecompressNativeTextureFormat(int format, int width, int height, const uint32_t* source,
                                   int destinationWidth, int destinationHeight,
                                   uint32_t* destination);
