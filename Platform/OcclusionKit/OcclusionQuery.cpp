/*
 * Finds the baked objects a camera may see. A query locates the camera's cell, walks from it
 * through open gates that meet the frustum, joins the visibility sets of the cells it reached and
 * writes the object indices into the caller's list; a camera outside the cells falls back to
 * considering all objects. The same walk can fill a Region, which copies the planes and cell boxes
 * and can then test boxes without the Query. Query keeps its work arrays between calls, so calls
 * on one instance must not overlap, and the Data it refers to must outlive it.
 */
#include "Platform/OcclusionKit/OcclusionQuery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

namespace OcclusionKit
{
namespace
{
// If even the corner farthest along the normal is behind the plane, the whole box is. For plane
// (1, 0, 0, -5), a box with x from 2 to 6 gives 6 - 5 = 1 and stays, while x from 2 to 4 gives -1
// and is out.
bool BoxMeetsPlane(const float min[3], const float max[3], const float plane[4])
{
    // The corner farthest along the plane's normal.
    float distance = plane[3];
    for (int axis = 0; axis < 3; ++axis)
        distance += plane[axis] * (plane[axis] >= 0.0F ? max[axis] : min[axis]);
    return distance >= 0.0F;
}

// Errs towards keeping: a box near an edge of the frustum can be outside it yet not wholly behind
// any single plane, and then it passes. With no planes every box passes.
bool CornersMeetPlanes(const float min[3], const float max[3], const float (*planes)[4], int count)
{
    for (int i = 0; i < count; ++i)
        if (!BoxMeetsPlane(min, max, planes[i]))
            return false;
    return true;
}
} // namespace

bool BoxesOverlap(const float min[3], const float max[3], const Box& box)
{
    for (int axis = 0; axis < 3; ++axis)
        if (min[axis] > box.max[axis] || max[axis] < box.min[axis])
            return false;
    return true;
}

bool ContainsPoint(const Box& box, const float point[3])
{
    for (int axis = 0; axis < 3; ++axis)
        if (point[axis] < box.min[axis] || point[axis] > box.max[axis])
            return false;
    return true;
}

bool BoxMeetsPlanes(const Box& box, const float (*planes)[4], int count)
{
    return CornersMeetPlanes(box.min, box.max, planes, count);
}

// --- camera ----------------------------------------------------------------------------------

void CameraTransform::SetUserClipPlanes(const float (*planes)[4], int count)
{
    m_UserPlaneCount = count < 0 ? 0 : (count > kMaxUserClipPlanes ? kMaxUserClipPlanes : count);
    for (int i = 0; i < m_UserPlaneCount; ++i)
        for (int c = 0; c < 4; ++c)
            m_Planes[6 + i][c] = planes[i][c];
}

// Left, right, bottom, top, near, far: the fourth row plus or minus each of the others.
void CameraTransform::Set(const float m[16], const float position[3])
{
    for (int plane = 0; plane < 6; ++plane)
    {
        // Planes come in pairs per row, the even one added and the odd one subtracted: plane 3
        // (top) uses row 1 with sign -1, giving w - y >= 0. In the column-major matrix, row r of a
        // column is m[r + column * 4].
        const int row = plane / 2;
        const float sign = plane % 2 == 0 ? 1.0F : -1.0F;
        float* out = m_Planes[plane];
        for (int column = 0; column < 4; ++column)
            out[column] = m[3 + column * 4] + sign * m[row + column * 4];
        const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
        // A plane without a normal is left unscaled to avoid dividing by zero; the sign of its
        // fourth value then decides alike for every box.
        if (length > 0.0F)
            for (int c = 0; c < 4; ++c)
                out[c] /= length;
    }
    for (int axis = 0; axis < 3; ++axis)
        m_Position[axis] = position[axis];
}

// --- region ----------------------------------------------------------------------------------

Region* Region::Init(void* buffer, size_t bytes)
{
    if (buffer == nullptr || bytes < sizeof(Region) ||
        reinterpret_cast<uintptr_t>(buffer) % alignof(Region) != 0)
        return nullptr;
    // This form of new leaves the fields unset, so each one that is read before a query is
    // assigned below. The planes can stay unset while their count is 0. Until a query fills it,
    // the region reports every box as visible.
    Region* region = new (buffer) Region;
    region->m_PlaneCount = 0;
    region->m_CellCount = 0;
    // The boxes follow the Region directly in the buffer, and the room left sets their number.
    // With 4-byte floats and ints a Region takes 176 bytes, so 34816 bytes leave 34640, enough for
    // 1443 boxes of 24.
    region->m_CellCapacity = static_cast<int>((bytes - sizeof(Region)) / sizeof(Box));
    region->m_Conservative = true;
    return region;
}

bool Region::IsAABBVisible(const float min[3], const float max[3]) const
{
    if (!CornersMeetPlanes(min, max, m_Planes, m_PlaneCount))
        return false;
    if (m_Conservative)
        return true;
    const Box* cells = Cells();
    for (int i = 0; i < m_CellCount; ++i)
        if (BoxesOverlap(min, max, cells[i]))
            return true;
    return false;
}

// --- query -----------------------------------------------------------------------------------

Query::Query(const Data& data)
    : m_Data(data)
    , m_HasGateStates(false)
    , m_GateStates(nullptr, 0)
    , m_Region(nullptr)
    , m_LastAnswerFrustumCulled(false)
    , m_Reached(static_cast<size_t>(data.GetCellCount()))
    , m_VisibleSet(data.GetVisibilitySetSize())
{
    // A walk adds each cell at most once, so this room is enough and the list does not grow during
    // queries.
    m_ReachedCells.reserve(static_cast<size_t>(data.GetCellCount()));
}

void Query::SetGateStates(const GateStateVector* states)
{
    m_HasGateStates = states != nullptr;
    // Copies only the buffer's address and size, not the bits. The caller's vector object may go
    // away, but its buffer must stay valid while queries use it, and changes to the bits show in
    // the next query.
    m_GateStates = states != nullptr ? *states : GateStateVector(nullptr, 0);
}

bool Query::IsGateOpen(int gate) const
{
    return !m_HasGateStates || m_GateStates.GetState(gate);
}

int Query::FindCameraCell(const CameraTransform& camera) const
{
    // Where cells overlap or share a face, the one with the lowest index wins.
    for (int cell = 0; cell < m_Data.GetCellCount(); ++cell)
        if (ContainsPoint(m_Data.GetCell(cell), camera.GetPosition()))
            return cell;
    return -1;
}

void Query::QueryCameraVisibility(uint32_t mode, IndexList& objects, const CameraTransform& camera)
{
    objects.m_Size = 0;
    m_LastAnswerFrustumCulled = (mode & kQueryFrustumCullObjects) != 0;
    const int startCell = FindCameraCell(camera);
    if (startCell < 0)
    {
        AnswerAll(mode, objects, camera);
        // Has to be conservative: no walk was made, so m_ReachedCells may still hold the cells of
        // an earlier query.
        FillRegion(camera, true);
        return;
    }
    // The walk comes first because both the answer and the region are made from m_ReachedCells.
    ReachCells(startCell, camera);
    AnswerReached(mode, objects, camera);
    FillRegion(camera, m_Region != nullptr &&
                           static_cast<int>(m_ReachedCells.size()) > m_Region->m_CellCapacity);
}

// Breadth first from the camera's cell through every open gate the frustum meets.
void Query::ReachCells(int startCell, const CameraTransform& camera)
{
    std::fill(m_Reached.begin(), m_Reached.end(), 0);
    m_ReachedCells.clear();
    m_Reached[static_cast<size_t>(startCell)] = 1;
    m_ReachedCells.push_back(startCell);
    // The list serves as the queue and grows inside the loop, hence the index instead of
    // iterators. Cells are marked when added, so loops of gates still end.
    for (size_t next = 0; next < m_ReachedCells.size(); ++next)
    {
        const int cell = m_ReachedCells[next];
        for (int gateIndex : m_Data.GetCellGates(cell))
        {
            const Gate& gate = m_Data.GetGate(gateIndex);
            const int other = static_cast<int>(gate.cells[0]) == cell
                                  ? static_cast<int>(gate.cells[1])
                                  : static_cast<int>(gate.cells[0]);
            // A gate that fails here leaves the far cell unmarked, so another gate may still reach
            // it. Gates are tested against the full frustum, which is not narrowed by the gates
            // already passed.
            if (m_Reached[static_cast<size_t>(other)] != 0 || !IsGateOpen(gateIndex) ||
                !BoxMeetsPlanes(gate.box, camera.GetPlanes(), camera.GetPlaneCount()))
                continue;
            m_Reached[static_cast<size_t>(other)] = 1;
            m_ReachedCells.push_back(other);
        }
    }
}

void Query::AnswerAll(uint32_t mode, IndexList& objects, const CameraTransform& camera)
{
    const bool frustum = (mode & kQueryFrustumCullObjects) != 0;
    // Stops silently when the list is full, so a size equal to the capacity can mean that objects
    // were left out.
    for (int object = 0; object < m_Data.GetObjectCount() && objects.m_Size < objects.m_Capacity;
         ++object)
        if (!frustum || BoxMeetsPlanes(m_Data.GetObject(object).bounds, camera.GetPlanes(),
                                       camera.GetPlaneCount()))
            objects.m_Indices[objects.m_Size++] = object;
}

void Query::AnswerReached(uint32_t mode, IndexList& objects, const CameraTransform& camera)
{
    std::fill(m_VisibleSet.begin(), m_VisibleSet.end(), 0);
    for (int cell : m_ReachedCells)
    {
        const uint8_t* set = m_Data.GetCellVisibility(cell);
        // Joining the bits first means an object seen from several cells is answered once.
        for (size_t i = 0; i < m_VisibleSet.size(); ++i)
            m_VisibleSet[i] |= set[i];
    }
    const bool frustum = (mode & kQueryFrustumCullObjects) != 0;
    for (int object = 0; object < m_Data.GetObjectCount() && objects.m_Size < objects.m_Capacity;
         ++object)
    {
        // Object 10 is bit 2 of byte 1, mask 0x04, matching the stored layout.
        if ((m_VisibleSet[static_cast<size_t>(object) / 8] & (1U << (object % 8))) == 0)
            continue;
        if (!frustum || BoxMeetsPlanes(m_Data.GetObject(object).bounds, camera.GetPlanes(),
                                       camera.GetPlaneCount()))
            objects.m_Indices[objects.m_Size++] = object;
    }
}

void Query::FillRegion(const CameraTransform& camera, bool conservative)
{
    if (m_Region == nullptr)
        return;
    Region& region = *m_Region;
    region.m_PlaneCount = camera.GetPlaneCount();
    // Copied even for a conservative region, which has nothing but these planes to test against.
    for (int plane = 0; plane < region.m_PlaneCount; ++plane)
        for (int c = 0; c < 4; ++c)
            region.m_Planes[plane][c] = camera.GetPlane(plane)[c];
    region.m_Conservative = conservative;
    region.m_CellCount = 0;
    if (conservative)
        return;
    // There is no capacity check here; the caller passes conservative as true when the reached
    // cells would not fit.
    Box* cells = region.Cells();
    for (int cell : m_ReachedCells)
        cells[region.m_CellCount++] = m_Data.GetCell(cell);
}
} // namespace OcclusionKit
