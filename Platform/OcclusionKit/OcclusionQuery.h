#pragma once

#include "Platform/OcclusionKit/OcclusionData.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace OcclusionKit
{
// Bits of a query's mode word.
enum QueryMode
{
    // The answer holds only objects whose bounds meet the camera's frustum.
    kQueryFrustumCullObjects = 1,
};

// The indices a query answers, written into a buffer the caller owns; never more than its
// capacity.
class IndexList
{
public:
    IndexList(int* buffer, int capacity)
        : m_Indices(buffer)
        , m_Capacity(capacity < 0 ? 0 : capacity)
        , m_Size(0)
    {
    }
    int GetSize() const { return m_Size; }
    int GetCapacity() const { return m_Capacity; }
    const int* GetIndices() const { return m_Indices; }

private:
    friend class Query;

    int* m_Indices;
    int m_Capacity;
    int m_Size;
};

// The camera a query sees from: the world-to-clip matrix (column-major, clip = M * world), its
// position, and clip planes of its own (a, b, c, d: inside where a x + b y + c z + d >= 0).
class CameraTransform
{
public:
    enum
    {
        kMaxUserClipPlanes = 4
    };

    // Planes past the fourth are dropped.
    void SetUserClipPlanes(const float (*planes)[4], int count);
    void Set(const float worldToClip[16], const float position[3]);

    // The six planes of the matrix (normalised) and then the user clip planes.
    int GetPlaneCount() const { return 6 + m_UserPlaneCount; }
    const float* GetPlane(int index) const { return m_Planes[index]; }
    const float (*GetPlanes() const)[4] { return m_Planes; }
    const float* GetPosition() const { return m_Position; }

private:
    float m_Planes[6 + kMaxUserClipPlanes][4] = {};
    float m_Position[3] = {};
    int m_UserPlaneCount = 0;
};

// What a camera may see, kept in a buffer the caller owns (kRegionBufferSize bytes are enough
// for the levels the kit bakes): the reached cells' boxes within the frustum. A region that
// could not hold every reached cell, or whose camera stood in no cell, answers for the frustum
// alone.
class Region
{
public:
    enum
    {
        kRegionBufferSize = 34816,
        kMaxPlanes = 6 + CameraTransform::kMaxUserClipPlanes
    };

    // The region placed at the start of the buffer, empty; null when the buffer cannot hold it.
    static Region* Init(void* buffer, size_t bytes);
    bool IsAABBVisible(const float min[3], const float max[3]) const;
    bool IsConservative() const { return m_Conservative; }
    int GetCellCount() const { return m_CellCount; }

private:
    friend class Query;

    Box* Cells() { return reinterpret_cast<Box*>(this + 1); }
    const Box* Cells() const { return reinterpret_cast<const Box*>(this + 1); }

    float m_Planes[kMaxPlanes][4];
    int m_PlaneCount;
    int m_CellCount;
    int m_CellCapacity;
    bool m_Conservative;
};

// Answers which baked objects a camera may see: from the camera's cell it walks through the open
// gates that meet the frustum, and unites the sets of the cells it reaches. Gate states come from
// the caller's buffer; without one every gate is open.
class Query
{
public:
    explicit Query(const Data& data);

    // The states are read at each query; null goes back to every gate open.
    void SetGateStates(const GateStateVector* states);
    // The next queries also fill this region; null stops that.
    void SetVisibilityRegionOutput(Region* region) { m_Region = region; }
    void QueryCameraVisibility(uint32_t mode, IndexList& objects, const CameraTransform& camera);
    // Whether the last answer already passed the frustum test.
    bool SupportVFCulling() const { return m_LastAnswerFrustumCulled; }

private:
    bool IsGateOpen(int gate) const;
    int FindCameraCell(const CameraTransform& camera) const;
    void ReachCells(int startCell, const CameraTransform& camera);
    void AnswerAll(uint32_t mode, IndexList& objects, const CameraTransform& camera);
    void AnswerReached(uint32_t mode, IndexList& objects, const CameraTransform& camera);
    void FillRegion(const CameraTransform& camera, bool conservative);

    const Data& m_Data;
    bool m_HasGateStates;
    GateStateVector m_GateStates;
    Region* m_Region;
    bool m_LastAnswerFrustumCulled;
    std::vector<uint8_t> m_Reached;
    std::vector<int> m_ReachedCells;
    std::vector<uint8_t> m_VisibleSet;
};

// Whether the box meets every plane's inner side (a box that touches a plane stays).
bool BoxMeetsPlanes(const Box& box, const float (*planes)[4], int count);
// Whether the box from min to max meets the box (touching faces count).
bool BoxesOverlap(const float min[3], const float max[3], const Box& box);
// Whether the point lies in the box or on its faces.
bool ContainsPoint(const Box& box, const float point[3]);
} // namespace OcclusionKit
