#include "Platform/NetKit/TableRequest.h"
#include "Platform/NetKit/TableSerializer.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Tools/Fuzz/FuzzObjectModel.h"
#include "Tools/Fuzz/MasterServerPacketFuzzInput.h"

#include <cstdint>
#include <vector>

// One input is one message of the master server or to it: a table, a request as the master
// server program reads it, or a packet handed to the interface's dispatch, with a network manager
// beside it. The interface's and the table readers' files are built here, instrumented; the rest
// of the engine comes from the player's build as one shared library.
namespace
{
MasterServerInterface& GetInterface()
{
    static MasterServerInterface* master = []
    {
        StartQuietObjectModel();
        StartFuzzManagers();
        NetworkManager* manager = static_cast<NetworkManager*>(
            Object::Produce(ClassID(NetworkManager), 0, kMemBaseObject, kCreateOnMainThread));
        manager->Reset();
        manager->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kNetworkManager, manager);
        MasterServerInterface* made = static_cast<MasterServerInterface*>(Object::Produce(
            ClassID(MasterServerInterface), 0, kMemBaseObject, kCreateOnMainThread));
        made->Reset();
        made->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kMasterServerInterface, made);
        // A master server nobody listens on: what the packets start goes nowhere.
        made->SetMasterServerID(NetKit::SystemAddress(0x0100007FU, 9));
        return made;
    }();
    return *master;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0)
        return 0;
    // Each message gets a copy of exactly its length, so that a read past it is seen.
    std::vector<uint8_t> message(bytes + 1, bytes + size);
    const uint32_t length = static_cast<uint32_t>(message.size());
    switch (bytes[0] % 3)
    {
    case kFuzzTable:
    {
        NetKit::Table table;
        NetKit::TableSerializer::DeserializeTable(message.data(), length, table);
        return 0;
    }
    case kFuzzRequest:
    {
        NetKit::TableRequest request;
        NetKit::ReadTableRequest(message.data(), length, request);
        return 0;
    }
    default:
    {
        MasterServerInterface& master = GetInterface();
        NetKit::Packet packet{master.GetMasterServerID(), NetKit::PeerGUID(), length,
                              message.empty() ? nullptr : message.data()};
        master.ProcessPacket(packet);
        master.ClearHostList();
        return 0;
    }
    }
}
