#pragma once

#include "External/Walkmesh/NavMeshFormat.h"
#include "External/Walkmesh/NavStatus.h"

// The one check of the navigation library's stored data, run before any pointer into a blob is
// kept: blobs arrive with downloaded maps and may lie about every count and index. A refusal
// answers failure with the detail bit that fits (kStatusInvalidParam where none does) and writes
// a one-line reason naming the field and its value; success means the blob may be used in place.

// The reference bits for the parameters' maximum tiles and polygons; false when fewer than 10
// bits would remain for the salt.
bool wmCalcRefBits(const wmNavMeshParams& params, unsigned int* saltBits, unsigned int* tileBits,
                   unsigned int* polyBits);

// The parameters and tile capacity of init.
NavStatus wmCheckNavMeshParams(const wmNavMeshParams& params, int maxTiles, char* reason,
                               int reasonSize);

// A set blob's header, parameters and entries (sizes, references, slots); each entry's tile blob
// is checked by wmCheckTileData when it is added.
NavStatus wmCheckNavMeshSet(const unsigned char* data, int dataSize, char* reason, int reasonSize);

// A tile blob for a mesh whose references have polyBits polygon bits.
NavStatus wmCheckTileData(const unsigned char* data, int dataSize, unsigned int polyBits,
                          char* reason, int reasonSize);
