#pragma once

#include "Tools/DataBuilder/DataDescription.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TerrainData;
class Texture2D;

// The detail layers of a terrain data asset as a description gives them, after its grid:
//
//     detailResolution = 128 16           cells per side and cells per patch side
//     detail = @"Blade" 2                 a layer: a quad of the texture and its render mode
//                                         (0 billboard, 1 vertex-lit mesh, 2 grass mesh)
//     detailSize = 0.3 0.6 0.4 0.8        the layer's width from, to and height from, to
//     detailColors = 0.3 0.7 0.2 0.4 0.6 0.2     its healthy and dry colours (r g b)
//     detailNoise = 0.2                   its noise spread
//     detailCounts = 0 median 4 6         its counts: up to 4 objects a cell where the normalized
//                                         height is from 0 to the median (a height 0..1 or
//                                         "median"), thinned by noise of 6 cells across the
//                                         terrain: trunc(4 x PerlinNoise::NoiseNormalized) + 1
//                                         where the noise is above 0.3, else none
//
// The size, colour, noise and count lines describe the layer above them. The layers go through
// the detail database's SetDetailResolution, SetDetailPrototypes and SetLayer. The waving values
// are stored fields of the database, set by their names.
class TerrainDetailDescription
{
public:
    typedef std::vector<std::pair<int, std::string>> Errors;
    // The texture a layer's reference names; null, with *error, when there is none.
    typedef std::function<const Texture2D*(const std::string& name, std::string* error)>
        TextureResolver;

    static bool IsDetailField(const std::string& path);
    // Sets the layers and their counts; false, with the mistakes appended, when the fields do
    // not describe them (nothing is set then).
    static bool Apply(const std::vector<FieldAssignment>& fields, TerrainData& terrain,
                      const TextureResolver& resolveTexture, Errors* errors);
    // The count of the rule at a cell of normalized height h and terrain place (u, v).
    static int CountAt(float h, float u, float v, float low, float high, int count,
                       float noiseCells);
};
