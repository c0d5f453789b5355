#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <functional>
#include <string>
#include <vector>

class MaterialPropertyBlock;

// A component that notes the flags of every "OnTerrainChanged" its game object gets and may run
// a hook from inside the message. Registered under a class ID that no class of the player uses.
class TerrainChangeRecorder : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(TerrainChangeRecorder, Vektu::Component)

public:
    TerrainChangeRecorder(MemLabelId label, ObjectCreationMode mode);
    ~TerrainChangeRecorder() override;
    static void InitializeClass();
    static void CleanupClass() {}

    std::vector<int> flags;
    std::function<void(TerrainChangeRecorder&, int flags)> hook;
};

// A terrain data asset made by code, awoken as code makes one.
TerrainData* NewTerrainData(const char* name = "terrain");
// An active game object with a recorder.
TerrainChangeRecorder* NewRecordingUser(const char* name);

// Normalized heights of a grid, x fastest, from a rule of the sample.
std::vector<float> HeightsOf(int side, const std::function<float(int x, int y)>& rule);

// A shader name map of the shaders of these texts, installed as the script mapper; every object
// made is listed in made, for the test to destroy.
void InstallShaderMap(const std::vector<std::string>& texts, std::vector<int>* made);
// The text of a built-in shader source of the data builder.
std::string ReadBuiltinShaderText(const char* file);

// The values of the block's first property of the name; null without a block or such property.
const float* PropertyValues(const MaterialPropertyBlock* block, const char* name);
