/*
 * Keeps three parallel vectors, one entry per group index, and turns them into visible levels and
 * fades for each cull. Adding a group appends to all three and has UpdateLODGroupParameters derive
 * its end distances. CalculateLODMasks then compares those distances with the scaled camera
 * distance, or with the view height of an orthographic camera, and writes a mask and a fade for
 * every registered group. CalculateLODFade only reads these results, so it must run after the
 * masks of the same cull. The manager object exists between InitializeLODGroupManager and
 * CleanupLODGroupManager.
 */
#include "Runtime/Camera/LODGroupManager.h"

#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Math/ScalarMath.h"

#include <algorithm>
#include <cmath>

namespace
{
LODGroupManager* gLODGroupManager = nullptr;

const float kMinimumTransitionHeight = 0.00001F;
// Both the answer for a renderer that does not fade and the upper bound of a computed factor, so a
// factor of 1 also comes out as 0.999.
const float kNoFade = 0.999F;

// Of a mask of two neighbouring levels, the lower (more detailed) one; a single level itself.
uint32_t LowestBit2Consecutive8Bit(uint32_t mask)
{
    // Finds the highest set bit and, if another bit is set too, returns the one directly below it,
    // which is right only for adjacent bits. Mask 6 gives 2 and mask 4 gives 4; masks 0 and 1 drop
    // out of the loop and return unchanged.
    for (int bit = 7; bit > 0; --bit)
        if ((mask & (1U << bit)) != 0)
            return (mask & ~(1U << bit)) != 0 ? 1U << (bit - 1) : 1U << bit;
    return mask;
}
} // namespace

// Each vector starts with one entry, so the first group added gets index 1 and index 0 stays
// reserved.
LODGroupManager::LODGroupManager()
    : m_LODMasks(1, 0)
    , m_LODFades(1, 0.0F)
    , m_SelectionData(1)
    , m_LODBias(1.0F)
    , m_MaximumLODLevel(0)
{
}

float CalculateLODDistance(float relativeScreenHeight, float worldSize)
{
    // A size of 2 and a height of 0.5 give a distance of 4; halving the height doubles the
    // distance.
    return worldSize / relativeScreenHeight;
}

void LODGroupManager::AddLODGroup(LODGroup& group, const Vector3f& worldReferencePoint,
                                  float worldSize)
{
    // The count before the appends is the new entry's index. All three vectors must grow before
    // UpdateLODGroupParameters writes to that index.
    const int index = GetLODGroupCount();
    m_LODMasks.push_back(0);
    m_LODFades.push_back(0.0F);
    m_SelectionData.push_back(LODSelectionData());
    group.SetLODGroupManagerIndex(index);
    UpdateLODGroupParameters(index, group, worldReferencePoint, worldSize);
}

void LODGroupManager::RemoveLODGroup(LODGroup& group)
{
    // The group must be registered, because its index is used without a check. With groups at 1, 2
    // and 3, removing the first copies entry 3 to index 1 and then shortens the vectors by one.
    const int index = group.GetLODGroupManagerIndex();
    const int last = GetLODGroupCount() - 1;
    if (index != last)
    {
        m_LODMasks[index] = m_LODMasks[last];
        m_LODFades[index] = m_LODFades[last];
        m_SelectionData[index] = m_SelectionData[last];
        // Runs after the copy, since the pointer now at this index is that of the moved group,
        // whose renderers must learn the new index.
        m_SelectionData[index].lodGroup->NotifyLODGroupManagerIndexChange(index);
    }
    m_LODMasks.pop_back();
    m_LODFades.pop_back();
    m_SelectionData.pop_back();
    group.SetLODGroupManagerIndex(-1);
}

void LODGroupManager::UpdateLODGroupParameters(int index, LODGroup& group,
                                               const Vector3f& worldReferencePoint, float worldSize)
{
    LODSelectionData& data = m_SelectionData[index];
    data.lodGroup = &group;
    data.worldReferencePoint = worldReferencePoint;
    data.lodCount = std::min(group.GetLODCount(), static_cast<int>(kMaximumLODLevels));
    // Takes the maximum over the levels, so the early exit in the perspective test holds even if
    // the heights are not in descending order. Size 2 with heights 0.6, 0.3 and 0.1 gives ends of
    // about 3.3, 6.7 and 20, and a squared maximum of 400.
    float largest = 0.0F;
    for (int level = 0; level < data.lodCount; ++level)
    {
        data.distances[level] =
            CalculateLODDistance(group.GetLOD(level).screenRelativeHeight, worldSize);
        largest = std::max(largest, data.distances[level]);
    }
    data.maxDistanceSqr = largest * largest;

    // A transition height at or above the first level's would give an infinite or negative band.
    data.fadeDistance = 0.0F;
    const float transition = group.GetScreenRelativeTransitionHeight();
    if (transition > kMinimumTransitionHeight && data.lodCount > 0)
    {
        const float firstHeight = group.GetLOD(0).screenRelativeHeight;
        // The band is derived from the first level but serves all levels of the group. Size 1,
        // first height 0.5 and transition 0.1 give 1 / 0.4 - 1 / 0.5 = 0.5.
        if (transition < firstHeight)
            data.fadeDistance = worldSize / (firstHeight - transition) - worldSize / firstHeight;
    }
}

void LODGroupManager::UpdateLODGroupPosition(int index, const Vector3f& worldReferencePoint)
{
    m_SelectionData[index].worldReferencePoint = worldReferencePoint;
}

float LODGroupManager::CalculateLODFudge(const CullingParameters& parameters) const
{
    // The view's height, at distance 1 for a perspective camera: 90 degrees give 2, so a group 3
    // units away is compared as if at 6. Dividing by the bias shortens that distance, so a bias of
    // 2 doubles the reach of each level.
    const float fudge = parameters.isOrthographic
                            ? 2.0F * parameters.orthoSize
                            : 2.0F * std::tan(Deg2Rad(parameters.lodFieldOfView) * 0.5F);
    return fudge / m_LODBias;
}

const uint8_t* LODGroupManager::CalculateLODMasks(const CullingParameters& parameters)
{
    const float fudge = CalculateLODFudge(parameters);
    // Starts at 1 so that the reserved entry keeps its mask of 0.
    for (int index = 1; index < GetLODGroupCount(); ++index)
    {
        // A bias of 0, which the quality settings allow, would put every group infinitely far
        // away and draw nothing: it draws the coarsest level instead.
        if (!(m_LODBias > 0.0F))
            SelectCoarsestLevel(index);
        else if (parameters.isOrthographic)
            CalculateOrthoLODMask(index, fudge);
        else
            CalculatePerspectiveLODMask(index, parameters.lodPosition, fudge);
    }
    return m_LODMasks.data();
}

void LODGroupManager::CalculatePerspectiveLODMask(int index, const Vector3f& position, float fudge)
{
    const LODSelectionData& data = m_SelectionData[index];
    // Cleared first, so a group beyond its last level, or without a level from the maximum level
    // on, stays hidden.
    m_LODMasks[index] = 0;
    m_LODFades[index] = 0.0F;
    const float distanceSqr = SqrMagnitude(data.worldReferencePoint - position) * fudge * fudge;
    if (distanceSqr > data.maxDistanceSqr)
        return;
    for (int level = m_MaximumLODLevel; level < data.lodCount; ++level)
    {
        const float end = data.distances[level];
        // Compares squares and takes the root only for the level found. With ends 3.3, 6.7 and 20,
        // a scaled distance of 5 selects level 1; a distance equal to an end belongs to the next
        // level.
        if (distanceSqr < end * end)
        {
            SelectLevel(index, level, end - std::sqrt(distanceSqr));
            return;
        }
    }
}

void LODGroupManager::CalculateOrthoLODMask(int index, float fudge)
{
    const LODSelectionData& data = m_SelectionData[index];
    m_LODMasks[index] = 0;
    m_LODFades[index] = 0.0F;
    // The scaled view height takes the place of the distance, so the group's position does not
    // matter. An orthographic size of 5 at bias 1 gives 10, which selects the level ending at 20
    // after those ending at 3.3 and 6.7.
    for (int level = m_MaximumLODLevel; level < data.lodCount; ++level)
    {
        const float end = data.distances[level];
        if (fudge < end)
        {
            SelectLevel(index, level, end - fudge);
            return;
        }
    }
}

void LODGroupManager::SelectCoarsestLevel(int index)
{
    // A group without levels gives -1 here, which fails the test against a maximum level of 0 or
    // more and leaves the mask empty.
    const int last = m_SelectionData[index].lodCount - 1;
    m_LODMasks[index] = last >= m_MaximumLODLevel ? static_cast<uint8_t>(1U << last) : 0;
    m_LODFades[index] = last >= m_MaximumLODLevel ? 1.0F : 0.0F;
}

// Inside the fade band before the level's end the next level is drawn too.
void LODGroupManager::SelectLevel(int index, int level, float remaining)
{
    const float fadeDistance = m_SelectionData[index].fadeDistance;
    const uint32_t bit = 1U << level;
    // With a band of 4 and 1 unit remaining, the fade is 0.25. For level 7 the shifted bit does
    // not fit in the byte, so the cast leaves only that level's own bit.
    if (fadeDistance != 0.0F && fadeDistance > remaining)
    {
        m_LODMasks[index] = static_cast<uint8_t>(bit | (bit << 1));
        m_LODFades[index] = remaining / fadeDistance;
    }
    else
    {
        m_LODMasks[index] = static_cast<uint8_t>(bit);
        m_LODFades[index] = 1.0F;
    }
}

float LODGroupManager::CalculateLODFade(int groupIndex, uint32_t rendererMask) const
{
    if (rendererMask == 0)
        return kNoFade;
    const uint32_t groupMask = m_LODMasks[groupIndex];
    // A renderer in every level now drawn does not fade, and neither does one of a hidden group,
    // whose mask is 0. With group mask 6 and fade 0.25, renderer mask 2 gets 0.25, mask 4 gets
    // 0.75 and mask 6 gets 0.999.
    if ((groupMask & rendererMask) == groupMask)
        return kNoFade;
    const float fade = m_LODFades[groupIndex];
    const float factor =
        (rendererMask & LowestBit2Consecutive8Bit(groupMask)) != 0 ? fade : 1.0F - fade;
    return std::clamp(factor, 0.0F, kNoFade);
}

void InitializeLODGroupManager()
{
    gLODGroupManager = new LODGroupManager();
}

void CleanupLODGroupManager()
{
    delete gLODGroupManager;
    gLODGroupManager = nullptr;
}

LODGroupManager& GetLODGroupManager()
{
    // Valid only between initialisation and clean-up; code that may run outside that span must use
    // GetLODGroupManagerPtr and test for null.
    return *gLODGroupManager;
}

LODGroupManager* GetLODGroupManagerPtr()
{
    return gLODGroupManager;
}
