#pragma once

#include "Runtime/BaseClasses/PPtr.h"

class Shader;
class TerrainData;
namespace Vektu
{
class Material;
}

// The materials that draw one terrain's patches: a chain of pass materials, each blending four
// texture layers through one alpha map, and a base material showing the pre-blended base map for
// distant patches. Shaders are found by name on first use; materials are made on first use and
// kept, later calls only updating their textures, scales and offsets. Owned by one terrain
// renderer; main thread only.
class SplatMaterials
{
public:
    enum
    {
        kMaxPasses = 32,
        kLayersPerPass = 4
    };

    explicit SplatMaterials(PPtr<TerrainData> terrainData);
    ~SplatMaterials();
    SplatMaterials(const SplatMaterials&) = delete;
    SplatMaterials& operator=(const SplatMaterials&) = delete;

    // Looks the shaders up while the base shader is missing, reporting missing ones the first time.
    void LoadSplatShaders();
    // Null while the terrain data is gone.
    Vektu::Material* GetSplatBaseMaterial();
    // The table of kMaxPasses slots, passCount of them to draw (0 while the terrain data is gone).
    Vektu::Material** GetMaterials(int& passCount);
    // Layer's texture, tiling and offset on the property; no texture past the last layer.
    void SetupSplat(Vektu::Material& material, const char* propertyName, int layer);
    void Cleanup();

private:
    Vektu::Material* PassMaterial(int pass);
    Shader* PassShader(int pass) const;

    PPtr<TerrainData> m_TerrainData;
    Shader* m_BaseShader = nullptr;
    Shader* m_FirstPassShader = nullptr;
    Shader* m_AddPassShader = nullptr;
    Vektu::Material* m_PassMaterials[kMaxPasses] = {};
    Vektu::Material* m_BaseMaterial = nullptr;
    // False once the base material's shader turned out to have no main texture for the base map.
    bool m_BaseMaterialHoldsMap = true;
    bool m_WarnedOfTooManyLayers = false;
    bool m_ReportedMissingShaders = false;
};
