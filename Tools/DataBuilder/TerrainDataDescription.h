#pragma once

#include "Tools/DataBuilder/DataDescription.h"

#include <string>
#include <utility>
#include <vector>

class TerrainData;

// The height grid of a terrain data asset as a description gives it:
//
//     asset TerrainData "Hills"
//         resolution = 129         samples per side, as the heightmap rounds it (33 to 4097)
//         size = 200 30 200        world width, height range and length
//         octave = 3 0.6 0.37      noise: cells across the terrain, amplitude, offset; each
//                                  octave adds amplitude x PerlinNoise::NoiseNormalized at
//                                  (u cells + offset, v cells + offset), u and v 0..1
//         heights = [0, 0.5, ...]  or every normalized height, x fastest (resolution² values)
//
// The grid goes through the heightmap's own SetResolution, SetSize and SetHeights (without
// delay, so the patch errors and height ranges are computed). Every other field is a stored
// field of the asset, set afterwards by its name. Heights are clamped to 0..1 when quantized.
class TerrainDataDescription
{
public:
    typedef std::vector<std::pair<int, std::string>> Errors;

    static bool IsGridField(const std::string& path);
    // Builds the grid; false, with the mistakes appended, when the fields do not describe one.
    static bool Apply(const std::vector<FieldAssignment>& fields, TerrainData& terrain,
                      Errors* errors);
};
