// The load on loopback: this process is the server, and N processes of this program are clients
// that each own 32 moving transform views, streamed reliably in delta mode at 15 Hz. Every
// process counts the reliable full states and updates it hands to the kit and those it unpacks;
// after a drain they must agree. The kit's send and the view's unpack are wrapped at link time
// for the counts (CMakeLists.txt).
#include "Platform/NetKit/NetClock.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Runtime/Network/NetworkManager/NetworkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char kClientsVariable[] = "VEKTU_NETWORK_LOAD_CLIENTS";
const char kSecondsVariable[] = "VEKTU_NETWORK_LOAD_SECONDS";
const char kPortVariable[] = "VEKTU_NETWORK_LOAD_PORT";
const int kViewsPerClient = 32;
// Sets the manager's send rate and also the width of one TickTimes interval, 1000 / 15 = 66.7 ms,
// so changing it moves both together. The summary printed at the end spells out 15 Hz as text and
// does not follow it.
const float kSendRate = 15.0f;
const uint32_t kDrainMs = 3000;

// Each process has its own copy of these counters. The link-time wraps at the end raise the first
// two, and the server adds its own values to those the clients print.
uint64_t gReliableStatesSent = 0;
uint64_t gStatesUnpacked = 0;
int gErrors = 0;
bool gMoving = false;
bool gReportAsked = false;

// A full state or update: the time stamp's byte and time, then 127 or 128, behind a proxy's
// envelope if any.
bool IsStateMessage(const NetKit::BitStream& stream)
{
    // Without an envelope, byte 0 is 27, bytes 1 to 8 hold the time and byte 9 the message number,
    // so at least 10 bytes are needed. Behind the 7-byte envelope the number sits at byte 16 and
    // 17 bytes are needed.
    const uint8_t* data = stream.GetData();
    size_t length = stream.GetNumberOfBytesUsed();
    size_t head = 0;
    if (length > 0 && data[0] == NetKit::kProxyToServer)
        head = 1;
    else if (length > 0 && data[0] == NetKit::kProxyToClient)
        head = 7;
    // The length is tested first, so the reads at head and head + 9 stay inside the stream, and a
    // short or empty one is simply not a state message.
    return length > head + 9 && data[head] == 27 &&
           (data[head + 9] == kStateUpdate || data[head + 9] == kStateUpdateInitial);
}

// Hooked into the log as a preprocessor. It leaves the texts alone and counts a message when its
// mode has at least one of the kErrorModes bits, so warnings and plain lines do not fail the load.
void CountErrors(const std::string&, std::string&, std::string&, int, std::string&, int*, int mode,
                 int)
{
    if ((mode & kErrorModes) != 0)
        ++gErrors;
}

// These three handlers run inside NetworkUpdate and only set a flag. The loop in RunClient acts on
// it after the update returns.
void StartMoving(NetKit::RPCParameters*)
{
    gMoving = true;
}

void StopMoving(NetKit::RPCParameters*)
{
    gMoving = false;
}

void AskReport(NetKit::RPCParameters*)
{
    gReportAsked = true;
}

// The server finds this line by its prefix "counts " and reads it with a sscanf pattern in
// ServerAndClients, so wording and order must change in both places.
std::string CountsLine()
{
    return "counts sent " + std::to_string(gReliableStatesSent) + " applied " +
           std::to_string(gStatesUnpacked) + " errors " + std::to_string(gErrors);
}

// An unset variable, a text that is no number and "0" all give 0, which the tests take as "not
// given".
int EnvironmentNumber(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoi(value) : 0;
}

// Counts only the calling thread's CPU time, so sleeping and the work of other threads stay out.
// Only the difference of two calls has a meaning.
double ThreadCPUSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The CPU the server's frames take per send interval of 1/15 s.
class TickTimes
{
public:
    // Adds up frames until a send interval has passed, then stores the sum as one tick. With a
    // start at 1000 ms, a frame at 1066 still joins the tick (66 < 66.7) and one at 1067 joins and
    // closes it. A tick still open at the end is left out of the mean and the maximum.
    void AddFrame(double cpuSeconds, uint64_t nowMs)
    {
        m_Current += cpuSeconds;
        // 0 stands for "no frame yet", so the first frame sets the start of the first interval.
        if (m_TickStart == 0)
            m_TickStart = nowMs;
        if (static_cast<double>(nowMs - m_TickStart) < 1000.0 / kSendRate)
            return;
        m_Ticks.push_back(m_Current * 1000.0);
        m_Current = 0.0;
        m_TickStart = nowMs;
    }
    double MeanMs() const
    {
        double sum = 0.0;
        for (double tick : m_Ticks)
            sum += tick;
        return m_Ticks.empty() ? 0.0 : sum / static_cast<double>(m_Ticks.size());
    }
    double MaxMs() const
    {
        return m_Ticks.empty() ? 0.0 : *std::max_element(m_Ticks.begin(), m_Ticks.end());
    }

private:
    std::vector<double> m_Ticks;
    // Held in seconds, while the closed ticks in m_Ticks are in milliseconds.
    double m_Current = 0.0;
    uint64_t m_TickStart = 0;
};

class NetworkLoadTest : public NetworkManagerFixture
{
protected:
    void SetUp() override
    {
        NetworkManagerFixture::SetUp();
        // The send rate follows real time here.
        GetTimeManager().SetRealtimeClock(nullptr);
        manager->SetSendRate(kSendRate);
        gReliableStatesSent = 0;
        gStatesUnpacked = 0;
        gErrors = 0;
        gMoving = false;
        gReportAsked = false;
        // Hooked in after the base set-up, so errors logged there are not counted against the
        // load.
        RegisterLogPreprocessor(&CountErrors);
    }
    void TearDown() override
    {
        // Unhooked before the base class tears down, so what is logged while the objects go away
        // no longer reaches CountErrors.
        RegisterLogPreprocessor(nullptr);
        NetworkManagerFixture::TearDown();
    }

    // A prefab whose view streams its transform reliably in delta mode, known by the GUID 5, 6,
    // 7, 8 in every process.
    Vektu::GameObject& MakePrefab()
    {
        // Both roles call this before any mover is instantiated, because a process needs the
        // prefab under the same GUID to make its copy.
        Vektu::GameObject& prefab = MakeObject("Mover");
        NetworkView& view = *static_cast<NetworkView*>(
            AddComponent(prefab, ClassID(NetworkView), nullptr, nullptr));
        view.SetObserved(&prefab.GetComponentT<Transform>());
        view.SetStateSynchronization(NetworkView::kSyncReliableDeltaCompressed);
        manager->AddPrefab(VektuGUID(5, 6, 7, 8), PPtr<Vektu::GameObject>(&prefab));
        return prefab;
    }

    // Counts this process's own movers and the copies of other clients' movers alike. Views that
    // still have the default ID are passed over. With 3 clients the full number is 96 in each
    // process.
    static int ViewsWithIDs()
    {
        std::vector<Object*> views;
        Object::FindObjectsOfType(ClassID(NetworkView), &views, true);
        int count = 0;
        for (Object* object : views)
            count += static_cast<NetworkView*>(object)->GetViewID() != NetworkViewID() ? 1 : 0;
        return count;
    }

    // Sends a call without parameters, tied to no view and in group 0. It is not buffered, so the
    // server must wait until the clients have joined before it uses this.
    void Broadcast(const char* name)
    {
        NetKit::BitStream parameters;
        manager->PerformRPC(name, kRPCAll, parameters, NetworkViewID(), 0);
    }

    // The clients' side: connect, instantiate the movers, move them while the server says so.
    void RunClient(uint16_t port, int clients)
    {
        Vektu::GameObject& prefab = MakePrefab();
        // Registered before connecting, so the handlers are in place whenever the server's calls
        // arrive.
        manager->RegisterRPC("StartMoving", &StartMoving);
        manager->RegisterRPC("StopMoving", &StopMoving);
        manager->RegisterRPC("AskReport", &AskReport);
        ASSERT_EQ(manager->Connect("127.0.0.1", port, 0, ""), 0);
        ASSERT_TRUE(PumpUntil(
            {manager}, [&] { return Recorded("OnConnectedToServer"); }, 30000));
        std::vector<Transform*> movers;
        for (int i = 0; i < kViewsPerClient; ++i)
        {
            Object* copy = manager->Instantiate(prefab, Vector3f(static_cast<float>(i), 0, 0),
                                                Quaternionf::identity, 0);
            ASSERT_NE(copy, nullptr);
            Vektu::GameObject* object = GetGameObjectPtr(*copy);
            objects.push_back(object);
            movers.push_back(&object->GetComponentT<Transform>());
        }
        bool ready = false;
        bool reported = false;
        // Serves two purposes: the loop's limit of ten minutes, which ends a client whose server
        // never closes it, and the zero point of the movement's phase.
        const uint64_t start = NetKit::GetTime();
        while (!Recorded("OnDisconnectedFromServer 19") && NetKit::GetTime() - start < 600000)
        {
            manager->NetworkUpdate();
            // Waits for the movers of all clients, not just its own 32, so that no process is
            // still receiving instantiations when the measured part begins.
            if (!ready && ViewsWithIDs() >= kViewsPerClient * clients)
            {
                ready = true;
                ReportToParent("ready");
            }
            if (gMoving)
            {
                // The sine depends on the time, so a mover's position keeps changing and the delta
                // mode has something to send. Adding i gives neighbouring movers different heights
                // at the same moment.
                const float phase = static_cast<float>(NetKit::GetTime() - start) * 0.001f;
                for (size_t i = 0; i < movers.size(); ++i)
                    movers[i]->SetLocalPosition(Vector3f(
                        static_cast<float>(i), std::sin(phase + static_cast<float>(i)), 0));
            }
            // Reports once, then keeps updating until the server closes the connection, as the
            // other clients' counts may still be on their way.
            if (gReportAsked && !reported)
            {
                reported = true;
                ReportToParent(CountsLine());
            }
            NetKit::Sleep(1);
        }
    }

    // Frames of the server until the time is up, each followed by the clients' lines.
    void Serve(uint32_t ms, std::vector<std::unique_ptr<ChildPeer>>& children, TickTimes* ticks)
    {
        const uint64_t end = NetKit::GetTime() + ms;
        while (NetKit::GetTime() < end)
        {
            // Only NetworkUpdate lies between the two clock readings, so reading the clients'
            // output does not add to the measured cost. A null ticks, as in the drain, skips the
            // measuring.
            const double before = ThreadCPUSeconds();
            manager->NetworkUpdate();
            if (ticks != nullptr)
                ticks->AddFrame(ThreadCPUSeconds() - before, NetKit::GetTime());
            // The answer is dropped; the call is made to take in what the client has printed.
            for (std::unique_ptr<ChildPeer>& child : children)
                child->Said("");
            NetKit::Sleep(1);
        }
    }
};

// Runs only in a process that was given a port. In a plain run of the whole program it skips
// instead of looking for a server that is not there.
TEST_F(NetworkLoadTest, ClientRole)
{
    const int port = EnvironmentNumber(kPortVariable);
    if (port == 0)
        GTEST_SKIP() << "a client of the load, started by NetworkLoadTest.ServerAndClients";
    RunClient(static_cast<uint16_t>(port), EnvironmentNumber(kClientsVariable));
}

TEST_F(NetworkLoadTest, ServerAndClients)
{
    const int clients = EnvironmentNumber(kClientsVariable);
    const int seconds = EnvironmentNumber(kSecondsVariable);
    // A set port marks a client process, which must not become a server and start clients of its
    // own.
    if (clients == 0 || seconds == 0 || EnvironmentNumber(kPortVariable) != 0)
        GTEST_SKIP() << "run by the tests NetworkLoadTest and NetworkSoakTest";
    MakePrefab();
    // Port 0 leaves the choice to the system, so the real port is read back and handed to the
    // clients through their environment.
    ASSERT_EQ(0, manager->InitializeServer(clients, 0, false));
    const int port = manager->GetPort();
    std::vector<std::unique_ptr<ChildPeer>> children;
    for (int i = 0; i < clients; ++i)
        children.push_back(std::make_unique<ChildPeer>(
            "NetworkLoadTest.ClientRole",
            std::vector<std::string>{std::string(kPortVariable) + "=" + std::to_string(port),
                                     std::string(kClientsVariable) + "=" +
                                         std::to_string(clients)}));
    // The clients' "ready" lines are not enough: the server must hold a copy of each mover as
    // well, since it passes the updates on.
    const bool ready = PumpUntil(
        {manager},
        [&]
        {
            return std::all_of(children.begin(), children.end(),
                               [](std::unique_ptr<ChildPeer>& child)
                               { return child->Said("ready"); }) &&
                   ViewsWithIDs() >= kViewsPerClient * clients;
        },
        60000);
    ASSERT_TRUE(ready) << "the clients did not all join with their views";

    Broadcast("StartMoving");
    TickTimes ticks;
    Serve(static_cast<uint32_t>(seconds) * 1000, children, &ticks);
    Broadcast("StopMoving");
    // The clients have been told to stand still; updates under way get these 3 seconds to be
    // unpacked. One that arrives later would be counted as lost.
    Serve(kDrainMs, children, nullptr);
    Broadcast("AskReport");
    uint64_t sent = gReliableStatesSent;
    uint64_t applied = gStatesUnpacked;
    int errors = gErrors;
    for (std::unique_ptr<ChildPeer>& child : children)
    {
        std::string line;
        // The predicate assigns line as it looks, so the text is there once the wait succeeds. The
        // server keeps updating meanwhile, which keeps the connections served.
        ASSERT_TRUE(PumpUntil(
            {manager}, [&] { return !(line = child->LineStartingWith("counts ")).empty(); },
            30000));
        unsigned long long childSent = 0;
        unsigned long long childApplied = 0;
        int childErrors = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "counts sent %llu applied %llu errors %d", &childSent,
                              &childApplied, &childErrors),
                  3)
            << line;
        sent += childSent;
        applied += childApplied;
        errors += childErrors;
    }
    // Signed, so that more applied than sent shows up as a negative number and fails too, instead
    // of wrapping around.
    const long long lost = static_cast<long long>(sent) - static_cast<long long>(applied);
    std::printf("NetworkLoadTest: %d clients, %d objects, 15 Hz, %d s: reliable updates sent %llu, "
                "applied %llu, lost %lld; server CPU per tick mean %.3f ms, max %.3f ms\n",
                clients, clients * kViewsPerClient, seconds, static_cast<unsigned long long>(sent),
                static_cast<unsigned long long>(applied), lost, ticks.MeanMs(), ticks.MaxMs());
    std::fflush(stdout);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(errors, 0);
    // Every mover went to the server and on to the other clients in at least a third of the
    // ticks, so the load ran.
    const uint64_t ticksRun = static_cast<uint64_t>(seconds * kSendRate / 3.0f);
    // One update of a mover is unpacked by the server and by the other clients, which makes as
    // many times as there are clients. With 4 clients and 10 s, ticksRun is 50 and the floor is 50
    // * 4 * 32 * 4 = 25600.
    EXPECT_GE(applied, ticksRun * static_cast<uint64_t>(clients * kViewsPerClient * clients));
    // Closing a connection gives the client its "OnDisconnectedFromServer 19", the message that
    // ends its loop. The frames after it let the notices go out before the fixture is torn down.
    for (int player = 1; player <= clients; ++player)
        manager->CloseConnection(player, true);
    Serve(500, children, nullptr);
}
} // namespace

// The link-time wraps of the kit's send and the view's unpack.
extern "C" bool
__real__ZN6NetKit4Peer4SendEPKNS_9BitStreamENS_14PacketPriorityENS_17PacketReliabilityEhNS_13SystemAddressEb(
    NetKit::Peer* peer, const NetKit::BitStream* stream, NetKit::PacketPriority priority,
    NetKit::PacketReliability reliability, uint8_t channel, NetKit::SystemAddress target,
    bool broadcast);
// The linker's wrap option sends calls of Peer::Send here and binds the __real_ name to the kit's
// own function. The names carry the mangled signature and the object comes as the first argument,
// so a change to Send's parameters must be repeated in both declarations and in the build file.
extern "C" bool
__wrap__ZN6NetKit4Peer4SendEPKNS_9BitStreamENS_14PacketPriorityENS_17PacketReliabilityEhNS_13SystemAddressEb(
    NetKit::Peer* peer, const NetKit::BitStream* stream, NetKit::PacketPriority priority,
    NetKit::PacketReliability reliability, uint8_t channel, NetKit::SystemAddress target,
    bool broadcast)
{
    // Raises the count by one per call, even for a broadcast. The totals can therefore agree only
    // while each receiver gets a call of its own. Unreliable sends are left out, as they may be
    // lost by design.
    if (reliability == NetKit::kReliableOrdered && IsStateMessage(*stream))
        ++gReliableStatesSent;
    return __real__ZN6NetKit4Peer4SendEPKNS_9BitStreamENS_14PacketPriorityENS_17PacketReliabilityEhNS_13SystemAddressEb(
        peer, stream, priority, reliability, channel, target, broadcast);
}

extern "C" void __real__ZN11NetworkView6UnpackERN6NetKit9BitStreamER18NetworkMessageInfoi(
    NetworkView* view, NetKit::BitStream& stream, NetworkMessageInfo& info, int messageID);
extern "C" void __wrap__ZN11NetworkView6UnpackERN6NetKit9BitStreamER18NetworkMessageInfoi(
    NetworkView* view, NetKit::BitStream& stream, NetworkMessageInfo& info, int messageID)
{
    // Counted whatever the view's mode is; this matches the filter on sends because the views of
    // this load are all reliable.
    ++gStatesUnpacked;
    __real__ZN11NetworkView6UnpackERN6NetKit9BitStreamER18NetworkMessageInfoi(view, stream, info,
                                                                              messageID);
}
