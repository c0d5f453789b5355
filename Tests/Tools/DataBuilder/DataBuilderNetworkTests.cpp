// The networking's part of the data: the network manager with its table of prefabs, and the
// network views of levels and prefabs with their view IDs and observed components.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Tests/Tools/DataBuilder/DataBuilderFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace
{
class DataBuilderNetworkTest : public DataBuilderFixture
{
protected:
    // The network views of a file, in file order.
    std::vector<NetworkView*> ViewsOf(const std::string& file)
    {
        std::vector<NetworkView*> views;
        // Rising file IDs give the file order that the tests index by. Load is relied on to return
        // null for objects that are not network views.
        for (int fileID = 1; fileID < 80; ++fileID)
            if (NetworkView* view = Load<NetworkView>(file, fileID))
                views.push_back(view);
        return views;
    }
};

// The prefab's gun gives a view ID as well, to show that it is not stored. Crate has no network
// view but must still appear in the manager's table.
const char kNetworked[] = R"(
manager NetworkManager
    m_Sendrate = 30
    m_DebugLevel = 1
prefab "Player"
    NetworkView
    gameobject "Gun"
        NetworkView
            m_ViewID.m_ID = 9
prefab "Crate"
level First
    gameobject "Given"
        NetworkView
            m_ViewID.m_ID = 2
    gameobject "Watcher"
        NetworkView
            m_Observed = @"Given"
            m_StateSynchronization = 2
    gameobject "Plain"
        NetworkView
)";

NetworkViewID Scene(uint32_t id)
{
    NetworkViewID viewID;
    viewID.SetSceneID(id);
    return viewID;
}

TEST_F(DataBuilderNetworkTest, TheManagerKnowsEveryPrefabAndViewsGetTheirIDs)
{
    ASSERT_EQ(Build(kNetworked), std::vector<std::string>());
    ASSERT_NE(LoadScriptManager(), nullptr);
    // Managers are stored at their context index plus one, as file IDs start at 1.
    NetworkManager* manager = Load<NetworkManager>("mainData", ManagerContext::kNetworkManager + 1);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetSendRate(), 30.0f);
    EXPECT_EQ(manager->GetDebugLevel(), 1);
    ASSERT_EQ(manager->GetAssetToPrefab().size(), 2U);
    std::vector<std::string> prefabs;
    for (const auto& [guid, prefab] : manager->GetAssetToPrefab())
    {
        Vektu::GameObject* root = prefab;
        ASSERT_NE(root, nullptr);
        prefabs.push_back(root->GetName());
    }
    // The table is keyed by GUID, so its order says nothing about the names; sorting makes the
    // comparison stable.
    std::sort(prefabs.begin(), prefabs.end());
    EXPECT_EQ(prefabs, (std::vector<std::string>{"Crate", "Player"}));

    const std::vector<NetworkView*> level = ViewsOf("mainData");
    ASSERT_EQ(level.size(), 3U);
    // Given keeps its 2. The views without an ID take the lowest free numbers in file order, so
    // Watcher gets 1 and Plain skips 2 and gets 3.
    EXPECT_EQ(level[0]->GetViewID(), Scene(2));
    EXPECT_EQ(level[1]->GetViewID(), Scene(1));
    EXPECT_EQ(level[2]->GetViewID(), Scene(3));
    // With no m_Observed in the text, a view observes the transform of its own game object.
    EXPECT_EQ(level[0]->GetObserved(), &level[0]->GetGameObject()->GetComponentT<Transform>());
    // The reference names the game object Given, but what is stored is that object's transform.
    EXPECT_EQ(level[1]->GetObserved(), level[0]->GetObserved());
    EXPECT_EQ(level[1]->GetStateSynchronization(), NetworkView::kSyncUnreliable);

    const std::vector<NetworkView*> prefabViews = ViewsOf("sharedassets0.assets");
    ASSERT_EQ(prefabViews.size(), 2U);
    // Views in prefabs keep an unset ID, even the gun's with its 9.
    for (NetworkView* view : prefabViews)
        EXPECT_EQ(view->GetViewID(), NetworkViewID());
}

TEST_F(DataBuilderNetworkTest, ASceneViewIDGivenTwiceIsRefusedWithItsLine)
{
    ExpectRefused("level First\n"
                  "    gameobject \"A\"\n"
                  "        NetworkView\n"
                  "            m_ViewID.m_ID = 4\n"
                  "    gameobject \"B\"\n"
                  "        NetworkView\n"
                  "            m_ViewID.m_ID = 4\n",
                  {"test:6: the scene view ID 4 is given twice"});
}
} // namespace
