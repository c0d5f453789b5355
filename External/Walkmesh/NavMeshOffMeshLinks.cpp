#include "External/Walkmesh/NavMesh.h"

#include "External/Walkmesh/NavMeshMath.h"

// The engine's state of off-mesh links: active, occupied, instance ID and cost override. Each
// operation fails plainly, changing nothing, on a reference that names no off-mesh polygon.

namespace
{
void SetStateBit(unsigned short* state, unsigned short bit, bool on)
{
    if (on)
        *state |= bit;
    else
        *state &= static_cast<unsigned short>(~bit);
}
} // namespace

NavStatus wmNavMesh::getOffMeshPoly(wmPolyRef ref, const wmMeshTile** tile,
                                    const wmPoly** poly) const
{
    if (wmStatusFailed(getTileAndPolyByRef(ref, tile, poly)))
        return kStatusFailure;
    if ((*poly)->getType() != kPolyTypeOffMeshConnection)
        return kStatusFailure;
    return kStatusSuccess;
}

NavStatus wmNavMesh::getOffMeshRecord(wmPolyRef ref, wmPoly** poly,
                                      wmOffMeshConRecord** record) const
{
    const wmMeshTile* tile;
    const wmPoly* found;
    if (wmStatusFailed(getOffMeshPoly(ref, &tile, &found)))
        return kStatusFailure;
    const int index = int(found - tile->polys) - tile->header->offMeshBase;
    if (index < 0 || index >= tile->header->offMeshConCount)
        return kStatusFailure;
    *poly = const_cast<wmPoly*>(found);
    *record = &tile->offMeshCons[index];
    return kStatusSuccess;
}

void wmNavMesh::bumpChangeStamp()
{
    if (++m_changeStamp == 0)
        m_changeStamp = 1;
}

NavStatus wmNavMesh::occupyOffMeshLink(wmPolyRef ref, bool occupied)
{
    const wmMeshTile* tile;
    const wmPoly* poly;
    if (wmStatusFailed(getOffMeshPoly(ref, &tile, &poly)))
        return kStatusFailure;
    SetStateBit(&const_cast<wmPoly*>(poly)->verts[kOffMeshLinkStateSlot], kLinkOccupied, occupied);
    return kStatusSuccess;
}

NavStatus wmNavMesh::activateOffMeshLink(wmPolyRef ref, bool active)
{
    const wmMeshTile* tile;
    const wmPoly* poly;
    if (wmStatusFailed(getOffMeshPoly(ref, &tile, &poly)))
        return kStatusFailure;
    unsigned short& state = const_cast<wmPoly*>(poly)->verts[kOffMeshLinkStateSlot];
    if (((state & kLinkActive) != 0) == active)
        return kStatusFailure;
    SetStateBit(&state, kLinkActive, active);
    bumpChangeStamp();
    return kStatusSuccess;
}

NavStatus wmNavMesh::getOffMeshPolySlot(wmPolyRef ref, int slot, unsigned short* value) const
{
    const wmMeshTile* tile;
    const wmPoly* poly;
    if (wmStatusFailed(getOffMeshPoly(ref, &tile, &poly)))
        return kStatusFailure;
    *value = poly->verts[slot];
    return kStatusSuccess;
}

NavStatus wmNavMesh::getOffMeshPoly4thVertFlags(wmPolyRef ref, unsigned short* flags) const
{
    return getOffMeshPolySlot(ref, kOffMeshLinkStateSlot, flags);
}

NavStatus wmNavMesh::getOffMeshPoly5thVertData(wmPolyRef ref, unsigned short* data) const
{
    return getOffMeshPolySlot(ref, kOffMeshLinkDataSlot, data);
}

NavStatus wmNavMesh::setOffMeshPolyInstanceID(wmPolyRef ref, int instanceID)
{
    wmPoly* poly;
    wmOffMeshConRecord* record;
    if (wmStatusFailed(getOffMeshRecord(ref, &poly, &record)))
        return kStatusFailure;
    record->userId = instanceID;
    poly->verts[kOffMeshLinkStateSlot] |= kLinkHasInstanceID;
    return kStatusSuccess;
}

NavStatus wmNavMesh::getOffMeshLinkInstanceIDByRef(wmPolyRef ref, int* instanceID) const
{
    wmPoly* poly;
    wmOffMeshConRecord* record;
    if (wmStatusFailed(getOffMeshRecord(ref, &poly, &record)))
        return kStatusFailure;
    if ((poly->verts[kOffMeshLinkStateSlot] & kLinkHasInstanceID) == 0)
        return kStatusFailure | kStatusNotSet;
    *instanceID = record->userId;
    return kStatusSuccess;
}

NavStatus wmNavMesh::setOffMeshPolyCostOverride(wmPolyRef ref, float cost)
{
    wmPoly* poly;
    wmOffMeshConRecord* record;
    if (wmStatusFailed(getOffMeshRecord(ref, &poly, &record)))
        return kStatusFailure;
    if (record->costOverride == cost)
        return kStatusFailure;
    const bool overrides = cost >= 0.0F;
    record->costOverride = overrides ? cost : -1.0F;
    SetStateBit(&poly->verts[kOffMeshLinkStateSlot], kLinkHasCostOverride, overrides);
    bumpChangeStamp();
    return kStatusSuccess;
}

NavStatus wmNavMesh::getOffMeshConnectionPolyEndPoints(wmPolyRef prevRef, wmPolyRef polyRef,
                                                       float* startPos, float* endPos) const
{
    const wmMeshTile* tile;
    const wmPoly* poly;
    if (wmStatusFailed(getOffMeshPoly(polyRef, &tile, &poly)))
        return kStatusFailure;

    // The link from end 0 names the polygon the connection starts from: an agent coming from
    // elsewhere crosses from end 1 to end 0.
    unsigned int start = 0;
    unsigned int end = 1;
    for (unsigned int i = poly->firstLink; i != kNavMeshNullLink; i = tile->links[i].next)
    {
        if (tile->links[i].edge == 0)
        {
            if (tile->links[i].ref != prevRef)
            {
                start = 1;
                end = 0;
            }
            break;
        }
    }
    wmVcopy(startPos, &tile->verts[poly->verts[start] * 3]);
    wmVcopy(endPos, &tile->verts[poly->verts[end] * 3]);
    return kStatusSuccess;
}
