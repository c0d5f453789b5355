#pragma once

#include <cstdint>

// Block copies of compressed images into larger ones, block row by block row: blocks of 4x4
// texels of 8 bytes (DXT1, ETC1, ATC RGB) or 16 bytes (the other 4x4 formats); the console block
// formats use their own block sizes. A partial block at an edge counts as a whole one.

// Each source block row goes to the start of the matching destination block row; with
// `fillRest`, the rest of each destination row and the rows past the source's are zeroed.
void BlitCopyCompressedImage(int format, const uint8_t* source, int sourceWidth, int sourceHeight,
                             uint8_t* destination, int destinationWidth, int destinationHeight,
                             bool fillRest);
// Each DXT1 block becomes a DXT5 block: an opaque alpha block (eight 0xFF bytes) before the
// DXT1 colour block.
void BlitCopyCompressedDXT1ToDXT5(const uint8_t* source, int sourceWidth, int sourceHeight,
                                  uint8_t* destination, int destinationWidth,
                                  int destinationHeight);
