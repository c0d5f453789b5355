#pragma once

#include <cstdint>

// Software decoder of PowerVR texture compression (the 2 and 4 bits-per-pixel formats). The data
// is a grid of 64-bit blocks (a modulation word, then a colour word) in twiddled order, at least
// 2 x 2 blocks whatever the size, so `source` must hold CalculateImageSize bytes of the level.
// Every texel blends the colours of the four blocks around it and modulates between them.
//
// Writes width x height RGBA32 pixels (alpha always decoded), row after row with rows of
// destinationWidth pixels; pixels outside destinationWidth x destinationHeight are not written.
// The block order is only defined over power-of-two grids: other sizes give false and write
// nothing (their data would be read out of order and past its end).
bool DecompressPVRTC(bool twoBitsPerPixel, int width, int height, const uint32_t* source,
                     int destinationWidth, int destinationHeight, uint32_t* destination);
