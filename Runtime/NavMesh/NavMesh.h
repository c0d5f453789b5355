#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/NavMesh/HeightmapData.h"
#include "Runtime/NavMesh/NavMeshTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class wmNavMesh;
class wmNavMeshQuery;
class wmQueryFilter;

// A baked navigation mesh of a level (class 194): the set blob and the terrains agents stand on.
// Waking builds the library's mesh and a query over it, which answer path, corner, ray, sample
// and edge questions; a blob the library refuses leaves the asset without either, and every
// question then answers false or 0 without writing its output. Main thread only.
class NavMesh : public NamedObject
{
    REGISTER_DERIVED_CLASS(NavMesh, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef ::HeightmapData HeightmapData;
    typedef dynamic_array<HeightmapData> Heightmaps;

    NavMesh(MemLabelId label, ObjectCreationMode mode);
    ~NavMesh() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    void Create();
    void Cleanup();

    int CalculatePolygonPath(const Vector3f& start, const Vector3f& goal,
                             const wmQueryFilter& filter, NavMeshPath* path);
    int CalculatePathCorners(const NavMeshPath& path, Vector3f* corners, int capacity) const;
    bool Raycast(const Vector3f& start, const Vector3f& end, NavMeshHit* hit,
                 const wmQueryFilter& filter);
    bool SamplePosition(const Vector3f& position, NavMeshHit* hit, const wmQueryFilter& filter,
                        float maxDistance) const;
    bool DistanceToEdge(const Vector3f& position, NavMeshHit* hit, const wmQueryFilter& filter);

    void SetMeshData(const uint8_t* data, size_t size);
    const dynamic_array<uint8_t>& GetMeshData() const { return m_MeshData; }
    Heightmaps& GetHeightmaps() { return m_Heightmaps; }
    const Heightmaps& GetHeightmaps() const { return m_Heightmaps; }
    const Vector3f& GetQueryExtents() const { return m_QueryExtents; }
    wmNavMesh* GetInternalNavMesh() { return m_NavMesh; }
    wmNavMeshQuery* GetInternalNavMeshQuery() { return m_NavMeshQuery; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void CleanupWithError(const char* reason);
    // The nearest polygon within the query extents; 0 when there is none or the lookup failed.
    wmPolyRef FindNearest(const Vector3f& position, const wmQueryFilter& filter,
                          Vector3f* nearest) const;

    dynamic_array<uint8_t> m_MeshData;
    Heightmaps m_Heightmaps;
    Vector3f m_QueryExtents;
    wmNavMesh* m_NavMesh;
    wmNavMeshQuery* m_NavMeshQuery;
};

template <class TransferFunction>
void NavMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MeshData, "m_MeshData");
    transfer.Align();
    transfer.Transfer(m_Heightmaps, "m_Heightmaps");
}
