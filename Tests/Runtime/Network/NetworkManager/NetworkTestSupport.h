#pragma once

#include "Platform/NetKit/Peer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Tests/Support/Runtime/ManualRealtimeClock.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

// A component that records the network manager's script messages, "OnPlayerConnected 1" or
// "OnConnectedToServer", in the order they arrive. Registered under a test class ID.
class NetworkMessageRecorder : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(NetworkMessageRecorder, Vektu::Component)

public:
    using Vektu::Component::Component;
    static void InitializeClass();
    static void CleanupClass() {}
};

std::vector<std::string>& RecordedNetworkMessages();

struct PacketDeleter
{
    NetKit::Peer* peer;
    void operator()(NetKit::Packet* packet) const { peer->DeallocatePacket(packet); }
};
typedef std::unique_ptr<NetKit::Packet, PacketDeleter> PacketPtr;
typedef std::vector<uint8_t> Bytes;

Bytes BytesOf(const NetKit::Packet& packet);
Bytes BytesOf(const NetKit::BitStream& stream);
// Big-endian words and the kit's address form, for hand-assembled messages.
void Append32(Bytes& bytes, uint32_t value);
void AppendAddress(Bytes& bytes, NetKit::SystemAddress address);
// The parameters of a kit RPC packet, or empty with a failure.
struct ReceivedRPC
{
    std::string name;
    Bytes parameters;
    uint32_t bitCount = 0;
    bool hasTimestamp = false;
};
ReceivedRPC ReadRPC(const NetKit::Packet& packet);

// View IDs of a scene view and of an allocated one.
NetworkViewID Scene(uint32_t id);
NetworkViewID Allocated(uint32_t id);

// Runs the managers' frames until done answers true or the time is up; false then.
bool PumpUntil(const std::vector<NetworkManager*>& managers, const std::function<bool()>& done,
               uint32_t timeoutMs = 5000);

// A bare kit peer on 127.0.0.1 that speaks the engine's messages byte by byte: a client, a
// proxy or a facilitator of the tests.
class RawPeer
{
public:
    RawPeer();
    NetKit::Peer& peer() { return m_Peer; }
    uint16_t Port() const { return m_Peer.GetInternalID().port; }
    NetKit::SystemAddress Address() const { return m_Peer.GetInternalID(); }
    bool Connect(uint16_t port, const std::string& password = std::string());
    bool Send(const Bytes& bytes, NetKit::SystemAddress target);
    // The next packet while the managers run; with a number, the next one of that number,
    // dropping others.
    PacketPtr Next(const std::vector<NetworkManager*>& managers, int number = -1,
                   uint32_t timeoutMs = 5000);

private:
    NetKit::Peer m_Peer;
};

// This test program started again to run one case, with more environment variables; it tells
// the test what it does in "PEER " lines on its standard output. Killed when it goes.
class ChildPeer
{
public:
    ChildPeer(const std::string& testCase, const std::vector<std::string>& environment);
    ~ChildPeer();
    ChildPeer(const ChildPeer&) = delete;
    ChildPeer& operator=(const ChildPeer&) = delete;

    // Takes what the child wrote so far; true once it wrote the line.
    bool Said(const std::string& line);
    // The first line it wrote that begins with the prefix, after taking what it wrote so far;
    // empty when none.
    std::string LineStartingWith(const std::string& prefix);
    int IndexOf(const std::string& line) const;
    const std::vector<std::string>& Lines() const { return m_Lines; }
    void Kill();

private:
    void ReadOutput();

    pid_t m_Pid = 0;
    int m_Output = -1;
    std::string m_Pending;
    std::vector<std::string> m_Lines;
};

// The child's side: one "PEER " line to the test that started it.
void ReportToParent(const std::string& line);

// The manager of slot 15, made for each test on the manual real-time clock, with a recorder of
// its script messages on a game object.
class NetworkManagerFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Another manager, outside the slot, destroyed with the fixture.
    NetworkManager& MakeManager();
    // A server on a free port, listening for up to eight players.
    uint16_t StartServer();
    // A raw client that completed the handshake with the server: its 129.
    PacketPtr JoinRawClient(RawPeer& client, uint16_t serverPort);
    bool Recorded(const std::string& message) const;
    Vektu::GameObject& MakeObject(const std::string& name);

    NetworkManager* manager = nullptr;
    ManualRealtimeClock clock;
    std::vector<NetworkManager*> others;
    std::vector<Vektu::GameObject*> objects;
};
