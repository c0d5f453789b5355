#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector3f.h"

#include <vector>

class TerrainData;

// A kind of tree on a terrain: the object it is made from and how much it bends in wind.
struct TreePrototype
{
    PPtr<Vektu::GameObject> prefab;
    float bendFactor = 1.0F;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(prefab, "prefab");
        transfer.Transfer(bendFactor, "bendFactor");
    }
    static const char* GetTypeString() { return "TreePrototype"; }
};

// One tree: its position normalized to the terrain (x and z 0..1 of the size, y a fraction of
// the height scale), its scales and colours and the index of its prototype.
struct TreeInstance
{
    Vector3f position = Vector3f(0.0F, 0.0F, 0.0F);
    float widthScale = 1.0F;
    float heightScale = 1.0F;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    ColorRGBA32 lightmapColor = ColorRGBA32(255, 255, 255, 255);
    int index = 0;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position");
        transfer.Transfer(widthScale, "widthScale");
        transfer.Transfer(heightScale, "heightScale");
        transfer.Transfer(color, "color");
        transfer.Transfer(lightmapColor, "lightmapColor");
        transfer.Transfer(index, "index");
    }
    static const char* GetTypeString() { return "TreeInstance"; }
};

// The trees of a terrain. Its lists are stored with the detail database's record; the run-time
// prototypes, the spatial tree and the renderers' data come with the trees.
class TreeDatabase
{
public:
    explicit TreeDatabase(TerrainData* owner);

    TerrainData* GetTerrainData() const { return m_TerrainData; }
    std::vector<TreeInstance>& GetInstances() { return m_Instances; }
    const std::vector<TreeInstance>& GetInstances() const { return m_Instances; }
    std::vector<TreePrototype>& GetTreePrototypes() { return m_TreePrototypes; }
    const std::vector<TreePrototype>& GetTreePrototypes() const { return m_TreePrototypes; }

    // Clamps every instance's position to 0..1 and its prototype index to the prototypes; with no
    // prototypes an index becomes -1, or 0 when it was negative.
    void ValidateTrees();

    // Seam of the trees, which make a run-time prototype of every stored one.
    void RefreshPrototypes() {}

private:
    TerrainData* m_TerrainData;
    std::vector<TreeInstance> m_Instances;
    std::vector<TreePrototype> m_TreePrototypes;
};
