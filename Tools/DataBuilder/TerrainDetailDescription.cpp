/*
 * Reads the detail fields of a terrain description and fills the terrain's detail layers from
 * them. The lines depend on their order: a detail line opens a layer, and the size, colour, noise
 * and count lines after it change the layer opened last. Apply collects everything in a
 * DetailSettings first and touches the detail database only if no line failed. It then sets the
 * grid, the prototypes and the counts per cell, in that order. Counts depend on the terrain's
 * heights, so the heightmap must be final before Apply runs.
 */
#include "Tools/DataBuilder/TerrainDetailDescription.h"

#include "Tools/DataBuilder/DescriptionErrors.h"

#include "Runtime/Terrain/PerlinNoise.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tools/DataBuilder/TerrainSplatDescription.h"

#include <algorithm>
#include <cmath>

namespace
{
typedef TerrainDetailDescription::Errors Errors;

// Thinner noise than this leaves a cell bare.
const float kBareNoise = 0.3F;

// Where and how densely one layer grows. low and high are fractions of the height range; a median
// flag makes RuleCounts use the terrain's median in place of the number. While given is false,
// Apply writes no counts for the layer.
struct CountRule
{
    float low = 0.0F;
    float high = 1.0F;
    bool lowMedian = false;
    bool highMedian = false;
    int count = 0;
    float noiseCells = 1.0F;
    bool given = false;
};

// layers[k] and rules[k] describe the same layer, so both vectors must grow together. A perPatch
// of 0 means that no detailResolution was read, as an accepted one is at least 8.
struct DetailSettings
{
    int resolution = 0;
    int perPatch = 0;
    std::vector<DetailPrototype> layers;
    std::vector<CountRule> rules;
};

// Reports nothing itself, so that each caller can word its own error. The values may be indexed
// only after it returns true.
bool Numbers(const FieldAssignment& field, size_t count, std::vector<double>* numbers)
{
    numbers->clear();
    return field.value.CollectNumbers(numbers) && numbers->size() == count;
}

bool ReadLayer(const FieldAssignment& field,
               const TerrainDetailDescription::TextureResolver& resolve, DetailSettings* settings,
               Errors* errors)
{
    const std::vector<FieldValue>& items = field.value.items;
    std::vector<double> mode;
    if (field.value.kind != FieldValue::kList || items.size() != 2 ||
        items[0].kind != FieldValue::kReference || !items[1].CollectNumbers(&mode) ||
        (mode[0] != 0 && mode[0] != 1 && mode[0] != 2))
        return FailField(field,
                         "detail takes a texture and a render mode 0, 1 or 2, not " +
                             field.value.Describe(),
                         errors);
    std::string error;
    const Texture2D* texture = resolve(items[0].text, &error);
    if (texture == nullptr)
        return FailField(field, error, errors);
    DetailPrototype layer;
    layer.prototypeTexture = texture;
    layer.renderMode = int(mode[0]);
    // The rule is added even if no detailCounts follows, which keeps the indexes of the two
    // vectors equal.
    settings->layers.push_back(layer);
    settings->rules.emplace_back();
    return true;
}

// A height from 0 to 1, or the median.
bool ReadHeight(const FieldValue& item, float* height, bool* median)
{
    std::vector<double> numbers;
    *median = item.kind == FieldValue::kWord && item.text == "median";
    // The height keeps its old value here, since the median is known only once Apply has the
    // terrain.
    if (*median)
        return true;
    if (!item.CollectNumbers(&numbers) || numbers.size() != 1 || numbers[0] < 0 || numbers[0] > 1)
        return false;
    *height = float(numbers[0]);
    return true;
}

bool ReadCounts(const FieldAssignment& field, CountRule* rule, Errors* errors)
{
    const std::vector<FieldValue>& items = field.value.items;
    std::vector<double> numbers;
    // The last two items are collected into the same vector, so the count is numbers[0] and the
    // noise's cells numbers[1]. The list's size is tested first because the later terms index into
    // it.
    const bool valid = field.value.kind == FieldValue::kList && items.size() == 4 &&
                       ReadHeight(items[0], &rule->low, &rule->lowMedian) &&
                       ReadHeight(items[1], &rule->high, &rule->highMedian) &&
                       items[2].CollectNumbers(&numbers) && items[3].CollectNumbers(&numbers) &&
                       numbers[0] == std::floor(numbers[0]) && numbers[0] >= 0 &&
                       numbers[0] <= 255 && numbers[1] > 0;
    if (!valid)
        return FailField(field,
                         "detailCounts takes two heights (0 to 1 or median), a count from 0 to 255 "
                         "and the noise's cells, not " +
                             field.value.Describe(),
                         errors);
    rule->count = int(numbers[0]);
    rule->noiseCells = float(numbers[1]);
    // A count of 0 still marks the rule as given, so Apply writes zeros to the layer instead of
    // skipping it.
    rule->given = true;
    return true;
}

bool ReadLayerField(const FieldAssignment& field, DetailSettings* settings, Errors* errors)
{
    if (settings->layers.empty())
        return FailField(field, field.path + " follows a detail line", errors);
    DetailPrototype& layer = settings->layers.back();
    std::vector<double> n;
    if (field.path == "detailSize")
    {
        // Equal bounds are accepted: 1 1 0.5 2 fixes the width at 1 and lets the height vary from
        // 0.5 to 2.
        if (!Numbers(field, 4, &n) || n[0] < 0 || n[1] < n[0] || n[2] < 0 || n[3] < n[2])
            return FailField(field,
                             "detailSize takes widths and heights from and to, not " +
                                 field.value.Describe(),
                             errors);
        layer.minWidth = float(n[0]);
        layer.maxWidth = float(n[1]);
        layer.minHeight = float(n[2]);
        layer.maxHeight = float(n[3]);
        return true;
    }
    if (field.path == "detailColors")
    {
        if (!Numbers(field, 6, &n) ||
            std::any_of(n.begin(), n.end(), [](double c) { return c < 0 || c > 1; }))
            return FailField(field,
                             "detailColors takes a healthy and a dry colour (r g b, 0 to 1), not " +
                                 field.value.Describe(),
                             errors);
        layer.healthyColor = ColorRGBAf(float(n[0]), float(n[1]), float(n[2]), 1.0F);
        layer.dryColor = ColorRGBAf(float(n[3]), float(n[4]), float(n[5]), 1.0F);
        return true;
    }
    if (field.path == "detailNoise")
    {
        if (!Numbers(field, 1, &n) || n[0] < 0)
            return FailField(
                field, "detailNoise takes a spread of at least 0, not " + field.value.Describe(),
                errors);
        layer.noiseSpread = float(n[0]);
        return true;
    }
    // What remains is detailCounts; another field name would need its own branch above this.
    return ReadCounts(field, &settings->rules.back(), errors);
}

bool ReadField(const FieldAssignment& field,
               const TerrainDetailDescription::TextureResolver& resolve, DetailSettings* settings,
               Errors* errors)
{
    if (field.path == "detail")
        return ReadLayer(field, resolve, settings, errors);
    // detailResolution belongs to no layer, so it is handled here and may stand before the first
    // detail line.
    if (field.path != "detailResolution")
        return ReadLayerField(field, settings, errors);
    std::vector<double> n;
    if (!Numbers(field, 2, &n) || n[0] != std::floor(n[0]) || n[1] != std::floor(n[1]) ||
        n[0] < 0 || n[0] > 4096 || n[1] < 8 || n[1] > 128)
        return FailField(field,
                         "detailResolution takes cells per side (up to 4096) and per patch (8 to "
                         "128), not " +
                             field.value.Describe(),
                         errors);
    settings->resolution = int(n[0]);
    settings->perPatch = int(n[1]);
    return true;
}

// The counts of every cell of the grid for the rule.
std::vector<int> RuleCounts(const TerrainData& terrain, const CountRule& rule, float median,
                            int cells)
{
    const float low = rule.lowMedian ? median : rule.low;
    const float high = rule.highMedian ? median : rule.high;
    const Heightmap& heightmap = terrain.GetHeightmap();
    const float range = heightmap.GetSize().y;
    std::vector<int> counts(size_t(cells) * cells, 0);
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
        {
            // Heights and noise are sampled at the cell's centre: with 4 cells, u runs 0.125,
            // 0.375, 0.625, 0.875.
            const float u = (float(i) + 0.5F) / float(cells);
            const float v = (float(j) + 0.5F) / float(cells);
            // Dividing by the range gives the fraction that low and high are compared with, 15 of
            // 30 becoming 0.5. A range of 0 counts as height 0, which avoids dividing by zero.
            const float h = range > 0.0F ? heightmap.GetInterpolatedHeight(u, v) / range : 0.0F;
            counts[size_t(j) * cells + i] =
                TerrainDetailDescription::CountAt(h, u, v, low, high, rule.count, rule.noiseCells);
        }
    return counts;
}
} // namespace

bool TerrainDetailDescription::IsDetailField(const std::string& path)
{
    return path == "detailResolution" || path == "detail" || path == "detailSize" ||
           path == "detailColors" || path == "detailNoise" || path == "detailCounts";
}

// Both height limits are inclusive. The noise takes no offset, so layers with the same noiseCells
// thicken and thin out in the same places.
int TerrainDetailDescription::CountAt(float h, float u, float v, float low, float high, int count,
                                      float noiseCells)
{
    if (h < low || h > high)
        return 0;
    const float noise = PerlinNoise::NoiseNormalized(u * noiseCells, v * noiseCells);
    if (noise <= kBareNoise)
        return 0;
    // Adding 1 gives a cell that passes the noise test at least one detail, and min caps the
    // result. With count 10, noise 0.55 gives int(5.5) + 1 = 6, while noise 1 would give 11 and is
    // cut to 10. A count of 0 stays 0.
    return std::min(count, int(float(count) * noise) + 1);
}

bool TerrainDetailDescription::Apply(const std::vector<FieldAssignment>& fields,
                                     TerrainData& terrain, const TextureResolver& resolveTexture,
                                     Errors* errors)
{
    DetailSettings settings;
    bool valid = true;
    for (const FieldAssignment& field : fields)
        if (IsDetailField(field.path))
            valid = ReadField(field, resolveTexture, &settings, errors) && valid;
    if (!valid)
        return false;
    DetailDatabase& details = terrain.GetDetailDatabase();
    // Without a detailResolution line the terrain keeps the detail grid it has.
    if (settings.perPatch != 0)
        details.SetDetailResolution(settings.resolution, settings.perPatch);
    if (settings.layers.empty())
        return true;
    details.SetDetailPrototypes(settings.layers);
    // Read back from the database after the resolution is set, because the settings hold 0 when
    // the description gives none.
    const int cells = details.GetPatchCount() * details.GetPatchSamples();
    const float median = TerrainSplatDescription::MedianHeight(terrain);
    // The rule's index doubles as the layer number, matching the order of the prototypes set
    // above. The vector from RuleCounts lives only until the SetLayer call ends.
    for (size_t k = 0; k < settings.rules.size(); ++k)
        if (settings.rules[k].given && cells > 0)
            details.SetLayer(0, 0, cells, cells, int(k),
                             RuleCounts(terrain, settings.rules[k], median, cells).data());
    return true;
}
