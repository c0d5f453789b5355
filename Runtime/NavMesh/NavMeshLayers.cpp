/*
 * Keeps the table of navigation layers, each with a name, a cost and edit flags, and answers
 * lookups by index or name. Reset fills the table at construction, and CheckConsistency replaces
 * costs that are not finite. A cost set later is stored here first, then handed to the navigation
 * manager for its agents. The free functions at the end find the table through the manager
 * context, and the cost lookup falls back to the built-in defaults without one.
 */
#include "Runtime/NavMesh/NavMeshLayers.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <array>
#include <cmath>
#include <cstdio>

IMPLEMENT_CLASS(NavMeshLayers)
IMPLEMENT_OBJECT_SERIALIZE(NavMeshLayers)

namespace
{
void LogLayersError(const char* message)
{
    DebugStringToFile(message, 0, "NavMeshLayers", __LINE__, kError);
}

const NavMeshLayers::NavMeshLayerData kDefaultLayers[NavMeshLayers::kBuiltinLayerCount] = {
    {"Default", 1.0F, NavMeshLayers::kEditCost},
    {"Not Walkable", 1.0F, 0},
    {"Jump", 2.0F, NavMeshLayers::kEditCost},
};
} // namespace

NavMeshLayers::NavMeshLayers(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    Reset();
}

NavMeshLayers::~NavMeshLayers() = default;

const char* NavMeshLayers::GetLayerFieldName(int index)
{
    // Built once, on the first call, and kept in static storage, so the returned pointers stay
    // valid. The index is not checked and must lie in 0 to kLayerCount - 1. User numbering
    // restarts at 0: index kBuiltinLayerCount gives "User Layer 0".
    static const std::array<std::array<char, 24>, kLayerCount> names = []
    {
        std::array<std::array<char, 24>, kLayerCount> made{};
        for (int i = 0; i < kLayerCount; ++i)
            if (i < kBuiltinLayerCount)
                std::snprintf(made[i].data(), made[i].size(), "Built-in Layer %d", i);
            else
                std::snprintf(made[i].data(), made[i].size(), "User Layer %d",
                              i - kBuiltinLayerCount);
        return made;
    }();
    return names[size_t(index)].data();
}

void NavMeshLayers::Reset()
{
    Super::Reset();
    for (int i = 0; i < kBuiltinLayerCount; ++i)
        m_Layers[i] = kDefaultLayers[i];
    // User layers keep their names.
    for (int i = kBuiltinLayerCount; i < kLayerCount; ++i)
    {
        m_Layers[i].cost = 1.0F;
        m_Layers[i].editType = kEditName | kEditCost;
    }
}

void NavMeshLayers::CheckConsistency()
{
    Super::CheckConsistency();
    // A cost that is not finite would carry NaN or infinity into every search over its layer.
    bool reported = false;
    for (NavMeshLayerData& layer : m_Layers)
    {
        if (std::isfinite(layer.cost))
            continue;
        // The replacement is 1 for built-in layers too, so a damaged Jump cost becomes 1, not its
        // default of 2.
        layer.cost = 1.0F;
        if (!reported)
            LogLayersError(
                "A navigation layer's stored cost is not a finite number; it reads as 1");
        reported = true;
    }
}

float NavMeshLayers::GetLayerCost(unsigned int index) const
{
    // The index is unsigned, so a negative layer cast by a caller also fails here: -1 becomes
    // 4294967295.
    if (index >= kLayerCount)
    {
        LogLayersError("Index out of bounds");
        return 0;
    }
    return m_Layers[index].cost;
}

void NavMeshLayers::SetLayerCost(unsigned int index, float cost)
{
    if (index >= kLayerCount)
        return LogLayersError("Index out of bounds");
    if (!std::isfinite(cost))
        return LogLayersError("A navigation layer's cost must be a finite number");
    m_Layers[index].cost = cost;
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UpdateAllNavMeshAgentCosts(int(index), cost);
}

int NavMeshLayers::GetNavMeshLayerFromName(const std::string& name) const
{
    // The match is exact and case-sensitive; with duplicate names the lowest index wins.
    for (int i = 0; i < kLayerCount; ++i)
        if (m_Layers[i].name == name)
            return i;
    return -1;
}

NavMeshLayers* GetNavMeshLayersPtr()
{
    Object* layers = GetManagerPtrFromContext(ManagerContext::kNavMeshLayers);
    // An object of another class in this slot counts as no table, so callers need only test for
    // null.
    return layers != nullptr && layers->IsDerivedFrom(ClassID(NavMeshLayers))
               ? static_cast<NavMeshLayers*>(layers)
               : nullptr;
}

NavMeshLayers& GetNavMeshLayers()
{
    return static_cast<NavMeshLayers&>(GetManagerFromContext(ManagerContext::kNavMeshLayers));
}

float GetGlobalLayerCost(int layer)
{
    if (const NavMeshLayers* layers = GetNavMeshLayersPtr())
        return layers->GetLayerCost(unsigned(layer));
    // With no table, layer 2 costs 2 and a user layer costs 1.
    return layer < NavMeshLayers::kBuiltinLayerCount ? kDefaultLayers[layer].cost : 1.0F;
}
