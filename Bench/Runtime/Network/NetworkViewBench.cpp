// A server's state send tick beside a plain packer and the kit's sends doing the same:
// - BM_StateSend_View: 32 transform views in reliable delta mode, each moved along x, send their
//   state to the 8 players (kit peers of the process that joined with the engine's connection
//   request) with SendToAllButOwner.
// - BM_StateSend_Kit: for each view the same message, the head and the moved transform packed by
//   a plain packer against the view's last record, sent with 8 kit Send calls.
// Every player has had the full state before timing starts, so both send only updates. The
// players take their packets after every tick on both sides. Counter messages: sent per tick.

#include "Bench/Support/BenchmarkMain.h"
#include "Bench/Support/NetworkBenchSession.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/BitStreamPacker.h"
#include "Runtime/Network/NetworkView.h"

#include <vector>

namespace
{
constexpr int kViews = 32;
constexpr int kDrainEvery = 1;
const float kPositionDelta = 1e-5F;
const float kRotationDelta = 1e-4F;

struct ViewSession : NetworkBenchSession
{
    ViewSession()
    {
        for (int i = 0; i < kViews; ++i)
        {
            Vektu::GameObject& object = CreateGameObject("Moving", "Transform", nullptr);
            NetworkView& view = *static_cast<NetworkView*>(
                AddComponent(object, ClassID(NetworkView), nullptr, nullptr));
            NetworkViewID viewID;
            viewID.SetAllocatedID(static_cast<uint32_t>(i + 1));
            view.SetViewID(viewID);
            views.push_back(&view);
            transforms.push_back(&object.GetComponentT<Transform>());
        }
        records.resize(kViews);
        // Every player gets the full state once, from the views and from the plain packer.
        for (NetworkView* view : views)
            view->SendToAllButOwner();
        for (int i = 0; i < kViews; ++i)
            PackPlain(i, 128);
        Drain();
    }

    void Move(int i)
    {
        Transform& transform = *transforms[static_cast<size_t>(i)];
        Vector3f position = transform.GetLocalPosition();
        position.x += 1.0F;
        transform.SetLocalPosition(position);
    }

    // The view's message as its Pack writes it, against the last record kept here.
    void PackPlain(int i, uint8_t messageID)
    {
        const Transform& transform = *transforms[static_cast<size_t>(i)];
        StateRecord& last = records[static_cast<size_t>(i)];
        stream.Reset();
        stream.Write(static_cast<uint8_t>(27));
        stream.Write(static_cast<uint64_t>(manager->GetTimestamp()));
        stream.Write(messageID);
        NetworkViewID viewID = views[static_cast<size_t>(i)]->GetViewID();
        viewID.Write(stream);
        Vector3f position = transform.GetLocalPosition();
        Quaternionf rotation = transform.GetLocalRotation();
        Vector3f scale = transform.GetLocalScale();
        newRecord.clear();
        newRecord.reserve(last.size());
        {
            BitstreamPacker packer(stream, &newRecord, messageID == 128 ? nullptr : last.data(),
                                   messageID == 128 ? 0 : static_cast<int>(last.size()), false);
            packer.Serialize(position, kPositionDelta);
            packer.Serialize(rotation, kRotationDelta);
            packer.Serialize(scale, kPositionDelta);
        }
        last.swap(newRecord);
        for (const NetKit::SystemAddress& address : addresses)
            manager->GetPeer()->Send(&stream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                                     address, false);
    }

    std::vector<NetworkView*> views;
    std::vector<Transform*> transforms;
    std::vector<StateRecord> records;
    StateRecord newRecord;
    NetKit::BitStream stream;
};

ViewSession& GetSession()
{
    static ViewSession session;
    return session;
}

void BM_StateSend_View(benchmark::State& state)
{
    ViewSession& session = GetSession();
    int ticks = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kViews; ++i)
        {
            session.Move(i);
            session.views[static_cast<size_t>(i)]->SendToAllButOwner();
        }
        if (++ticks % kDrainEvery == 0)
            session.Drain();
    }
    state.SetItemsProcessed(state.iterations() * kViews * kBenchPlayers);
    state.counters["messages"] = kViews * kBenchPlayers;
}
BENCHMARK(BM_StateSend_View);

void BM_StateSend_Kit(benchmark::State& state)
{
    ViewSession& session = GetSession();
    int ticks = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kViews; ++i)
        {
            session.Move(i);
            session.PackPlain(i, 127);
        }
        if (++ticks % kDrainEvery == 0)
            session.Drain();
    }
    state.SetItemsProcessed(state.iterations() * kViews * kBenchPlayers);
    state.counters["messages"] = kViews * kBenchPlayers;
}
BENCHMARK(BM_StateSend_Kit);
} // namespace

int main(int argc, char** argv)
{
    SendEngineLogToStandardError();
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
