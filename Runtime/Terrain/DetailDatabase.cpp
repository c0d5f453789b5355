#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/Utilities/Word.h"

DetailDatabase::DetailDatabase(TerrainData* owner, TreeDatabase* treeDatabase)
    : m_TerrainData(owner)
    , m_TreeDatabase(treeDatabase)
{
}

std::string DetailDatabase::Validate() const
{
    if (m_PatchSamples < kMinimumPatchSamples || m_PatchSamples > kMaximumPatchSamples)
        return Format("%d detail samples per patch", m_PatchSamples);
    const int64_t patchCount = m_PatchCount;
    if (patchCount < 0 || static_cast<int64_t>(m_Patches.size()) != patchCount * patchCount)
        return Format("%zu detail patches for %d per side", m_Patches.size(), m_PatchCount);
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
    {
        const int mode = m_DetailPrototypes[i].renderMode;
        if (mode < 0 || mode >= kDetailRenderModeCount)
            return Format("detail layer %zu has render mode %d", i, mode);
    }
    for (size_t i = 0; i < m_Patches.size(); ++i)
    {
        const std::string problem = ValidatePatch(m_Patches[i], i);
        if (!problem.empty())
            return problem;
    }
    return std::string();
}

std::string DetailDatabase::ValidatePatch(const DetailPatch& patch, size_t index) const
{
    const size_t cells = static_cast<size_t>(m_PatchSamples) * m_PatchSamples;
    if (patch.numberOfObjects.size() != patch.layerIndices.size() * cells)
        return Format("detail patch %zu holds %zu counts for %zu layers", index,
                      patch.numberOfObjects.size(), patch.layerIndices.size());
    bool seen[256] = {};
    for (uint8_t layer : patch.layerIndices)
    {
        if (layer >= m_DetailPrototypes.size())
            return Format("detail patch %zu names layer %d of %zu", index, layer,
                          m_DetailPrototypes.size());
        if (seen[layer])
            return Format("detail patch %zu names layer %d twice", index, layer);
        seen[layer] = true;
    }
    return std::string();
}
