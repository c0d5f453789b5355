#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

#include <memory>
#include <vector>

class Mesh;
class TerrainData;
namespace Vektu
{
class Material;
}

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
// the height scale), its scales and colours and the index of its prototype. The distance is the
// tree renderer's sort key and is never stored.
struct TreeInstance
{
    Vector3f position = Vector3f(0.0F, 0.0F, 0.0F);
    float widthScale = 1.0F;
    float heightScale = 1.0F;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    ColorRGBA32 lightmapColor = ColorRGBA32(255, 255, 255, 255);
    int index = 0;
    float temporaryDistance = 0.0F;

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

// The trees of a terrain. Its lists are stored with the detail database's record; each stored
// prototype has a run-time prototype holding what the tree renderer draws it with.
class TreeDatabase
{
public:
    // Destroys a material copy it owns.
    struct ObjectDestroyer
    {
        void operator()(Vektu::Material* material) const;
    };
    typedef std::unique_ptr<Vektu::Material, ObjectDestroyer> OwnedMaterial;

    // The run-time side of a stored prototype: copies of its materials for full trees and for
    // the billboard imposters, and the tree's dimensions. A prototype whose prefab is unusable
    // keeps empty material lists, and renderers skip it.
    class Prototype
    {
    public:
        Prototype() = default;
        Prototype(Prototype&&) = default;
        Prototype& operator=(Prototype&&) = default;

        void Set(PPtr<Vektu::GameObject> prefab, float bendFactor);
        // False only when the material's shader names no billboard shader. An index outside the
        // lists answers true and changes nothing.
        bool SetMaterial(int index, Vektu::Material& material);

        PPtr<Vektu::GameObject> prefab;
        PPtr<Mesh> mesh;
        std::vector<float> inverseAlphaCutoff;
        std::vector<OwnedMaterial> materials;
        std::vector<ColorRGBAf> originalMaterialColors;
        std::vector<OwnedMaterial> imposterMaterials;
        float treeHeight = 0.0F;
        float treeVisibleHeight = 0.0F;
        float treeWidth = 0.0F;
        float treeAspectRatio = 0.0F;
        AABB bounds;
        float bendFactor = 0.0F;

    private:
        bool SetMaterials(const char* name, int instanceID,
                          const std::vector<Vektu::Material*>& all);
        void SetDimensions(const AABB& meshBounds);
    };

    explicit TreeDatabase(TerrainData* owner);

    TerrainData* GetTerrainData() const { return m_TerrainData; }
    std::vector<TreeInstance>& GetInstances() { return m_Instances; }
    const std::vector<TreeInstance>& GetInstances() const { return m_Instances; }
    std::vector<TreePrototype>& GetTreePrototypes() { return m_TreePrototypes; }
    const std::vector<TreePrototype>& GetTreePrototypes() const { return m_TreePrototypes; }
    const std::vector<Prototype>& GetPrototypes() const { return m_Prototypes; }

    void SetTreePrototypes(const std::vector<TreePrototype>& prototypes);
    // Remakes every run-time prototype, then tells the terrain's users to flush.
    void RefreshPrototypes();
    // Clamps every instance's position to 0..1 (a non-finite coordinate becomes 0) and its
    // prototype index to the prototypes; with no prototypes an index becomes -1, or 0 when it
    // was negative. A non-finite scale becomes 1.
    void ValidateTrees();
    // Validates, then tells the terrain's users the trees changed.
    void UpdateTreeInstances();
    // Stands every tree on the heightmap.
    void RecalculateTreePositions();
    void AddTree(const TreeInstance& tree);
    // Removes the trees of the prototype (-1 any) within the radius of the normalized x and z
    // position and answers how many went.
    int RemoveTrees(const Vector2f& position, float radius, int prototype);
    // Prototypes are removed in the editor only.
    void RemoveTreePrototype(int index);

private:
    float HeightAt(const TreeInstance& tree) const;

    TerrainData* m_TerrainData;
    std::vector<TreeInstance> m_Instances;
    std::vector<TreePrototype> m_TreePrototypes;
    std::vector<Prototype> m_Prototypes;
};
