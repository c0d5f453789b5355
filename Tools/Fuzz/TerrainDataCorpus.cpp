/*
 * Makes engine objects in memory, stores them in serialized files and destroys them again. The
 * object model is initialised first, since the builders produce their objects through it. Hills,
 * ramp and forest get their heights from TerrainDataDescription, fed with fields made here in
 * code. A failed write makes the exit code 1, but the remaining seeds are still tried.
 */
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Wind.h"
#include "Tools/DataBuilder/TerrainDataDescription.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdio>
#include <string>
#include <vector>

// Writes the seed corpus of the terrain data fuzzer into the folder given as the argument: the
// data builder's terrain data (the demo's hills, a 33 grid from a list of heights), a 65 grid
// with trees of two kinds, an empty asset as code makes one, and a spherical wind zone beside the
// 65 grid.

namespace
{
// Wraps even a single word in a list, so one resolution and a thousand heights reach Apply in the
// same form.
FieldAssignment Field(const std::string& path, const std::vector<std::string>& words)
{
    std::vector<FieldValue> items;
    for (const std::string& word : words)
        items.push_back(FieldValue::Word(word));
    return {path, FieldValue::List(items), 1};
}

TerrainData* NewTerrain(const char* name)
{
    TerrainData* terrain = static_cast<TerrainData*>(
        Object::Produce(ClassID(TerrainData), 0, kMemBaseObject, kCreateOnMainThread));
    terrain->SetName(name);
    return terrain;
}

// Takes ownership: the terrain is destroyed even when the write fails, so the caller's pointer is
// dead afterwards. Its name, which becomes the file name, is read before that.
bool WriteSeed(const std::string& folder, TerrainData& terrain)
{
    SerializedFileWriter writer;
    writer.AddObject(1, ClassID(TerrainData), terrain);
    const bool written = writer.WriteToFile(folder + "/" + terrain.GetName());
    DestroySingleObject(&terrain);
    return written;
}

TerrainData* DemoHills()
{
    TerrainData* terrain = NewTerrain("hills");
    TerrainDataDescription::Errors errors;
    TerrainDataDescription::Apply(
        {Field("resolution", {"129"}), Field("size", {"200", "30", "200"}),
         Field("octave", {"2.5", "0.6", "0.37"}), Field("octave", {"6", "0.3", "1.71"}),
         Field("octave", {"15", "0.1", "4.13"})},
        *terrain, &errors);
    return terrain;
}

TerrainData* ListedRamp()
{
    TerrainData* terrain = NewTerrain("ramp");
    std::vector<std::string> heights;
    // Each row of 33 climbs from 0 to 1: column 16 gives 16 / 32.0 = 0.5. An integer divisor would
    // leave only 0 and 1.
    for (int i = 0; i < 33 * 33; ++i)
        heights.push_back(std::to_string((i % 33) / 32.0));
    TerrainDataDescription::Errors errors;
    TerrainDataDescription::Apply({Field("heights", heights)}, *terrain, &errors);
    return terrain;
}

TerrainData* Forest()
{
    TerrainData* terrain = NewTerrain("forest");
    TerrainDataDescription::Errors errors;
    TerrainDataDescription::Apply({Field("resolution", {"65"}), Field("size", {"64", "10", "64"}),
                                   Field("octave", {"4", "1", "0.5"})},
                                  *terrain, &errors);
    TreeDatabase& trees = terrain->GetTreeDatabase();
    trees.GetTreePrototypes().resize(2);
    // The trees stand at x 0, 0.2 and 0.4 with kinds 0, 1 and 0, so each index stays below the two
    // prototypes made above.
    for (int i = 0; i < 3; ++i)
    {
        TreeInstance tree;
        tree.position = Vector3f(0.2F * float(i), 0.5F, 0.7F);
        tree.index = i % 2;
        trees.GetInstances().push_back(tree);
    }
    return terrain;
}

bool WriteWindSeed(const std::string& folder)
{
    WindZone* zone = static_cast<WindZone*>(
        Object::Produce(ClassID(WindZone), 0, kMemBaseObject, kCreateOnMainThread));
    zone->Reset();
    zone->SetMode(WindZone::kSpherical);
    zone->SetRadius(12.0F);
    TerrainData* terrain = Forest();
    SerializedFileWriter writer;
    writer.AddObject(1, ClassID(TerrainData), *terrain);
    writer.AddObject(2, ClassID(WindZone), *zone);
    // The terrain inside is still named forest, so a file name of its own keeps this seed from
    // replacing that one.
    const bool written = writer.WriteToFile(folder + "/windy forest");
    DestroySingleObject(terrain);
    DestroySingleObject(zone);
    return written;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: TerrainDataCorpus FOLDER\n");
        return 2;
    }
    InitializeObjectModelClasses();
    InitializeObjectModelHandlers();
    bool written = true;
    // The list makes all four terrains before the first is written. WriteSeed stands left of && so
    // that one failure cannot skip the later ones and leave them undestroyed.
    for (TerrainData* terrain : {DemoHills(), ListedRamp(), Forest(), NewTerrain("empty")})
        written = WriteSeed(argv[1], *terrain) && written;
    written = WriteWindSeed(argv[1]) && written;
    return written ? 0 : 1;
}
