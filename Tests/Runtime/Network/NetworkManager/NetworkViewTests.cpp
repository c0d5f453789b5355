/*
 * Tests how observed components are packed into bit streams, and how a network view carries that
 * state and script calls between peers. A sender packs against the record of what it packed
 * before: without one the values go in full, with one each value has a flag bit and follows only
 * if it moved far enough. A receiver has to keep a matching record, which is why a full state must
 * come before updates. The first two fixtures call the pack functions directly, and the last one
 * sends real messages between the manager and raw peers.
 */
#include "Platform/NetKit/PeerProtocol.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/BitStreamPacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/PackStateSpecialized.h"
#include "Tests/Runtime/Network/NetworkManager/NetworkTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace
{
// The message head's length: the time stamp prefix, the number and a short view ID.
const uint32_t kHeadBytes = 1 + 8 + 1 + 2;

class PackStateSpecializedTest : public NetworkManagerFixture
{
protected:
    // The base class destroys the game objects first, so the animations are gone before the clips
    // they use.
    void TearDown() override
    {
        NetworkManagerFixture::TearDown();
        for (AnimationClip* clip : clips)
            DestroySingleObject(clip);
    }

    // An animation with one state per clip name, in that order.
    Animation& MakeAnimation(const std::string& name, const std::vector<std::string>& clipNames)
    {
        Animation& animation = *static_cast<Animation*>(
            AddComponent(MakeObject(name), ClassID(Animation), nullptr, nullptr));
        for (const std::string& clipName : clipNames)
        {
            clips.push_back(static_cast<AnimationClip*>(
                Object::Produce(ClassID(AnimationClip), 0, kMemBaseObject, kCreateOnMainThread)));
            clips.back()->SetName(clipName.c_str());
            animation.AddClip(*clips.back(), clipName);
        }
        // Runs after the last clip is added, so that there is a state for each one. Tests then
        // address states by their position in the clip list.
        animation.BuildAnimationStates();
        return animation;
    }

    // The animation's state against the record, which becomes the new one; whether it is worth
    // sending.
    static bool Pack(Animation& animation, StateRecord& record, NetKit::BitStream& stream)
    {
        // The packer reads the old record while it fills the new one, so the two must be separate.
        StateRecord next;
        stream.Reset();
        bool different = false;
        {
            // An empty record is passed as null, which asks for the full state. The inner scope
            // ends the packer, which was given both records, before they are swapped.
            BitstreamPacker packer(stream, &next, record.empty() ? nullptr : record.data(),
                                   static_cast<int>(record.size()), false);
            different = SerializeAnimation(animation, packer);
        }
        record.swap(next);
        return different;
    }

    // The values are set directly, so a test knows what a state holds before packing or reading.
    static void SetState(AnimationState& state, bool enabled, float weight, float time)
    {
        state.SetEnabled(enabled);
        state.SetWeight(weight);
        state.SetTime(time);
    }

    std::vector<AnimationClip*> clips;
};

TEST_F(PackStateSpecializedTest, AnUnmovedTransformIsTenZeroBitsAndNothingToSend)
{
    Transform& transform = MakeObject("Moved").GetComponentT<Transform>();
    transform.SetLocalTRS(Vector3f(1, 2, 3), Quaternionf::identity, Vector3f(1, 1, 1));
    StateRecord first;
    NetKit::BitStream stream;
    {
        // With no earlier record everything counts as changed, so the first pack is worth sending.
        BitstreamPacker packer(stream, &first, nullptr, 0, false);
        EXPECT_TRUE(PackTransform(transform, packer));
    }
    StateRecord second;
    stream.Reset();
    {
        BitstreamPacker packer(stream, &second, first.data(), static_cast<int>(first.size()),
                               false);
        EXPECT_FALSE(PackTransform(transform, packer));
    }
    // Three position, four rotation and three scale values give ten flags. All are 0, and ten bits
    // fill two bytes.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 10U);
    EXPECT_EQ(BytesOf(stream), (Bytes{0, 0}));
}

TEST_F(PackStateSpecializedTest, AReceivedTransformIsAppliedOnlyWhenFinite)
{
    Transform& transform = MakeObject("Received").GetComponentT<Transform>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The second case spoils the first value and the third spoils the rotation's w. In the third
    // the position is finite, yet it must not be applied on its own.
    const struct
    {
        float x;
        float w;
        bool applied;
    } cases[] = {{4.0f, 1.0f, true}, {nan, 1.0f, false}, {4.0f, inf, false}};
    for (const auto& c : cases)
    {
        transform.SetLocalTRS(Vector3f::zero, Quaternionf::identity, Vector3f(1, 1, 1));
        NetKit::BitStream stream;
        // These are the ten values in message order: position, rotation, scale. They carry no flag
        // bits, because the packer below reads without a record.
        for (float value : {c.x, 5.0f, 6.0f, 0.0f, 0.0f, 0.0f, c.w, 2.0f, 2.0f, 2.0f})
            stream.Write(value);
        BitstreamPacker packer(stream, true);
        UnpackTransform(transform, packer);
        // A refused message leaves the position at zero, where each pass starts, so the comparison
        // comes out false.
        EXPECT_EQ(transform.GetLocalPosition() == Vector3f(4, 5, 6), c.applied) << c.x << c.w;
    }
    // A cut message applies nothing either.
    NetKit::BitStream cut;
    // Only x is there, 32 bits of the 320 a transform needs. The last case above was refused, so
    // the transform is still at zero when this one is read.
    cut.Write(9.0f);
    BitstreamPacker packer(cut, true);
    UnpackTransform(transform, packer);
    EXPECT_EQ(transform.GetLocalPosition(), Vector3f::zero);
}

TEST_F(PackStateSpecializedTest, AnAnimationSendsItsStatesInOrderAndOnlyWhatMovedBeyondAHundredth)
{
    // The stream carries no clip names, so both sides must list their clips in the same order for
    // the values to reach the right states.
    Animation& sender = MakeAnimation("Sender", {"walk", "run"});
    SetState(*sender.GetAnimationStates()[0], true, 0.25f, 1.5f);
    SetState(*sender.GetAnimationStates()[1], false, 0.75f, 0.5f);
    StateRecord record;
    NetKit::BitStream stream;
    EXPECT_TRUE(Pack(sender, record, stream));

    // The receiver builds its record from the full state, as a view's receiver does.
    Animation& receiver = MakeAnimation("Receiver", {"walk", "run"});
    StateRecord received;
    {
        StateRecord next;
        // While reading, the packer fills next with what it received. That becomes the record the
        // later partial update is read against.
        BitstreamPacker packer(stream, &next, nullptr, 0, true);
        SerializeAnimation(receiver, packer);
        EXPECT_TRUE(packer.NoErrors());
        received.swap(next);
    }
    const AnimationState& walk = *receiver.GetAnimationStates()[0];
    const AnimationState& run = *receiver.GetAnimationStates()[1];
    EXPECT_TRUE(walk.GetEnabled());
    EXPECT_FLOAT_EQ(walk.GetWeight(), 0.25f);
    EXPECT_FLOAT_EQ(static_cast<float>(walk.GetTime()), 1.5f);
    EXPECT_FALSE(run.GetEnabled());
    EXPECT_FLOAT_EQ(run.GetWeight(), 0.75f);
    EXPECT_FLOAT_EQ(static_cast<float>(run.GetTime()), 0.5f);

    // Within 0.01: the enabled bit and two flag bits 0 per state, nothing worth sending.
    sender.GetAnimationStates()[0]->SetWeight(0.255f);
    // The weight moved from 0.25 to 0.255, which is less than the threshold.
    EXPECT_FALSE(Pack(sender, record, stream));
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 2U * 3U);

    // A time moved by more: only that value goes, and the receiver follows.
    sender.GetAnimationStates()[1]->SetTime(0.75f);
    EXPECT_TRUE(Pack(sender, record, stream));
    // The time moved from 0.5 to 0.75, so its flag is 1 and a 32-bit float follows it: 6 + 32 = 38
    // bits in total.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 2U * 3U + 32U);
    StateRecord next;
    // The stream holds a single value, and the others come from the received record. Without that
    // record the bits would be read as a full state and make no sense.
    BitstreamPacker packer(stream, &next, received.data(), static_cast<int>(received.size()), true);
    SerializeAnimation(receiver, packer);
    EXPECT_FLOAT_EQ(static_cast<float>(run.GetTime()), 0.75f);
    // The sender is at 0.255 by now. Changes below the threshold are not sent, so the two sides
    // may differ by that much.
    EXPECT_FLOAT_EQ(walk.GetWeight(), 0.25f);
}

TEST_F(PackStateSpecializedTest, AReceivedAnimationReadsItsOwnStatesAndOnlyFiniteValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        float weight;
        float time;
        bool applied;
    } cases[] = {{"finite", 0.5f, 2.0f, true},
                 {"a NaN weight", nan, 2.0f, false},
                 {"an infinite time", 0.5f, std::numeric_limits<float>::infinity(), false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The sender has three states, the receiver only one: it reads its own.
        NetKit::BitStream stream;
        // Each state takes 1 + 32 + 32 = 65 bits, without flags because there is no record.
        for (int i = 0; i < 3; ++i)
        {
            stream.Write(true);
            stream.Write(c.weight);
            stream.Write(c.time);
        }
        Animation& receiver = MakeAnimation(c.name, {"idle"});
        AnimationState& idle = *receiver.GetAnimationStates()[0];
        // The starting values differ from the ones sent in all three fields, so a partly applied
        // state would be noticed.
        SetState(idle, false, 1.0f, 0.0f);
        BitstreamPacker packer(stream, true);
        SerializeAnimation(receiver, packer);
        // A value that is not finite was still read correctly, so the packer reports no error.
        // Refusing it is left to the code that applies the state.
        EXPECT_TRUE(packer.NoErrors());
        EXPECT_EQ(idle.GetEnabled(), c.applied);
        EXPECT_EQ(idle.GetWeight() == 0.5f, c.applied);
        EXPECT_EQ(idle.GetTime() == 2.0, c.applied);
        // Exactly one state was read, and the sender's other two stay in the stream.
        EXPECT_EQ(stream.GetReadOffset(), 65U);
    }
    // A state cut short applies nothing.
    NetKit::BitStream cut;
    // 33 bits: the enabled bit and the weight are present, but the time is missing. Neither of the
    // two values that could be read may be applied, and this time the packer does report an error.
    cut.Write(true);
    cut.Write(0.5f);
    Animation& receiver = MakeAnimation("Cut", {"idle"});
    AnimationState& idle = *receiver.GetAnimationStates()[0];
    SetState(idle, false, 1.0f, 0.0f);
    BitstreamPacker packer(cut, true);
    SerializeAnimation(receiver, packer);
    EXPECT_FALSE(packer.NoErrors());
    EXPECT_FALSE(idle.GetEnabled());
    EXPECT_EQ(idle.GetWeight(), 1.0f);
}

// A rigid body on a game object of its own, with a physics manager in its slot for the test.
class RigidbodyStateTest : public NetworkManagerFixture
{
protected:
    // The physics manager is reset and put in its slot before it is woken. It is there before a
    // test adds its first body.
    void SetUp() override
    {
        NetworkManagerFixture::SetUp();
        physics = static_cast<PhysicsManager*>(
            Object::Produce(ClassID(PhysicsManager), 0, kMemBaseObject, kCreateOnMainThread));
        physics->Reset();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, physics);
        physics->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    // The bodies are destroyed by the base class while the physics manager is still in its slot.
    // Only then is the slot emptied and the manager destroyed.
    void TearDown() override
    {
        NetworkManagerFixture::TearDown();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        DestroySingleObject(physics);
    }

    Rigidbody& MakeBody(const std::string& name)
    {
        Vektu::GameObject& object = MakeObject(name);
        return *static_cast<Rigidbody*>(AddComponent(object, ClassID(Rigidbody), nullptr, nullptr));
    }

    // The body's state against the record, which becomes the new one; whether it is worth sending.
    static bool Pack(Rigidbody& body, StateRecord& record, NetKit::BitStream& stream)
    {
        // Works as the animation helper does: the old record is compared, a new one is filled, and
        // they change places once the packer is gone. The record moves on even when nothing was
        // worth sending.
        StateRecord next;
        stream.Reset();
        bool different = false;
        {
            BitstreamPacker packer(stream, &next, record.empty() ? nullptr : record.data(),
                                   static_cast<int>(record.size()), false);
            different = SerializeRigidbody(body, packer);
        }
        record.swap(next);
        return different;
    }

    PhysicsManager* physics = nullptr;
};

TEST_F(RigidbodyStateTest, ABodyAtRestStillSendsARotationThatMoved)
{
    Rigidbody& body = MakeBody("Resting");
    body.SetPosition(Vector3f(1, 2, 3));
    StateRecord record;
    NetKit::BitStream stream;
    // The first pack has no record and sends the full state. The second finds nothing changed and
    // writes only flags: three for position, four for rotation and three for each velocity.
    EXPECT_TRUE(Pack(body, record, stream));
    EXPECT_FALSE(Pack(body, record, stream));
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 13U) << "one flag bit 0 per value";

    // A turn of about 2e-4 in y and w: only the rotation's changed values go.
    body.SetRotation(NormalizeSafe(Quaternionf(0.0F, 2e-4F, 0.0F, 1.0F)));
    EXPECT_TRUE(Pack(body, record, stream));
    // After normalising, y is about 2e-4, which is beyond the threshold, while w is about 1 - 2e-8
    // and well within it. One float therefore joins the 13 flags.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 13U + 32U) << "y changed, w stayed within 1e-4";
}

TEST_F(RigidbodyStateTest, AReceivedBodyIsAppliedOnlyWhenFinite)
{
    Rigidbody& body = MakeBody("Received");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        float positionX;
        float velocityX;
        bool applied;
    } cases[] = {{"finite", 4.0f, 1.0f, true},
                 {"a NaN position", nan, 1.0f, false},
                 {"an infinite velocity", 4.0f, std::numeric_limits<float>::infinity(), false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        body.SetPosition(Vector3f::zero);
        NetKit::BitStream stream;
        // Position, rotation, velocity and angular velocity, 13 values in message order. The
        // rotation is the identity, with its 1 in the seventh place.
        for (float value : {c.positionX, 5.0f, 6.0f, 0.0f, 0.0f, 0.0f, 1.0f, c.velocityX, 0.0f,
                            0.0f, 0.0f, 0.0f, 0.0f})
            stream.Write(value);
        BitstreamPacker packer(stream, true);
        SerializeRigidbody(body, packer);
        // The infinite velocity comes with a good position, and that position must be refused too:
        // a body's state is applied as a whole or not at all.
        EXPECT_EQ(body.GetPosition() == Vector3f(4, 5, 6), c.applied);
    }
}

class NetworkViewTest : public NetworkManagerFixture
{
protected:
    // The ID is set after the component is added, as it decides who owns the view and under which
    // ID messages find it.
    NetworkView& MakeView(const std::string& name, const NetworkViewID& viewID)
    {
        Vektu::GameObject& object = MakeObject(name);
        NetworkView& view = *static_cast<NetworkView*>(
            AddComponent(object, ClassID(NetworkView), nullptr, nullptr));
        view.SetViewID(viewID);
        return view;
    }

    // One send tick of the server.
    void Tick()
    {
        // The clock is manual and stands still between ticks, so the many updates made while
        // waiting for a packet do not become further sends.
        clock.now += 0.1;
        manager->NetworkUpdate();
    }

    // The state message the raw client gets next, or null within the time.
    PacketPtr NextState(RawPeer& peer, int number, uint32_t timeoutMs = 3000)
    {
        return peer.Next({manager}, number, timeoutMs);
    }
};

TEST_F(NetworkViewTest, ANewPlayerGetsTheFullStateThenOnlyWhatMoved)
{
    const uint16_t port = StartServer();
    NetworkView& view = MakeView("Moving", Allocated(1));
    Transform& transform = view.GetGameObject()->GetComponentT<Transform>();
    transform.SetLocalTRS(Vector3f(1, 2, 3), Quaternionf::identity, Vector3f(1, 1, 1));
    RawPeer first;
    ASSERT_NE(JoinRawClient(first, port), nullptr);

    Tick();
    // Next looks behind the time stamp, so the number given here is the one at offset 9 and not
    // the first byte.
    PacketPtr full = NextState(first, kStateUpdateInitial);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->data[0], NetKit::kMessageTimestamp);
    NetKit::BitStream viewID;
    Allocated(1).Write(viewID);
    // The view ID follows one prefix byte, eight bytes of time and the message number, so it
    // starts at offset 10. It is short enough for two bytes.
    EXPECT_EQ(full->data[10], viewID.GetData()[0]);
    EXPECT_EQ(full->data[11], viewID.GetData()[1]);

    // Only x moved: its flag and value, then nine zero flags.
    transform.SetLocalTRS(Vector3f(1.5f, 2, 3), Quaternionf::identity, Vector3f(1, 1, 1));
    Tick();
    PacketPtr update = NextState(first, kStateUpdate);
    ASSERT_NE(update, nullptr);
    // 1 + 32 + 9 = 42 bits round up to 6 bytes, and with the 12 bytes of the head the message is
    // 18 bytes long.
    EXPECT_EQ(update->length, kHeadBytes + (1 + 32 + 9 + 7) / 8);

    // Nothing moved: nothing is sent.
    Tick();
    // -1 accepts any message, so anything at all would fail the check. Silence always costs the
    // whole timeout, hence the short one.
    EXPECT_EQ(NextState(first, -1, 300), nullptr);

    // A new player makes everyone take the full state again, so that every record stays alike.
    RawPeer second;
    ASSERT_NE(JoinRawClient(second, port), nullptr);
    Tick();
    EXPECT_NE(NextState(second, kStateUpdateInitial), nullptr);
    // This packet may have arrived while the line above waited for the second client. It stays in
    // the first peer's own queue until asked for.
    EXPECT_NE(NextState(first, kStateUpdateInitial), nullptr);
}

TEST_F(NetworkViewTest, AClientAppliesTheServersStateOnlyAfterTheFirstFullState)
{
    RawPeer server;
    // The manager is the client in this test, and the raw peer answers its request by hand. State
    // messages are sent only once the manager has accepted the init message.
    ASSERT_EQ(manager->Connect("127.0.0.1", server.Port(), 0, ""), 0);
    PacketPtr request = server.Next({manager}, kRequestConnect);
    ASSERT_NE(request, nullptr);
    Bytes init = {kClientInit};
    for (uint32_t word : {1U, 0U, 1U, 50U, 2U, 1U, 2U})
        Append32(init, word);
    ASSERT_TRUE(server.Send(init, request->systemAddress));
    ASSERT_TRUE(PumpUntil({manager}, [&] { return manager->IsClient(); }));

    NetworkView& view = MakeView("Remote", Scene(1));
    Transform& transform = view.GetGameObject()->GetComponentT<Transform>();
    // Writes a message as a server would: time stamp, number, view ID, then ten values in full, as
    // the packer gets no earlier record. Only the number tells an update from an initial state
    // here, so the two messages differ in how they must be treated and not in their layout.
    const auto message = [](uint8_t number, const Vector3f& position)
    {
        NetKit::BitStream stream;
        stream.Write(uint8_t(NetKit::kMessageTimestamp));
        stream.Write(uint64_t(5));
        stream.Write(number);
        Scene(1).Write(stream);
        StateRecord record;
        BitstreamPacker packer(stream, &record, nullptr, 0, false);
        // Serialize serves both reading and writing and works on the variable it is given, so the
        // constant position is copied first.
        Vector3f p = position;
        Quaternionf r = Quaternionf::identity;
        Vector3f s(1, 1, 1);
        packer.Serialize(p, 1e-5f);
        packer.Serialize(r, 1e-4f);
        packer.Serialize(s, 1e-5f);
        return BytesOf(stream);
    };
    LogCapture log;
    ASSERT_TRUE(server.Send(message(kStateUpdate, Vector3f(7, 7, 7)), request->systemAddress));
    // Waiting for the log line shows that the update has arrived and been refused. Checking the
    // position straight away would pass even if the message were still on its way.
    EXPECT_TRUE(PumpUntil({manager}, [&] { return log.Contains("no initial state has ever"); }));
    EXPECT_EQ(transform.GetLocalPosition(), Vector3f::zero);

    ASSERT_TRUE(
        server.Send(message(kStateUpdateInitial, Vector3f(4, 5, 6)), request->systemAddress));
    EXPECT_TRUE(
        PumpUntil({manager}, [&] { return transform.GetLocalPosition() == Vector3f(4, 5, 6); }));
    EXPECT_TRUE(view.HasReceivedInitialState());
}

TEST_F(NetworkViewTest, AnUnsupportedObservedComponentSendsNothing)
{
    const uint16_t port = StartServer();
    NetworkView& view = MakeView("Unsupported", Allocated(2));
    // The view observes itself, which is a simple way to get a component that has no packing of
    // its own.
    view.SetObserved(&view);
    RawPeer client;
    ASSERT_NE(JoinRawClient(client, port), nullptr);
    LogCapture log;
    Tick();
    EXPECT_TRUE(log.Contains("Network View synchronization of  NetworkView is not supported. Pack "
                             "the state manually from a script."));
    // The initial state goes out whatever Pack answered; nothing follows it.
    EXPECT_NE(NextState(client, kStateUpdateInitial), nullptr);
    // The client now counts as having the initial state, so from here on the view would send
    // updates only, and there is nothing to put in one.
    Tick();
    EXPECT_EQ(NextState(client, -1, 300), nullptr);
}
// A client's script call as it sends it: the view ID, the mode, for mode 3 the relay bit and
// the target, then one 32-bit argument.
void WriteScriptCall(NetKit::BitStream& call, const NetworkViewID& viewID, uint32_t mode,
                     int target, uint32_t argument)
{
    call.Reset();
    viewID.Write(call);
    // The mode is written in three bits, but only its low two decide whether a target follows, so
    // the third bit is masked off in the test below.
    call.WriteValue(mode, 3);
    if ((mode & 3) == 3)
    {
        // A target of 2 writes a 1 bit and 32 bits of number, while -1 writes a single 0 bit. The
        // second form is what the server passes on, so tests use it to build the expected bytes.
        call.Write(target >= 0);
        if (target >= 0)
            call.Write(int32_t(target));
    }
    call.Write(argument);
}

TEST_F(NetworkViewTest, TheServerPassesClientScriptCallsOnAsTheirModeAsks)
{
    const uint16_t port = StartServer();
    // The name has to be registered before a client calls it, or the server would have no handler
    // for it.
    NetworkView::RegisterRPC("Shout");
    MakeView("Shouter", Scene(4));
    RawPeer first, second;
    PacketPtr firstInit = JoinRawClient(first, port);
    ASSERT_NE(firstInit, nullptr);
    ASSERT_NE(JoinRawClient(second, port), nullptr);
    // This is the server's address as the first client sees it, which is what its calls must be
    // sent to.
    const NetKit::SystemAddress server = firstInit->systemAddress;
    NetKit::BitStream call;
    // Each use rewrites call, so afterwards it holds exactly what was sent last and can be
    // compared with what the other client gets. A failed assertion leaves only this lambda, and
    // the test goes on.
    const auto send = [&](const NetworkViewID& viewID, uint32_t mode, int target, uint32_t value)
    {
        WriteScriptCall(call, viewID, mode, target, value);
        ASSERT_TRUE(first.peer().RPC("Shout", &call, NetKit::kHighPriority,
                                     NetKit::kReliableOrdered, 0, server, false, nullptr));
    };
    // When no call arrives in time the result is a default one, so an empty name stands for
    // silence.
    const auto received = [&](RawPeer& peer, uint32_t timeoutMs = 3000)
    {
        PacketPtr packet = peer.Next({manager}, NetKit::kMessageRPC, timeoutMs);
        return packet != nullptr ? ReadRPC(*packet) : ReceivedRPC();
    };

    // Everyone, buffered: the other client hears it, the buffer keeps it under the sender.
    send(Scene(4), kRPCAll | kRPCBuffered, -1, 11);
    const ReceivedRPC relayed = received(second);
    EXPECT_EQ(relayed.name, "Shout");
    // The call is relayed bit for bit, with view ID and mode included.
    EXPECT_EQ(relayed.bitCount, call.GetNumberOfBitsUsed());
    EXPECT_EQ(relayed.parameters, BytesOf(call));
    ASSERT_EQ(manager->GetRPCBuffer().size(), 1U);
    // The sender is kept as a player number, and the first client to join is player 1.
    EXPECT_EQ(manager->GetRPCBuffer().front().sender, 1);

    // One player: passed on with the relay bit clear and without the target.
    send(Scene(4), kRPCSpecificTarget, 2, 12);
    NetKit::BitStream passedOn;
    WriteScriptCall(passedOn, Scene(4), kRPCSpecificTarget, -1, 12);
    EXPECT_EQ(received(second).parameters, BytesOf(passedOn));
    // The sender hears nothing back. This covers the earlier call to everyone as well, since an
    // echo of it would still be waiting in this peer's queue.
    EXPECT_EQ(received(first, 300).name, "");

    LogCapture log;
    // No view has scene ID 9, so the server has nothing to deliver the call to. The wait ends when
    // the log names the missing view.
    send(Scene(9), kRPCAll, -1, 13);
    EXPECT_TRUE(PumpUntil({manager},
                          [&]
                          {
                              return log.Contains("because the networkView "
                                                  "'SceneID: 9 Level Prefix: 0' "
                                                  "doesn't exist");
                          }));
    manager->SetDebugLevel(1);
    // Turns group 0 off for player 1, the sender. The view was never given another group, so the
    // next call is dropped.
    manager->SetReceivingGroupEnabled(1, 0, false);
    send(Scene(4), kRPCAll, -1, 14);
    EXPECT_TRUE(PumpUntil({manager},
                          [&]
                          {
                              return log.Contains("RPC Shout is ignored since the "
                                                  "group of the network view is "
                                                  "disabled.");
                          }));
    // Neither 13 nor 14 reached the second client: a relayed copy of either would be found here,
    // as its queue has not been read since the targeted call.
    EXPECT_EQ(received(second, 300).name, "");
}
} // namespace
