/*
 * Checks what a network view keeps about itself and about the players it is sent to: its stored
 * fields, its place in the manager's lookup, its scope and initial-state bits, its owner and its
 * scene ID. Both bit sets are indexed by the slot a player holds, not by the player's number, and
 * the manager hands slots out and resets them as players come and go. The tests therefore either
 * set bits on a view directly or let raw peers join a real server, and one test makes the manager
 * a client of a raw peer. Error paths are checked through captured log text.
 */
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Network/NetworkManager/NetworkTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Slot 0 is the leftmost character, so "0001" is a set of four slots with only slot 3 set.
std::string Bits(const dynamic_bitset& bits)
{
    std::string text;
    for (size_t i = 0; i < bits.size(); ++i)
        text += bits.test(i) ? '1' : '0';
    return text;
}

class NetworkViewScopeTest : public NetworkManagerFixture
{
protected:
    NetworkView& MakeView(const std::string& name)
    {
        Vektu::GameObject& object = MakeObject(name);
        return *static_cast<NetworkView*>(
            AddComponent(object, ClassID(NetworkView), nullptr, nullptr));
    }
};

TEST_F(NetworkViewScopeTest, AViewStoresItsSynchronizationObservedAndID)
{
    NetworkView& view = MakeView("Stored");
    // A new view observes its object's Transform and synchronises reliably, delta-compressed.
    EXPECT_EQ(view.GetObserved(), &view.GetGameObject()->GetComponentT<Transform>());
    EXPECT_EQ(view.GetStateSynchronization(), NetworkView::kSyncReliableDeltaCompressed);
    EXPECT_EQ(view.GetOwnerAddress(), NetKit::SystemAddress(0, 0));

    const TypeTree tree = DescribeObject(view);
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_FieldName);
    // Names and order together are the stored layout, so renaming, adding or moving a field shows
    // up here.
    EXPECT_EQ(fields,
              (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_StateSynchronization",
                                        "m_Observed", "m_ViewID"}));
    std::vector<std::string> idFields;
    // Relies on m_ViewID being the last field, which the check above has just established.
    for (const TypeTree& child : tree.m_Children.back().m_Children)
        idFields.push_back(child.m_FieldName);
    EXPECT_EQ(idFields, (std::vector<std::string>{"m_ID", "m_Type"}));

    view.SetStateSynchronization(NetworkView::kSyncUnreliable);
    view.SetViewID(Scene(12));
    // The bytes are taken before the mode, the ID and the observed component are changed, so the
    // values checked after reading can only have come from them.
    const dynamic_array<unsigned char> bytes = WriteObject(view);
    Vektu::Component* observed = view.GetObserved();
    view.SetStateSynchronization(NetworkView::kSyncOff);
    view.SetViewID(Allocated(99));
    view.SetObserved(nullptr);
    EXPECT_EQ(ReadObject(view, bytes), bytes.size());
    EXPECT_EQ(view.GetStateSynchronization(), NetworkView::kSyncUnreliable);
    EXPECT_EQ(view.GetViewID(), Scene(12));
    EXPECT_EQ(view.GetObserved(), observed);
}

TEST_F(NetworkViewScopeTest, ViewsJoinTheListsTheirSynchronizationNames)
{
    NetworkView& synced = MakeView("Synced");
    NetworkView& unsynced = MakeView("Unsynced");
    synced.SetViewID(Scene(1));
    unsynced.SetViewID(Scene(2));
    // The mode changes while the view is disabled, so enabling it again has to file it under the
    // new mode. The lookup must find it there as well.
    unsynced.SetEnabled(false);
    unsynced.SetStateSynchronization(NetworkView::kSyncOff);
    unsynced.SetEnabled(true);
    EXPECT_EQ(manager->ViewIDToNetworkView(Scene(1)), &synced);
    EXPECT_EQ(manager->ViewIDToNetworkView(Scene(2)), &unsynced);
    synced.SetEnabled(false);
    // The capture has to exist before the failing lookup, since that is what logs.
    LogCapture log;
    EXPECT_EQ(manager->ViewIDToNetworkView(Scene(1)), nullptr);
    EXPECT_TRUE(log.Contains("View ID SceneID: 1 Level Prefix: 0 not found during lookup. Strange "
                             "behaviour may occur"));
    EXPECT_EQ(NetworkManager::NetworkViewToViewID(nullptr), NetworkViewID());

    LogCapture groups;
    synced.SetGroup(31);
    // 31 is the highest group. The call with 32 is refused with a log line and leaves the earlier
    // group in place.
    synced.SetGroup(32);
    EXPECT_EQ(synced.GetGroup(), 31U);
    EXPECT_TRUE(groups.Contains("Groups must be between 0 and 31."));
}

TEST_F(NetworkViewScopeTest, ScopeAndInitialStateGrowOnDemand)
{
    NetworkView& view = MakeView("Scoped");
    // Setting slot 5 in an empty set grows it to six slots, and the slots added on the way take
    // the same value, here 0.
    view.SetScope(5, false);
    EXPECT_EQ(Bits(view.GetScope()), "000000");
    // Slots inside the set answer from it; a slot past it comes into scope.
    EXPECT_FALSE(view.CheckScope(2));
    // Asking changes the set: it grows from six slots to eight, slot 7 is set and slot 6 stays 0.
    EXPECT_TRUE(view.CheckScope(7));
    EXPECT_EQ(Bits(view.GetScope()), "00000001");
    view.SetScope(2, true);
    EXPECT_TRUE(view.CheckScope(2));

    // Clearing a slot past the end does not grow this set, while setting one does. Reading past
    // the end or at -1 answers false and leaves it alone.
    view.SetInitState(3, false);
    EXPECT_TRUE(view.GetInitState().empty());
    view.SetInitState(3, true);
    EXPECT_EQ(Bits(view.GetInitState()), "0001");
    EXPECT_TRUE(view.GetInitStateStatus(3));
    EXPECT_FALSE(view.GetInitStateStatus(9));
    EXPECT_FALSE(view.GetInitStateStatus(-1));
    view.ClearInitStateAndOwner();
    EXPECT_TRUE(view.GetInitState().empty());

    LogCapture log;
    // This call takes a player number rather than a slot. No player has joined, so number 4 has no
    // slot to resolve to.
    EXPECT_FALSE(view.SetPlayerScope(4, true));
    EXPECT_TRUE(log.Contains("Player index 4 not found when setting scope in network view"));
}

TEST_F(NetworkViewScopeTest, ANewPlayerTakesTheFirstFreeSlotWhichStartsOverInEveryView)
{
    const uint16_t port = StartServer();
    NetworkView& view = MakeView("Shared");
    view.SetViewID(Scene(1));
    RawPeer first, second, third;
    PacketPtr firstInit = JoinRawClient(first, port);
    ASSERT_NE(firstInit, nullptr);
    ASSERT_NE(JoinRawClient(second, port), nullptr);
    EXPECT_EQ(Bits(manager->GetUsedInitIndices()), "11");
    view.SetInitState(0, true);
    view.SetInitState(1, true);
    view.SetScope(0, false);
    // Player 2 holds slot 1, because the first client took slot 0. That is why slot 1 is the one
    // out of scope afterwards.
    EXPECT_TRUE(view.SetPlayerScope(2, false));
    EXPECT_FALSE(view.CheckScope(1));

    first.peer().CloseConnection(firstInit->systemAddress, true);
    // The server learns of the close only by running frames, so the freed slot can be checked once
    // the count has dropped.
    ASSERT_TRUE(PumpUntil({manager}, [&] { return manager->GetConnectionCount() == 1; }));
    EXPECT_EQ(Bits(manager->GetUsedInitIndices()), "01");
    ASSERT_NE(JoinRawClient(third, port), nullptr);
    // Player numbers move on while slots are reused: the third client is player 3 but sits in slot
    // 0.
    EXPECT_EQ(manager->GetPlayerEntry(3)->initIndex, 0);
    // Slot 0 had its initial state set and was out of scope for the player who left. Both are
    // reset for the new one, and slot 1 keeps its values.
    EXPECT_FALSE(view.GetInitStateStatus(0));
    EXPECT_TRUE(view.CheckScope(0));
    EXPECT_TRUE(view.GetInitStateStatus(1));
    EXPECT_FALSE(view.CheckScope(1));

    // A disconnect forgets every view's initial state and owner.
    manager->Disconnect(0, true);
    EXPECT_TRUE(view.GetInitState().empty());
    EXPECT_EQ(view.GetOwnerAddress(), NetKit::SystemAddress(0, 0));
    EXPECT_TRUE(manager->GetUsedInitIndices().empty());
}

TEST_F(NetworkViewScopeTest, TheOwnerFollowsWhoAllocatedTheID)
{
    const uint16_t port = StartServer();
    RawPeer client;
    ASSERT_NE(JoinRawClient(client, port), nullptr);
    const NetKit::SystemAddress clientAddress = manager->GetSystemAddressFromIndex(1);
    NetworkView& view = MakeView("Owned");
    // On a server, ID 3 lies in the server's own range and 51 in the first client's. Scene IDs
    // count as the server's, and 500 has been given to nobody.
    const struct
    {
        NetworkViewID viewID;
        NetKit::SystemAddress owner;
    } serverCases[] = {
        {Allocated(3), manager->GetPlayerAddress()},
        {Scene(4), manager->GetPlayerAddress()},
        {Allocated(51), clientAddress},
        {Allocated(500), NetKit::kUnassignedSystemAddress},
    };
    for (const auto& c : serverCases)
    {
        view.SetViewID(c.viewID);
        EXPECT_EQ(view.GetOwnerAddress(), c.owner) << c.viewID.ToString();
        EXPECT_EQ(view.GetViewID(), c.viewID);
    }
    // The scope covers every slot in use, in scope.
    EXPECT_EQ(Bits(view.GetScope()), "1");
}

TEST_F(NetworkViewScopeTest, AClientOwnsOnlyTheViewsOfItsBatches)
{
    RawPeer server;
    ASSERT_EQ(manager->Connect("127.0.0.1", server.Port(), 0, ""), 0);
    // The raw peer plays the server here: it waits for the manager's request and answers with
    // hand-made init words, after which the manager counts as a client.
    PacketPtr request = server.Next({manager}, kRequestConnect);
    ASSERT_NE(request, nullptr);
    Bytes init = {kClientInit};
    for (uint32_t word : {1U, 0U, 1U, 50U, 2U, 1U, 2U})
        Append32(init, word);
    ASSERT_TRUE(server.Send(init, request->systemAddress));
    ASSERT_TRUE(PumpUntil({manager}, [&] { return manager->IsClient(); }));

    NetworkView& view = MakeView("Client's");
    view.SetViewID(Allocated(60));
    EXPECT_EQ(view.GetOwnerAddress(), manager->GetPlayerAddress());
    // A scene ID, one below the client's range and one above it. A client does not know their
    // owner, so the address falls back to zero.
    for (const NetworkViewID& other : {Scene(1), Allocated(3), Allocated(160)})
    {
        view.SetViewID(other);
        EXPECT_EQ(view.GetOwnerAddress(), NetKit::SystemAddress(0, 0)) << other.ToString();
    }
    LogCapture log;
    manager->DestroyPlayerObjects(0);
    EXPECT_TRUE(log.Contains("A client can only destroy his own player objects, 0 is a remote "
                             "player"));
}

TEST_F(NetworkViewScopeTest, SceneViewIDsAreTheNextFreeNumber)
{
    EXPECT_EQ(manager->AllocateSceneViewID(), Scene(1));
    NetworkView& first = MakeView("First");
    NetworkView& second = MakeView("Second");
    first.SetViewID(Scene(4));
    second.SetViewID(Allocated(90));
    // The answer is one past the highest scene ID in use, not the first gap: 4 is taken, so 5
    // comes next although 1 to 3 are free. The allocated 90 does not count.
    EXPECT_EQ(manager->AllocateSceneViewID(), Scene(5));

    LogCapture log;
    EXPECT_EQ(manager->ValidateSceneViewID(&second, Scene(7)), Scene(7));
    EXPECT_EQ(manager->ValidateSceneViewID(&first, Scene(4)), Scene(4));
    // Each is refused for its own reason: 4 belongs to the other view, 0 is not a usable number,
    // and the last is no scene ID. The replacement is 5 every time, as validating does not assign
    // it.
    const NetworkViewID invalid[] = {Scene(4), Scene(0), Allocated(3)};
    for (const NetworkViewID& viewID : invalid)
        EXPECT_EQ(manager->ValidateSceneViewID(&second, viewID), Scene(5)) << viewID.ToString();
    EXPECT_TRUE(log.Contains("Fixing invalid scene view ID SceneID: 4 Level Prefix: 0"));
}
} // namespace
