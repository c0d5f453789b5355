#pragma once

#include "Runtime/BaseClasses/PPtr.h"

class TerrainData;

// The per-camera renderer of one terrain's patches. For now only what the heightmap's seam
// queries read: the terrain data it draws and the renderers of the terrains beside it, toward
// -x (left), +x (right), -y (bottom) and +y (top) of the grid, each null when there is none.
class TerrainRenderer
{
public:
    explicit TerrainRenderer(PPtr<TerrainData> terrainData)
        : m_TerrainData(terrainData)
    {
    }

    void SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right,
                      TerrainRenderer* bottom)
    {
        m_LeftNeighbor = left;
        m_TopNeighbor = top;
        m_RightNeighbor = right;
        m_BottomNeighbor = bottom;
    }
    // Stores the reference only.
    void SetTerrainData(PPtr<TerrainData> terrainData) { m_TerrainData = terrainData; }

    PPtr<TerrainData> GetTerrainData() const { return m_TerrainData; }
    TerrainRenderer* GetLeftNeighbor() const { return m_LeftNeighbor; }
    TerrainRenderer* GetRightNeighbor() const { return m_RightNeighbor; }
    TerrainRenderer* GetBottomNeighbor() const { return m_BottomNeighbor; }
    TerrainRenderer* GetTopNeighbor() const { return m_TopNeighbor; }

private:
    PPtr<TerrainData> m_TerrainData;
    TerrainRenderer* m_TopNeighbor = nullptr;
    TerrainRenderer* m_RightNeighbor = nullptr;
    TerrainRenderer* m_BottomNeighbor = nullptr;
    TerrainRenderer* m_LeftNeighbor = nullptr;
};
