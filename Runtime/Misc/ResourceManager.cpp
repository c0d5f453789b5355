/*
 * Answers path look-ups from a multimap and walks the dependency table to load what an asset
 * needs. The walk finds each asset's entry by binary search, which relies on the table having been
 * sorted by instance ID after reading.
 */
#include "Runtime/Misc/ResourceManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <set>

IMPLEMENT_CLASS(ResourceManager)
IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

namespace
{
bool DependencyLess(const ResourceManager::Dependency& a, const ResourceManager::Dependency& b)
{
    return a.object.GetInstanceID() < b.object.GetInstanceID();
}
} // namespace

ResourceManager::ResourceManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

ResourceManager::~ResourceManager() = default;

ResourceManager::Range ResourceManager::GetPathRange(const std::string& path) const
{
    // Just the argument is lowered, so the stored keys must be lower case already; an unknown path
    // gives two equal iterators.
    return m_Container.equal_range(ToLower(path));
}

void ResourceManager::SortDependencies()
{
    std::sort(m_DependentAssets.begin(), m_DependentAssets.end(), DependencyLess);
}

const ResourceManager::Dependency* ResourceManager::FindDependency(int instanceID) const
{
    Dependency key;
    key.object.SetInstanceID(instanceID);
    std::vector<Dependency>::const_iterator found =
        std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), key, DependencyLess);
    // lower_bound stops at the first ID that is not smaller, so with IDs 10 and 30 a search for 20
    // lands on 30 and must be rejected.
    if (found == m_DependentAssets.end() || found->object.GetInstanceID() != instanceID)
        return nullptr;
    return &*found;
}

// Depth first with an explicit stack, so a long chain of dependencies cannot exhaust the
// native stack.
void ResourceManager::PreloadDependencies(int instanceID)
{
    std::set<int> visited;
    std::vector<int> pending(1, instanceID);
    while (!pending.empty())
    {
        const int id = pending.back();
        pending.pop_back();
        // An ID can be pending several times before its first visit, so the check is made here and
        // not when pushing.
        if (visited.count(id) != 0)
            continue;
        const Dependency* entry = FindDependency(id);
        // An object without an entry needs nothing more: the loop below already loaded it as a
        // dependency. The starting asset itself is not loaded here.
        if (entry == nullptr)
            continue;
        visited.insert(id);
        for (const PPtr<Object>& dependency : entry->dependencies)
            if (Object::IDToPointer(dependency.GetInstanceID()) == nullptr)
                ReadObjectFromPersistentManager(dependency.GetInstanceID());
        // Pushed in reverse, so that the first dependency is popped and followed first.
        for (auto it = entry->dependencies.rbegin(); it != entry->dependencies.rend(); ++it)
            pending.push_back(it->GetInstanceID());
    }
}

ResourceManager& GetResourceManager()
{
    return static_cast<ResourceManager&>(GetManagerFromContext(ManagerContext::kResourceManager));
}
