/*
 * Gives the network manager tests their shared machinery: a component that turns script messages
 * into strings in one process-wide list, helpers for hand-built messages, bare peers on the
 * loopback address, a child process that runs another test case, and the fixture that ties them
 * together. The helpers drive a manager by calling NetworkUpdate, so waiting goes through
 * PumpUntil, and RawPeer::Next polls its own queue from inside that loop. The fixture installs the
 * clock and the manager before it makes game objects, and takes them away after those objects are
 * gone.
 */
#include "Tests/Runtime/Network/NetworkManager/NetworkTestSupport.h"

#include "Platform/NetKit/NetClock.h"
#include "Platform/NetKit/PeerProtocol.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

IMPLEMENT_CLASS_HAS_INIT(NetworkMessageRecorder)

namespace
{
// Initialising this constant runs the registration during static initialisation, before main and
// so before SetUpTestSuite sets the object model up. The value itself is not read.
const int kRegistered = RegisterClass_NetworkMessageRecorder();

// A handler is not told which message it was called for, so the identifier is a template argument
// and each message gets its own instance. With 1 as data, the player-connected instance stores
// "OnPlayerConnected 1".
template <MessageIdentifier* kMessage>
void RecordWithValue(void*, int, MessageData& data)
{
    RecordedNetworkMessages().push_back(std::string(kMessage->messageName) + " " +
                                        std::to_string(data.GetData<int>()));
}

void RecordConnected(void*, int, MessageData&)
{
    RecordedNetworkMessages().push_back(kConnectedToServer.messageName);
}
} // namespace

// The class ID registered with a handler names the data its message carries, and it has to agree
// with what the handler reads: int for RecordWithValue. The connected message is registered with
// 0, and its handler leaves the data alone.
void NetworkMessageRecorder::InitializeClass()
{
    const int self = ClassID(NetworkMessageRecorder);
    Vektu::GameObject::RegisterMessageHandler(self, kServerInitialized,
                                              &RecordWithValue<&kServerInitialized>, ClassID(int));
    Vektu::GameObject::RegisterMessageHandler(self, kPlayerConnected,
                                              &RecordWithValue<&kPlayerConnected>, ClassID(int));
    Vektu::GameObject::RegisterMessageHandler(self, kConnectedToServer, &RecordConnected, 0);
    Vektu::GameObject::RegisterMessageHandler(self, kPlayerDisconnected,
                                              &RecordWithValue<&kPlayerDisconnected>, ClassID(int));
    Vektu::GameObject::RegisterMessageHandler(
        self, kDisconnectedFromServer, &RecordWithValue<&kDisconnectedFromServer>, ClassID(int));
    Vektu::GameObject::RegisterMessageHandler(
        self, kConnectionAttemptFailed, &RecordWithValue<&kConnectionAttemptFailed>, ClassID(int));
    Vektu::GameObject::RegisterMessageHandler(self, kMasterServerEvent,
                                              &RecordWithValue<&kMasterServerEvent>, ClassID(int));
    Vektu::GameObject::RegisterMessageHandler(
        self, kMasterServerConnectionAttemptFailed,
        &RecordWithValue<&kMasterServerConnectionAttemptFailed>, ClassID(int));
    Vektu::GameObject::RegisterMessageHandler(self, kDisconnectedFromMasterServer,
                                              &RecordWithValue<&kDisconnectedFromMasterServer>,
                                              ClassID(int));
}

std::vector<std::string>& RecordedNetworkMessages()
{
    // Constructed on first use, so it is ready whichever caller comes first. The list outlives
    // each test, which is why SetUp empties it.
    static std::vector<std::string> messages;
    return messages;
}

Bytes BytesOf(const NetKit::Packet& packet)
{
    return Bytes(packet.data, packet.data + packet.length);
}

Bytes BytesOf(const NetKit::BitStream& stream)
{
    return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

void Append32(Bytes& bytes, uint32_t value)
{
    // The highest byte goes first on any host: 50 is appended as 0, 0, 0, 50.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendAddress(Bytes& bytes, NetKit::SystemAddress address)
{
    // The IP bytes are taken in memory order and inverted, then the port follows uninverted with
    // its high byte first. Bytes 127, 0, 0, 1 become 128, 255, 255, 254, and port 25000 (0x61A8)
    // becomes 0x61, 0xA8.
    const uint8_t* ip = reinterpret_cast<const uint8_t*>(&address.binaryAddress);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(~ip[i]));
    bytes.push_back(static_cast<uint8_t>(address.port >> 8));
    bytes.push_back(static_cast<uint8_t>(address.port));
}

ReceivedRPC ReadRPC(const NetKit::Packet& packet)
{
    NetKit::RPCHeader header;
    ReceivedRPC rpc;
    // A non-null answer means the header could not be read. The result then keeps its defaults, so
    // callers can tell by the empty name.
    if (NetKit::ReadRPCHeader(packet.data, packet.length, &header) != nullptr)
        return rpc;
    rpc.name = header.name;
    rpc.bitCount = header.bitCount;
    rpc.hasTimestamp = header.hasTimestamp;
    // The length is counted in bits and rounded up to whole bytes, so 33 bits take (33 + 7) / 8 =
    // 5 bytes.
    rpc.parameters.assign(packet.data + header.dataOffset,
                          packet.data + header.dataOffset + (header.bitCount + 7) / 8);
    return rpc;
}

NetworkViewID Scene(uint32_t id)
{
    NetworkViewID viewID;
    viewID.SetSceneID(id);
    return viewID;
}

NetworkViewID Allocated(uint32_t id)
{
    NetworkViewID viewID;
    viewID.SetAllocatedID(id);
    return viewID;
}

bool PumpUntil(const std::vector<NetworkManager*>& managers, const std::function<bool()>& done,
               uint32_t timeoutMs)
{
    const uint64_t deadline = NetKit::GetTime() + timeoutMs;
    // The managers run before the condition is tested, and the test comes after the loop body, so
    // even a timeout of 0 gives one frame and one look at the condition.
    do
    {
        for (NetworkManager* manager : managers)
            manager->NetworkUpdate();
        if (done())
            return true;
        NetKit::Sleep(1);
    } while (NetKit::GetTime() < deadline);
    return false;
}

RawPeer::RawPeer()
{
    EXPECT_TRUE(m_Peer.Startup(8, 1, 0, 0));
    m_Peer.SetMaximumIncomingConnections(8);
}

bool RawPeer::Connect(uint16_t port, const std::string& password)
{
    return m_Peer.Connect("127.0.0.1", port, password.empty() ? nullptr : password.data(),
                          static_cast<int>(password.size()));
}

bool RawPeer::Send(const Bytes& bytes, NetKit::SystemAddress target)
{
    return m_Peer.Send(bytes.data(), static_cast<uint32_t>(bytes.size()), NetKit::kHighPriority,
                       NetKit::kReliableOrdered, 0, target, false);
}

PacketPtr RawPeer::Next(const std::vector<NetworkManager*>& managers, int number,
                        uint32_t timeoutMs)
{
    // The deleter points at m_Peer, so a returned packet must be released before its RawPeer is
    // destroyed. The pointer stays null when the time runs out.
    PacketPtr packet(nullptr, PacketDeleter{&m_Peer});
    PumpUntil(
        managers,
        [&]
        {
            while (NetKit::Packet* received = m_Peer.ReceiveIgnoreRPC())
            {
                // Ownership is taken before the number is checked, so a packet that does not match
                // is deallocated at the end of its pass.
                PacketPtr taken(received, PacketDeleter{&m_Peer});
                uint8_t first = received->length > 0 ? received->data[0] : 0;
                // A time-stamped message starts with the prefix byte and eight bytes of time, so
                // its own number is at offset 9. A shorter packet is matched by its first byte.
                if (first == NetKit::kMessageTimestamp && received->length > 9)
                    first = received->data[9];
                if (number < 0 || first == number)
                {
                    packet = std::move(taken);
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return packet;
}

ChildPeer::ChildPeer(const std::string& testCase, const std::vector<std::string>& environment)
{
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<std::string> variables;
    // The parent's variables come first and the added ones after them. Giving a name the parent
    // already has leaves two entries, with the parent's ahead.
    for (char** variable = environ; *variable != nullptr; ++variable)
        variables.emplace_back(*variable);
    variables.insert(variables.end(), environment.begin(), environment.end());
    // These pointers lead into the strings of variables, so they are collected only after the last
    // insertion, which could have moved the strings.
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + testCase;
    char* argv[] = {program.data(), filter.data(), nullptr};
    EXPECT_EQ(posix_spawn(&m_Pid, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up its copy of the write end, leaving the pipe to the child, so that its
    // end can be seen once the child is gone.
    close(pipeEnds[1]);
    m_Output = pipeEnds[0];
    // Reading an empty pipe must return at once, because the test has to go on running the
    // managers while the child is silent.
    fcntl(m_Output, F_SETFL, O_NONBLOCK);
}

ChildPeer::~ChildPeer()
{
    Kill();
    close(m_Output);
}

// A line may arrive in pieces, so text without its newline waits in m_Pending: "PEER rea" and
// later "dy\n" give the one line "ready". Complete lines without the prefix, such as the test
// framework's own output, are dropped.
void ChildPeer::ReadOutput()
{
    char buffer[4096];
    ssize_t count;
    while ((count = read(m_Output, buffer, sizeof(buffer))) > 0)
        m_Pending.append(buffer, static_cast<size_t>(count));
    size_t end;
    while ((end = m_Pending.find('\n')) != std::string::npos)
    {
        const std::string text = m_Pending.substr(0, end);
        m_Pending.erase(0, end + 1);
        if (text.rfind("PEER ", 0) == 0)
            m_Lines.push_back(text.substr(5));
    }
}

bool ChildPeer::Said(const std::string& line)
{
    ReadOutput();
    return IndexOf(line) >= 0;
}

std::string ChildPeer::LineStartingWith(const std::string& prefix)
{
    ReadOutput();
    for (const std::string& line : m_Lines)
        if (line.rfind(prefix, 0) == 0)
            return line;
    return std::string();
}

// Looks only at lines already taken from the pipe, so Said or LineStartingWith has to run first.
// Two results can be compared to check which line came earlier.
int ChildPeer::IndexOf(const std::string& line) const
{
    for (size_t i = 0; i < m_Lines.size(); ++i)
        if (m_Lines[i] == line)
            return static_cast<int>(i);
    return -1;
}

void ChildPeer::Kill()
{
    // Makes a second call harmless, as the destructor calls this too. It also keeps a pid of 0
    // from kill, where it would mean the test's own process group.
    if (m_Pid <= 0)
        return;
    kill(m_Pid, SIGKILL);
    // Collects the exit status, so that the killed child does not remain as a zombie.
    waitpid(m_Pid, nullptr, 0);
    m_Pid = 0;
}

void ReportToParent(const std::string& line)
{
    std::printf("PEER %s\n", line.c_str());
    // Output to a pipe is fully buffered, so without the flush the line would stay in the child
    // and be lost if it is killed.
    std::fflush(stdout);
}

void NetworkManagerFixture::SetUpTestSuite()
{
    InitializeObjectModelForTests();
}

void NetworkManagerFixture::SetUp()
{
    // The clock goes in before the manager is created, so the manager never runs on real time in a
    // test.
    GetTimeManager().SetRealtimeClock(&clock);
    manager = CreateObjectFromCode<NetworkManager>();
    SetManagerPtrInContext(ManagerContext::kNetworkManager, manager);
    MakeObject("Recorder");
    AddComponent(*objects.back(), ClassID(NetworkMessageRecorder), nullptr, nullptr);
    RecordedNetworkMessages().clear();
}

void NetworkManagerFixture::TearDown()
{
    // Objects go while the manager is still in its slot, so components being destroyed can still
    // reach it. The clock is taken out of the time manager at the end because it is a member of
    // this fixture and dies with it.
    for (NetworkManager* other : others)
        DestroySingleObject(other);
    for (Vektu::GameObject* object : objects)
        DestroyObjectHighLevel(object, true);
    DestroySingleObject(manager);
    SetManagerPtrInContext(ManagerContext::kNetworkManager, nullptr);
    NetworkManager::SetWallClockForTests(nullptr);
    GetTimeManager().SetRealtimeClock(nullptr);
}

NetworkManager& NetworkManagerFixture::MakeManager()
{
    others.push_back(CreateObjectFromCode<NetworkManager>());
    return *others.back();
}

uint16_t NetworkManagerFixture::StartServer()
{
    EXPECT_EQ(0, manager->InitializeServer(8, 0, false));
    // The server was asked for port 0, so the port it really got has to be read back.
    return static_cast<uint16_t>(manager->GetPort());
}

PacketPtr NetworkManagerFixture::JoinRawClient(RawPeer& client, uint16_t serverPort)
{
    EXPECT_TRUE(client.Connect(serverPort));
    // Next also runs the manager's frames, without which the server would not answer. The accepted
    // packet supplies the server's address for the request that follows.
    PacketPtr accepted = client.Next({manager}, NetKit::kMessageConnectionAccepted);
    EXPECT_NE(accepted, nullptr);
    Bytes request = {kRequestConnect};
    Append32(request, 1);
    EXPECT_TRUE(client.Send(request, accepted->systemAddress));
    return client.Next({manager}, kClientInit);
}

bool NetworkManagerFixture::Recorded(const std::string& message) const
{
    const std::vector<std::string>& messages = RecordedNetworkMessages();
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

Vektu::GameObject& NetworkManagerFixture::MakeObject(const std::string& name)
{
    objects.push_back(&CreateGameObject(name, "Transform", nullptr));
    return *objects.back();
}
