/*
 * Introduces connected peers to each other and watches the pair for a short time in case one side
 * leaves. Handle keeps the map of connected peers current, Introduce finds the target there and
 * records the pair as pending, and Forget uses that record to tell the side that stays. The map
 * and the pending list have no lock and belong to the serving thread; the counters are atomic
 * because their getters can be called from other threads.
 */
#include "Tools/NetServices/FacilitatorService.h"

#include "Tools/NetServices/AddressKey.h"
#include "Tools/NetServices/ServePeer.h"

#include "Platform/NetKit/NetClock.h"
#include "Platform/NetKit/PeerProtocol.h"
#include "Platform/NetKit/PunchThroughClient.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

namespace
{
using NetKit::PeerGUID;
using NetKit::SystemAddress;

const uint16_t kMaxFacilitatorConnections = 256;
const size_t kMaxPendingPunches = 256;
// Longer than both sides' tries: a side that goes after that no longer matters to the other.
const uint64_t kPunchWatchMs = 3000;
} // namespace

FacilitatorService::FacilitatorService(const Options& options)
    : m_Options(options)
{
}

FacilitatorService::~FacilitatorService()
{
    // Destroying a std::thread that is still joinable terminates the program, so the thread is
    // joined here even if the owner never called Stop.
    Stop();
}

bool FacilitatorService::Start()
{
    if (!m_Peer.Startup(kMaxFacilitatorConnections, 1, m_Options.port, 0, "127.0.0.1"))
        return false;
    m_Peer.SetMaximumIncomingConnections(kMaxFacilitatorConnections);
    m_Port = m_Peer.GetInternalID().port;
    m_Quit = false;
    m_Thread = std::thread(&FacilitatorService::Serve, this);
    return true;
}

void FacilitatorService::Stop()
{
    m_Quit = true;
    if (m_Thread.joinable())
        m_Thread.join();
    m_Peer.Shutdown(100);
}

bool FacilitatorService::ReadPunchRequest(const uint8_t* data, uint32_t length, PeerGUID* target)
{
    NetKit::BitStream stream(data, length, false);
    uint8_t number = 0;
    // A request is exactly 9 bytes, one for the number and eight for the GUID, so a longer one is
    // turned down just like a shorter one.
    return length == 9 && stream.Read(number) && number == NetKit::kPunchRequest &&
           stream.Read(target->g);
}

void FacilitatorService::Serve()
{
    ServePeer(
        m_Peer, m_Quit, [this](const NetKit::Packet& packet) { Handle(packet); },
        [this]
        {
            const uint64_t now = NetKit::GetTime();
            // A punch ordered at time 10000 has until = 13000: it is still kept at 13000 and goes
            // in the first pass after that.
            m_Pending.erase(std::remove_if(m_Pending.begin(), m_Pending.end(),
                                           [&](const PendingPunch& punch)
                                           { return now > punch.until; }),
                            m_Pending.end());
        });
}

void FacilitatorService::Handle(const NetKit::Packet& packet)
{
    switch (packet.data[0])
    {
    case NetKit::kMessageNewIncomingConnection:
        // Assigning instead of inserting replaces the GUID if the address is already in the map,
        // so a later lookup finds the newcomer.
        m_Peers[AddressKey(packet.systemAddress)] = packet.guid;
        ++m_Connections;
        return;
    case NetKit::kMessageDisconnectionNotice:
    case NetKit::kMessageConnectionLost:
        return Forget(packet.systemAddress);
    case NetKit::kPunchRequest:
        return Introduce(packet);
    default:
        Refuse(packet, "of an unknown kind");
    }
}

void FacilitatorService::Introduce(const NetKit::Packet& packet)
{
    PeerGUID target;
    if (!ReadPunchRequest(packet.data, packet.length, &target))
        return Refuse(packet, "without a target");
    if (m_Peers.count(AddressKey(packet.systemAddress)) == 0)
        return Refuse(packet, "from a peer it does not know");
    // The map is keyed by address, so finding a GUID means walking its entries.
    auto found = std::find_if(m_Peers.begin(), m_Peers.end(),
                              [&](const auto& entry) { return entry.second == target; });
    // A full pending list gets the same answer as an absent target, so no punch is started that
    // could not be watched.
    if (found == m_Peers.end() || m_Pending.size() >= kMaxPendingPunches)
    {
        NetKit::BitStream answer;
        answer.Write(NetKit::kPunchTargetNotConnected);
        answer.Write(target.g);
        return Send(answer, packet.systemAddress);
    }
    const SystemAddress targetAddress(found->first.first, found->first.second);
    // Each side is told about the other: when A asks for B, A gets B's address and GUID with true,
    // and B gets A's with false.
    NetKit::PunchOrder toInitiator{targetAddress, target, true};
    NetKit::PunchOrder toTarget{packet.systemAddress, packet.guid, false};
    NetKit::BitStream order;
    NetKit::PunchThroughClient::WritePunchOrder(toInitiator, order);
    Send(order, packet.systemAddress);
    order.Reset();
    NetKit::PunchThroughClient::WritePunchOrder(toTarget, order);
    Send(order, targetAddress);
    m_Pending.push_back({packet.systemAddress, targetAddress, NetKit::GetTime() + kPunchWatchMs});
}

void FacilitatorService::Forget(SystemAddress address)
{
    auto known = m_Peers.find(AddressKey(address));
    if (known == m_Peers.end())
        return;
    // The GUID is copied out first because erasing the entry invalidates the iterator, and the
    // notices below still need it.
    const PeerGUID gone = known->second;
    m_Peers.erase(known);
    for (const PendingPunch& punch : m_Pending)
    {
        if (punch.initiator != address && punch.target != address)
            continue;
        NetKit::BitStream lost;
        lost.Write(NetKit::kPunchTargetLost);
        lost.Write(gone.g);
        Send(lost, punch.initiator == address ? punch.target : punch.initiator);
    }
    // The pairs are removed only after the loop above has read from them whom to notify.
    m_Pending.erase(std::remove_if(m_Pending.begin(), m_Pending.end(),
                                   [&](const PendingPunch& punch) {
                                       return punch.initiator == address || punch.target == address;
                                   }),
                    m_Pending.end());
}

void FacilitatorService::Send(const NetKit::BitStream& stream, SystemAddress target)
{
    m_Peer.Send(&stream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, target, false);
}

void FacilitatorService::Refuse(const NetKit::Packet& packet, const char* why)
{
    ++m_Refused;
    ErrorString(Format("NAT facilitator: dropped a request %s (%u bytes, first %u) from %s", why,
                       packet.length, packet.data[0], packet.systemAddress.ToString().c_str()));
}
