/*
 * Turns the splat lines of a description into a terrain's texture layers and alpha-map weights.
 * Apply gathers the lines into a SplatSettings through ReadField, checks them against one another
 * and reads the image, and only then changes the splat database, so a mistake leaves the terrain
 * as it was. The weights come from height bands (BandWeights) or from an image's channels
 * (ImageWeights), both as one flat array with the layers of a pixel side by side. The heightmap
 * has to be filled before Apply runs, since the bands and the median are read from it.
 */
#include "Tools/DataBuilder/TerrainSplatDescription.h"

#include "Tools/DataBuilder/DescriptionErrors.h"

#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <cmath>

namespace
{
// What the lines gave, held until all of them are checked. Zero or empty stands for a line that
// was not given: a resolution of 0 leaves the database's own, and a bandsLine of 0 means there are
// no bands.
struct SplatSettings
{
    std::vector<SplatPrototype> layers;
    int alphamapResolution = 0;
    int baseMapResolution = 0;
    std::vector<float> thresholds;
    // Thresholds still to be replaced by the median height.
    std::vector<size_t> medianThresholds;
    int bandsLine = 0;
    float blend = 0.0F;
    std::string image;
    int imageLine = 0;
};

typedef TerrainSplatDescription::Errors Errors;

// Gathers the four items after the texture into numbers, in order: @"Grass" 15 15 0 0 gives {15,
// 15, 0, 0}, tile size first and offset second. The layer is added once every check has passed,
// and its place in the list is its layer number.
bool ReadLayer(const FieldAssignment& field,
               const TerrainSplatDescription::TextureResolver& resolve, SplatSettings* settings,
               Errors* errors)
{
    const std::vector<FieldValue>& items = field.value.items;
    std::vector<double> numbers;
    bool numeric = field.value.kind == FieldValue::kList && items.size() == 5;
    for (size_t i = 1; numeric && i < items.size(); ++i)
        numeric = items[i].CollectNumbers(&numbers);
    // numeric has to be tested first: it is false unless the value is a list of five, so items[0]
    // is not reached on an empty list.
    if (!numeric || items[0].kind != FieldValue::kReference)
        return FailField(
            field,
            "splat takes a texture, a tile size and a tile offset (@\"name\" x z x z), "
            "not " +
                field.value.Describe(),
            errors);
    // The negated comparisons turn away NaN as well as zero and negative sizes.
    if (!(numbers[0] > 0) || !(numbers[1] > 0))
        return FailField(field, "a splat's tile size is positive, not " + field.value.Describe(),
                         errors);
    std::string error;
    const Texture2D* texture = resolve(items[0].text, &error);
    if (texture == nullptr)
        return FailField(field, error, errors);
    SplatPrototype layer;
    layer.texture = texture;
    layer.tileSize = Vector2f(float(numbers[0]), float(numbers[1]));
    layer.tileOffset = Vector2f(float(numbers[2]), float(numbers[3]));
    settings->layers.push_back(layer);
    return true;
}

// Leaves *resolution alone on failure. The range is checked before the cast to int, and the
// comparison with the floor turns away fractions such as 128.5.
bool ReadResolution(const FieldAssignment& field, int* resolution, Errors* errors)
{
    std::vector<double> numbers;
    if (!field.value.CollectNumbers(&numbers) || numbers.size() != 1 ||
        numbers[0] != std::floor(numbers[0]) ||
        numbers[0] < int(SplatDatabase::kMinimumResolution) ||
        numbers[0] > int(SplatDatabase::kMaximumResolution))
        return FailField(
            field, field.path + " is a whole number from 16 to 2048, not " + field.value.Describe(),
            errors);
    *resolution = int(numbers[0]);
    return true;
}

bool ReadBands(const FieldAssignment& field, SplatSettings* settings, Errors* errors)
{
    // A lone threshold, as in "bands = 0.3", is no list, so it is wrapped in one and takes the
    // same path.
    const std::vector<FieldValue> single = {field.value};
    const std::vector<FieldValue>& items =
        field.value.kind == FieldValue::kList ? field.value.items : single;
    // A second bands line replaces the first instead of adding to it.
    settings->thresholds.clear();
    settings->medianThresholds.clear();
    settings->bandsLine = field.line;
    for (const FieldValue& item : items)
    {
        std::vector<double> numbers;
        if (item.kind == FieldValue::kWord && item.text == "median")
            settings->medianThresholds.push_back(settings->thresholds.size());
        else if (!item.CollectNumbers(&numbers) || numbers.size() != 1 || numbers[0] < 0 ||
                 numbers[0] > 1)
            return FailField(
                field, "bands are heights from 0 to 1 or median, not " + item.Describe(), errors);
        // A median leaves numbers empty and stores 0 to hold its place until Apply fills it in:
        // "0.3 median" gives thresholds {0.3, 0} and medianThresholds {1}.
        settings->thresholds.push_back(numbers.empty() ? 0.0F : float(numbers[0]));
    }
    return true;
}

bool ReadField(const FieldAssignment& field,
               const TerrainSplatDescription::TextureResolver& resolve, SplatSettings* settings,
               Errors* errors)
{
    if (field.path == "splat")
        return ReadLayer(field, resolve, settings, errors);
    if (field.path == "alphamapResolution")
        return ReadResolution(field, &settings->alphamapResolution, errors);
    if (field.path == "baseMapResolution")
        return ReadResolution(field, &settings->baseMapResolution, errors);
    if (field.path == "bands")
        return ReadBands(field, settings, errors);
    if (field.path == "blend")
    {
        std::vector<double> numbers;
        if (!field.value.CollectNumbers(&numbers) || numbers.size() != 1 || numbers[0] < 0 ||
            numbers[0] > 1)
            return FailField(field,
                             "blend is a height range from 0 to 1, not " + field.value.Describe(),
                             errors);
        settings->blend = float(numbers[0]);
        return true;
    }
    // What is left is the alphamap, because Apply passes on only the names IsSplatField accepts. A
    // name added there needs its own branch above, or it would be read as an image name.
    if (field.value.kind != FieldValue::kString)
        return FailField(field, "the alphamap is the name of a PNG file in quotes", errors);
    settings->image = field.value.text;
    settings->imageLine = field.line;
    return true;
}

// How far the layer above a threshold has taken over at height h.
float TakeOver(float h, float threshold, float blend)
{
    if (blend <= 0.0F)
        return h >= threshold ? 1.0F : 0.0F;
    // The fade is centred on the threshold: with threshold 0.3 and blend 0.05 it runs from 0.275
    // to 0.325, and a height of 0.31 gives 0.01 / 0.05 + 0.5 = 0.7.
    return std::clamp((h - threshold) / blend + 0.5F, 0.0F, 1.0F);
}

// Weights taken from the nearest lower image pixel, without filtering. The image may have another
// size than the alpha map: with a width of 64 and a side of 128, column 3 reads image column 3 *
// 64 / 128 = 1.
std::vector<float> ImageWeights(const std::vector<ColorRGBA32>& pixels, int width, int height,
                                int side, int layers)
{
    std::vector<float> weights(size_t(side) * side * layers, 0.0F);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
        {
            const ColorRGBA32& pixel =
                pixels[size_t(j * height / side) * width + size_t(i * width / side)];
            const uint8_t channels[4] = {pixel.r, pixel.g, pixel.b, pixel.a};
            // An image has four channels, so layers from the fifth on keep the weight 0.
            for (int k = 0; k < std::min(layers, 4); ++k)
                weights[(size_t(j) * side + i) * layers + k] = ByteToNormalized(channels[k]);
        }
    return weights;
}

// Checks what no single line can show. It runs after all lines are read, so bands may stand before
// the splat lines they divide.
bool CheckRule(const SplatSettings& settings, Errors* errors)
{
    if (settings.bandsLine != 0 && !settings.image.empty())
    {
        errors->emplace_back(settings.imageLine, "a terrain takes bands or an alphamap, not both");
        return false;
    }
    // Each threshold parts two neighbouring layers, so three layers need two. Bands without any
    // layer fail here too.
    if (settings.bandsLine != 0 && settings.thresholds.size() + 1 != settings.layers.size())
    {
        errors->emplace_back(settings.bandsLine,
                             "bands holds " + std::to_string(settings.thresholds.size()) +
                                 " thresholds for " + std::to_string(settings.layers.size()) +
                                 " splat layers");
        return false;
    }
    return true;
}
} // namespace

float TerrainSplatDescription::MedianHeight(const TerrainData& terrain)
{
    const Heightmap& heightmap = terrain.GetHeightmap();
    // A copy, because nth_element reorders what it works on.
    std::vector<int16_t> samples(heightmap.GetRawHeights().begin(),
                                 heightmap.GetRawHeights().end());
    if (samples.empty())
        return 0.0F;
    // Only the middle element has to land in its place, so no full sort is needed. With an even
    // count it is the upper of the two middle samples: 30 for {10, 20, 30, 40}.
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return float(samples[samples.size() / 2]) / float(Heightmap::kMaximumSample);
}

bool TerrainSplatDescription::IsSplatField(const std::string& path)
{
    return path == "splat" || path == "alphamapResolution" || path == "baseMapResolution" ||
           path == "bands" || path == "blend" || path == "alphamap";
}

// Each layer gets what has taken over from the layer beneath it, less what the next layer has
// taken. With thresholds {0.3, 0.6}, blend 0.05 and height 0.31, the takeovers are 0.7 and 0, so
// the weights are 0.3, 0.7 and 0. For rising thresholds the differences add up to 1.
std::vector<float> TerrainSplatDescription::BandWeights(const TerrainData& terrain, int side,
                                                        const std::vector<float>& thresholds,
                                                        float blend, int layers)
{
    const Heightmap& heightmap = terrain.GetHeightmap();
    const float range = heightmap.GetSize().y;
    std::vector<float> weights(size_t(side) * side * layers, 0.0F);
    // Dividing by side - 1 puts the first and last pixels right on the terrain's edges; the lower
    // bound of 1 avoids a division by zero when side is 1.
    const float last = float(std::max(side - 1, 1));
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
        {
            const float world = heightmap.GetInterpolatedHeight(float(i) / last, float(j) / last);
            // A terrain with no height range counts as height 0 throughout.
            const float h = range > 0.0F ? world / range : 0.0F;
            float below = 1.0F;
            for (int k = 0; k < layers; ++k)
            {
                // The top layer has no threshold above it, so nothing is taken from it.
                const float above =
                    size_t(k) < thresholds.size() ? TakeOver(h, thresholds[k], blend) : 0.0F;
                weights[(size_t(j) * side + i) * layers + k] = std::max(below - above, 0.0F);
                below = above;
            }
        }
    return weights;
}

bool TerrainSplatDescription::Apply(const std::vector<FieldAssignment>& fields,
                                    TerrainData& terrain, const TextureResolver& resolveTexture,
                                    const ImageReader& readImage, Errors* errors)
{
    SplatSettings settings;
    bool valid = true;
    // ReadField stands before "&& valid" so that it still runs after a failure and one pass
    // reports the mistakes of every line.
    for (const FieldAssignment& field : fields)
        if (IsSplatField(field.path))
            valid = ReadField(field, resolveTexture, &settings, errors) && valid;
    if (!valid || !CheckRule(settings, errors))
        return false;
    std::vector<ColorRGBA32> pixels;
    int imageWidth = 0;
    int imageHeight = 0;
    std::string error;
    if (!settings.image.empty() &&
        !readImage(settings.image, &pixels, &imageWidth, &imageHeight, &error))
    {
        errors->emplace_back(settings.imageLine, error);
        return false;
    }
    const float median = MedianHeight(terrain);
    // Done after CheckRule, which needs only the number of thresholds, and before BandWeights,
    // which needs their values.
    for (size_t index : settings.medianThresholds)
        settings.thresholds[index] = median;

    SplatDatabase& database = terrain.GetSplatDatabase();
    if (settings.alphamapResolution != 0)
        database.SetAlphamapResolution(settings.alphamapResolution);
    if (settings.baseMapResolution != 0)
        database.SetBaseMapResolution(settings.baseMapResolution);
    if (settings.layers.empty())
        return true;
    database.SetSplatPrototypes(settings.layers);
    // Read back from the database after the setter above, so it also holds when no resolution was
    // given. The weight arrays must be built for this very side.
    const int side = database.GetAlphamapResolution();
    const int layers = int(settings.layers.size());
    if (settings.bandsLine != 0)
        database.SetAlphamaps(
            0, 0, side, side,
            BandWeights(terrain, side, settings.thresholds, settings.blend, layers).data());
    else if (!pixels.empty())
        database.SetAlphamaps(0, 0, side, side,
                              ImageWeights(pixels, imageWidth, imageHeight, side, layers).data());
    // Comes after the layers and weights are in place, so that the base map is made from the new
    // ones.
    database.RecalculateBasemap(true);
    return true;
}
