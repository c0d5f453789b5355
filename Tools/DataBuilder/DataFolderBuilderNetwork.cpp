// The networking's part of the data: the network manager's table of prefabs that may be
// instantiated across the network, and the view IDs and observed components of network views.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"

#include <set>
#include <string>

namespace
{
// Four FNV-1a hashes of the name with different offsets: the same name gives the same GUID in
// every build, so that peers built apart find each other's prefabs.
VektuGUID PrefabGUID(const std::string& name)
{
    VektuGUID guid;
    for (uint32_t word = 0; word < 4; ++word)
    {
        uint32_t hash = 2166136261U ^ (word * 0x9E3779B9U);
        for (unsigned char c : name)
            hash = (hash ^ c) * 16777619U;
        guid.data[word] = hash;
    }
    return guid;
}
} // namespace

void DataFolderBuilder::ListNetworkPrefabs(Object& networkManager)
{
    NetworkManager& manager = static_cast<NetworkManager&>(networkManager);
    for (const GameObjectDescription& prefab : m_Description.prefabs)
        if (Object* root = FindNamed(m_Assets, prefab.name))
            manager.AddPrefab(PrefabGUID(prefab.name),
                              PPtr<Vektu::GameObject>(static_cast<Vektu::GameObject*>(root)));
}

void DataFolderBuilder::FinishNetworkViews()
{
    std::vector<std::pair<NetworkView*, int>> views;
    for (const auto& [component, line] : m_LevelComponents)
        if (component->GetClassID() == ClassID(NetworkView))
            views.emplace_back(static_cast<NetworkView*>(component), line);
    std::set<uint32_t> taken;
    for (const auto& [view, line] : views)
    {
        Vektu::GameObject* gameObject = view->GetGameObject();
        if (view->GetObserved() == nullptr && gameObject != nullptr)
            view->SetObserved(gameObject->QueryComponentT<Transform>());
        const uint32_t id = view->GetViewID().GetID();
        if (m_MakingPrefabs || id == 0)
            continue;
        if (!taken.insert(id).second)
            Error(line, "the scene view ID " + std::to_string(id) + " is given twice");
    }
    uint32_t next = 1;
    for (const auto& [view, line] : views)
    {
        if (m_MakingPrefabs)
        {
            SetField(*view, "m_ViewID.m_ID", FieldValue::Word("0"), line);
            SetField(*view, "m_ViewID.m_Type", FieldValue::Word("0"), line);
            continue;
        }
        if (view->GetViewID().GetID() == 0)
        {
            while (taken.count(next) != 0)
                ++next;
            taken.insert(next);
            SetField(*view, "m_ViewID.m_ID", FieldValue::Word(std::to_string(next)), line);
        }
        SetField(*view, "m_ViewID.m_Type", FieldValue::Word("1"), line);
    }
}
