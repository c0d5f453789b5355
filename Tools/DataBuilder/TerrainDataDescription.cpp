/*
 * Turns the grid fields of a terrain description into a heightmap. Apply reads them into a
 * GridSettings that starts from defaults, collects the mistakes, and returns before changing the
 * terrain if there are any. Heights come from summed noise octaves or from a given list, not both,
 * and are written after the resolution and size. With no grid field at all the defaults still
 * apply and give flat ground.
 */
#include "Tools/DataBuilder/TerrainDataDescription.h"

#include "Runtime/Terrain/PerlinNoise.h"
#include "Runtime/Terrain/TerrainData.h"

#include <cmath>

namespace
{
struct Octave
{
    float cells;
    float amplitude;
    float offset;
};

struct GridSettings
{
    int resolution = 33;
    Vector3f size = Vector3f(32.0F, 1.0F, 32.0F);
    std::vector<Octave> octaves;
    std::vector<double> heights;
    int heightsLine = 0;
};

// A count of 0 accepts any number of values. The vector is cleared first, so a repeated heights
// field replaces the earlier list instead of extending it.
bool Numbers(const FieldAssignment& field, size_t count, std::vector<double>* numbers,
             TerrainDataDescription::Errors* errors)
{
    numbers->clear();
    if (field.value.CollectNumbers(numbers) && (count == 0 || numbers->size() == count))
        return true;
    errors->emplace_back(
        field.line, field.path + " takes " +
                        (count == 0 ? std::string("numbers") : std::to_string(count) + " numbers") +
                        ", not " + field.value.Describe());
    return false;
}

bool ReadField(const FieldAssignment& field, GridSettings* grid,
               TerrainDataDescription::Errors* errors)
{
    std::vector<double> numbers;
    if (field.path == "resolution")
    {
        if (!Numbers(field, 1, &numbers, errors))
            return false;
        if (numbers[0] != std::floor(numbers[0]) || numbers[0] < 33 || numbers[0] > 4097)
        {
            errors->emplace_back(field.line, "resolution must be a whole number from 33 to "
                                             "4097, not " +
                                                 field.value.Describe());
            return false;
        }
        grid->resolution = static_cast<int>(numbers[0]);
        return true;
    }
    if (field.path == "size")
    {
        if (!Numbers(field, 3, &numbers, errors))
            return false;
        if (!(numbers[0] > 0) || numbers[1] < 0 || !(numbers[2] > 0))
        {
            errors->emplace_back(field.line, "size needs a positive width and length and a "
                                             "height range of at least 0, not " +
                                                 field.value.Describe());
            return false;
        }
        grid->size = Vector3f(float(numbers[0]), float(numbers[1]), float(numbers[2]));
        return true;
    }
    if (field.path == "octave")
    {
        if (!Numbers(field, 3, &numbers, errors))
            return false;
        grid->octaves.push_back({float(numbers[0]), float(numbers[1]), float(numbers[2])});
        return true;
    }
    // What remains is heights; a name added to IsGridField needs its own branch above, or it would
    // be read as a height list.
    if (!Numbers(field, 0, &grid->heights, errors))
        return false;
    grid->heightsLine = field.line;
    return true;
}

std::vector<float> NoiseHeights(const GridSettings& grid, int side)
{
    std::vector<float> heights(size_t(side) * side, 0.0F);
    // Dividing by side - 1 puts the first sample at 0 and the last at exactly 1. With side 129,
    // cells 3 and offset 0.37, x = 64 samples the noise at 64 / 128 * 3 + 0.37 = 1.87.
    const float last = float(side - 1);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            float height = 0.0F;
            for (const Octave& octave : grid.octaves)
                height += octave.amplitude * PerlinNoise::NoiseNormalized(
                                                 float(x) / last * octave.cells + octave.offset,
                                                 float(y) / last * octave.cells + octave.offset);
            heights[size_t(y) * side + x] = height;
        }
    return heights;
}
} // namespace

bool TerrainDataDescription::IsGridField(const std::string& path)
{
    return path == "resolution" || path == "size" || path == "octave" || path == "heights";
}

bool TerrainDataDescription::Apply(const std::vector<FieldAssignment>& fields, TerrainData& terrain,
                                   Errors* errors)
{
    GridSettings grid;
    bool valid = true;
    int firstOctaveLine = 0;
    for (const FieldAssignment& field : fields)
    {
        if (!IsGridField(field.path))
            continue;
        // ReadField comes before valid in the expression so that it still runs after a failure and
        // later mistakes are reported too.
        valid = ReadField(field, &grid, errors) && valid;
        if (field.path == "octave" && firstOctaveLine == 0)
            firstOctaveLine = field.line;
    }
    Heightmap& heightmap = terrain.GetHeightmap();
    // The heightmap may round the resolution, so the list check, the buffer and SetHeights all use
    // this side, not the number given.
    const int side = heightmap.GetAdjustedSize(grid.resolution);
    if (!grid.heights.empty() && !grid.octaves.empty())
    {
        errors->emplace_back(firstOctaveLine, "a terrain takes octaves or heights, not both");
        valid = false;
    }
    // The copy below writes one sample per listed value into a buffer of side x side, so a longer
    // list would run past its end. A side of 33 needs 1089 values.
    if (!grid.heights.empty() && grid.heights.size() != size_t(side) * side)
    {
        errors->emplace_back(grid.heightsLine, "heights holds " +
                                                   std::to_string(grid.heights.size()) +
                                                   " values for " + std::to_string(side) + " x " +
                                                   std::to_string(side) + " samples");
        valid = false;
    }
    if (!valid)
        return false;
    // Without octaves this is all zeros, which a heights list then overwrites completely.
    std::vector<float> heights = NoiseHeights(grid, side);
    for (size_t i = 0; i < grid.heights.size(); ++i)
        heights[i] = float(grid.heights[i]);
    // The resolution goes first because the block written by SetHeights is sized for it.
    heightmap.SetResolution(grid.resolution);
    heightmap.SetSize(grid.size);
    heightmap.SetHeights(0, 0, side, side, heights.data(), false);
    return true;
}
