#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/PeerProtocol.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Tools/Fuzz/FuzzObjectModel.h"
#include "Tools/Fuzz/NetworkMessageFuzzInput.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// One input is what one peer sends the network manager: its packets reach the manager's
// dispatch as they would from the kit, kit RPCs included, with the manager a server that took
// the sender as player 1 or a client whose server the sender is. A prefab of two views, a scene
// view and a view of the client's batch stand ready; objects the input instantiates are
// destroyed after it. The manager's own files are built here, instrumented; the rest of the
// engine comes from the player's build as one shared library.
namespace
{
const NetKit::SystemAddress kSender(kFuzzSenderAddress, kFuzzSenderPort);

struct Fixture
{
    NetworkManager* manager = nullptr;
    std::vector<int> persistent;
};

NetworkView& AddView(Vektu::GameObject& gameObject)
{
    return *static_cast<NetworkView*>(
        AddComponent(gameObject, ClassID(NetworkView), nullptr, nullptr));
}

Fixture& GetFixture()
{
    static Fixture fixture = []
    {
        StartQuietObjectModel();
        StartFuzzManagers();
        Fixture made;
        made.manager = static_cast<NetworkManager*>(
            Object::Produce(ClassID(NetworkManager), 0, kMemBaseObject, kCreateOnMainThread));
        made.manager->Reset();
        made.manager->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kNetworkManager, made.manager);
        Vektu::GameObject& prefab = CreateGameObject("Prefab", "Transform", "NetworkView", nullptr);
        Vektu::GameObject& child = CreateGameObject("Child", "Transform", "NetworkView", nullptr);
        child.GetComponentT<Transform>().SetParent(&prefab.GetComponentT<Transform>());
        made.manager->AddPrefab(VektuGUID(1, 2, 3, 4), PPtr<Vektu::GameObject>(&prefab));
        Vektu::GameObject& scene = CreateGameObject("Scene", "Transform", nullptr);
        Vektu::GameObject& owned = CreateGameObject("Owned", "Transform", nullptr);
        for (Vektu::GameObject* gameObject : {&prefab, &child, &scene, &owned})
            made.persistent.push_back(gameObject->GetInstanceID());
        NetworkViewID sceneID;
        sceneID.SetSceneID(1);
        AddView(scene).SetViewID(sceneID);
        NetworkViewID clientID;
        clientID.SetAllocatedID(50);
        AddView(owned).SetViewID(clientID);
        return made;
    }();
    return fixture;
}

void Dispatch(NetworkManager& manager, std::vector<uint8_t> bytes)
{
    NetKit::Packet packet{kSender, NetKit::PeerGUID(77), static_cast<uint32_t>(bytes.size()),
                          bytes.empty() ? nullptr : bytes.data()};
    manager.DispatchPacket(packet);
}

void Begin(NetworkManager& manager, bool asClient)
{
    manager.Disconnect(0, true);
    if (!asClient)
    {
        manager.InitializeServer(4, 0, false);
        Dispatch(manager, {kRequestConnect, 0, 0, 0, 1});
        return;
    }
    manager.Connect("127.0.0.1", 9, 0, "");
    Dispatch(manager, {NetKit::kMessageConnectionAccepted});
    Dispatch(manager, {kClientInit, 0, 0, 0,  1, 0, 0, 0, 0, 0, 0, 0, 1,
                       0,           0, 0, 50, 0, 0, 0, 1, 0, 0, 0, 1});
}

void DestroyClones(const Fixture& fixture)
{
    std::vector<Object*> views;
    Object::FindObjectsOfType(ClassID(NetworkView), &views, false);
    std::vector<PPtr<Vektu::GameObject>> clones;
    for (Object* view : views)
    {
        Vektu::GameObject* gameObject = static_cast<NetworkView*>(view)->GetGameObject();
        if (gameObject != nullptr &&
            std::find(fixture.persistent.begin(), fixture.persistent.end(),
                      gameObject->GetInstanceID()) == fixture.persistent.end())
            clones.push_back(PPtr<Vektu::GameObject>(gameObject));
    }
    for (PPtr<Vektu::GameObject> clone : clones)
        if (Vektu::GameObject* gameObject = clone)
            DestroyObjectHighLevel(gameObject, true);
    GetDelayedCallManager().ClearAll();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0)
        return 0;
    Fixture& fixture = GetFixture();
    NetworkManager& manager = *fixture.manager;
    Begin(manager, (bytes[0] & 1) == kFuzzAsClient);
    size_t at = 1;
    while (at + 2 <= size)
    {
        const size_t length = (static_cast<size_t>(bytes[at]) << 8) | bytes[at + 1];
        at += 2;
        const size_t taken = std::min(length, size - at);
        // Each packet gets a copy of exactly its length, so that a read past it is seen.
        Dispatch(manager, std::vector<uint8_t>(bytes + at, bytes + at + taken));
        at += taken;
    }
    DestroyClones(fixture);
    return 0;
}
