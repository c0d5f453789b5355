#pragma once

#include "Runtime/Math/ColorRGBA32.h"
#include "Tools/DataBuilder/DataDescription.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TerrainData;
class Texture2D;

// The texture layers of a terrain data asset as a description gives them, after its grid:
//
//     splat = @"Grass" 15 15 0 0      a layer: texture, tile size x z, tile offset x z (one line
//                                     per layer, in layer order)
//     alphamapResolution = 128        weights per side (16 to 2048)
//     baseMapResolution = 128         base-map texels per side (16 to 2048)
//     bands = 0.3 median              weights from the normalized height: layer k + 1 takes over
//                                     from layer k at the k-th threshold (a height 0..1, or
//                                     "median", the median of the height samples), in rising
//                                     order, one threshold fewer than layers
//     blend = 0.05                    the height range over which two bands cross fade (0: a
//                                     hard edge)
//     alphamap = "Weights.png"        or the weights of layers 0..3 from the channels r g b a of
//                                     an image beside the description, stretched over the terrain
//
// The layers go through the splat database's SetSplatPrototypes, the resolutions through its
// setters and the weights through SetAlphamaps, so the database makes the alpha maps itself.
class TerrainSplatDescription
{
public:
    typedef std::vector<std::pair<int, std::string>> Errors;
    // The texture a layer's reference names; null, with *error, when there is none.
    typedef std::function<const Texture2D*(const std::string& name, std::string* error)>
        TextureResolver;
    // The pixels of an image file, rows from the bottom; false, with *error, when it cannot be
    // read.
    typedef std::function<bool(const std::string& file, std::vector<ColorRGBA32>* pixels,
                               int* width, int* height, std::string* error)>
        ImageReader;

    static bool IsSplatField(const std::string& path);
    // Sets the layers and their weights; false, with the mistakes appended, when the fields do
    // not describe them (nothing is set then).
    static bool Apply(const std::vector<FieldAssignment>& fields, TerrainData& terrain,
                      const TextureResolver& resolveTexture, const ImageReader& readImage,
                      Errors* errors);
    // The median of the height samples, normalized.
    static float MedianHeight(const TerrainData& terrain);
    // The weights of the bands rule at alpha-map pixel (i, j) of a resolution side, in the
    // database's block layout: layer k of the pixel at (j side + i) layers + k.
    static std::vector<float> BandWeights(const TerrainData& terrain, int side,
                                          const std::vector<float>& thresholds, float blend,
                                          int layers);
};
