#include "Runtime/Terrain/TreeDatabase.h"

#include <algorithm>

namespace
{
// Above the top first, so that an empty range (top below bottom) gives its top.
int ClampIndex(int value, int bottom, int top)
{
    if (value > top)
        return top;
    if (value < bottom)
        return bottom;
    return value;
}

// NaN goes to 0, the comparisons alone would keep it.
float ClampUnit(float value)
{
    return value >= 0.0F ? std::min(value, 1.0F) : 0.0F;
}
} // namespace

TreeDatabase::TreeDatabase(TerrainData* owner)
    : m_TerrainData(owner)
{
}

void TreeDatabase::ValidateTrees()
{
    const int top = static_cast<int>(m_TreePrototypes.size()) - 1;
    for (TreeInstance& tree : m_Instances)
    {
        tree.position.x = ClampUnit(tree.position.x);
        tree.position.y = ClampUnit(tree.position.y);
        tree.position.z = ClampUnit(tree.position.z);
        tree.index = ClampIndex(tree.index, 0, top);
    }
}
