#pragma once

#include "Runtime/Math/Vector3f.h"

#include <cstdint>
#include <vector>

class LODGroup;
struct CullingParameters;

// Chooses for every cull which level of every registered level-of-detail group is drawn. Per
// group it keeps the distance at which each level ends (from the group's world size and the
// levels' screen-relative heights) and per cull it turns the camera's distance to the group, or
// the orthographic size, into a byte mask of the visible levels and a cross-fade factor. Index 0
// is reserved: its mask is always 0, so renderers stamped with it are never drawn. Registered
// groups fill indices 1 upwards without gaps; removing one moves the last group into its index.
// One manager exists for the program while the LODGroup class is initialised. Main thread only.
class LODGroupManager
{
public:
    enum
    {
        kMaximumLODLevels = 8
    };

    struct LODSelectionData
    {
        Vector3f worldReferencePoint;
        // Farther groups show no level.
        float maxDistanceSqr = 0.0F;
        // Where level i stops being drawn: world size / the level's screen-relative height.
        float distances[kMaximumLODLevels] = {};
        int lodCount = 0;
        // Width of the cross-fade band in distance units; 0 for none.
        float fadeDistance = 0.0F;
        LODGroup* lodGroup = nullptr;
    };

    LODGroupManager();

    // Appends the group's entry and stores its new index in the group.
    void AddLODGroup(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    // Moves the last group into the removed one's index and tells it; the removed group's index
    // becomes -1.
    void RemoveLODGroup(LODGroup& group);
    // Recomputes the entry from the group's levels and world size.
    void UpdateLODGroupParameters(int index, LODGroup& group, const Vector3f& worldReferencePoint,
                                  float worldSize);
    // A move without a scale change keeps the distances.
    void UpdateLODGroupPosition(int index, const Vector3f& worldReferencePoint);

    // Mask and fade of every group for one cull; the masks stay valid until the group set
    // changes.
    const uint8_t* CalculateLODMasks(const CullingParameters& parameters);
    // The cross-fade factor of a renderer in these levels of the group for the current cull;
    // 0.999 for no fade.
    float CalculateLODFade(int groupIndex, uint32_t rendererMask) const;

    int GetLODGroupCount() const { return static_cast<int>(m_SelectionData.size()); }
    const LODSelectionData& GetSelectionData(int index) const { return m_SelectionData[index]; }
    uint8_t GetLODMask(int index) const { return m_LODMasks[index]; }
    float GetLODFadeOfGroup(int index) const { return m_LODFades[index]; }

    // Larger values keep the detailed levels longer; 0 or less draws every group's coarsest
    // level.
    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    // Levels below it are never drawn.
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level; }

private:
    float CalculateLODFudge(const CullingParameters& parameters) const;
    void CalculatePerspectiveLODMask(int index, const Vector3f& position, float fudge);
    void CalculateOrthoLODMask(int index, float fudge);
    void SelectCoarsestLevel(int index);
    // `remaining`: how far before the level's end the group is.
    void SelectLevel(int index, int level, float remaining);

    std::vector<uint8_t> m_LODMasks;
    std::vector<float> m_LODFades;
    std::vector<LODSelectionData> m_SelectionData;
    float m_LODBias;
    int m_MaximumLODLevel;
};

// The distance at which an object of that world size falls below the screen-relative height.
float CalculateLODDistance(float relativeScreenHeight, float worldSize);

void InitializeLODGroupManager();
void CleanupLODGroupManager();
LODGroupManager& GetLODGroupManager();
// Null before the LODGroup class is initialised and after its clean-up.
LODGroupManager* GetLODGroupManagerPtr();
