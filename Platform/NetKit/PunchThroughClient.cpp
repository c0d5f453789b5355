/*
 * Keeps a list of NAT punches under way and moves each one to success or failure. OnReceive turns
 * a facilitator's order into an entry of m_Punches, and Update sends that entry's punches as they
 * fall due and counts them. An entry ends in a report to the owner when a punch arrives from its
 * address or its tries run out; it ends without one when the facilitator names its target as
 * unreachable, a newer order for the same GUID replaces it, or the plug-in is detached.
 */
#include "Platform/NetKit/PunchThroughClient.h"

#include "Platform/NetKit/NetClock.h"
#include "Platform/NetKit/PeerProtocol.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>

namespace NetKit
{
namespace
{
// Message number, address with port, GUID and initiator byte: 16 bytes, which must stay in step
// with what WritePunchOrder writes.
constexpr uint32_t kPunchOrderLength = 1 + 6 + 8 + 1;
constexpr uint32_t kTargetAnswerLength = 1 + 8;

// Frees the packet, so a caller must not touch it afterwards and has to answer that it was taken.
void Drop(Peer& peer, Packet& packet, const char* what)
{
    ErrorString(Format("Dropped a punch-through %s of %u bytes from %s", what, packet.length,
                       packet.systemAddress.ToString().c_str()));
    peer.DeallocatePacket(&packet);
}
} // namespace

void PunchThroughClient::WritePunchOrder(const PunchOrder& order, BitStream& out)
{
    out.Write(kPunchOrder);
    out.Write(order.address);
    out.Write(order.guid.g);
    out.Write(static_cast<uint8_t>(order.initiator ? 1 : 0));
}

// May leave the order partly filled when it answers false, so callers use it only on true.
bool PunchThroughClient::ReadPunchOrder(const uint8_t* data, uint32_t length, PunchOrder* order)
{
    if (data == nullptr || length != kPunchOrderLength || data[0] != kPunchOrder)
        return false;
    BitStream stream(data + 1, length - 1, false);
    uint8_t initiator = 0;
    // An address or port of zero cannot be punched, and an initiator byte other than 0 or 1 marks
    // a malformed order.
    if (!stream.Read(order->address) || !stream.Read(order->guid.g) || !stream.Read(initiator) ||
        initiator > 1 || order->address.binaryAddress == 0 || order->address.port == 0)
        return false;
    order->initiator = initiator == 1;
    return true;
}

bool PunchThroughClient::ReadTargetAnswer(const uint8_t* data, uint32_t length, PeerGUID* target)
{
    if (data == nullptr || length != kTargetAnswerLength ||
        (data[0] != kPunchTargetNotConnected && data[0] != kPunchTargetLost))
        return false;
    BitStream stream(data + 1, length - 1, false);
    return stream.Read(target->g);
}

bool PunchThroughClient::OpenNAT(PeerGUID target, SystemAddress facilitator)
{
    if (m_Peer == nullptr)
        return false;
    BitStream request;
    request.Write(kPunchRequest);
    request.Write(target.g);
    return m_Peer->Send(&request, kHighPriority, kReliableOrdered, 0, facilitator, false);
}

void PunchThroughClient::OnDetach(Peer&)
{
    m_Peer = nullptr;
    m_Punches.clear();
}

void PunchThroughClient::StartPunch(const PunchOrder& order)
{
    // Keeps one entry per GUID: a repeated order starts over with its own address and a full set
    // of tries.
    Forget(order.guid);
    Punch punch;
    punch.order = order;
    // Due at once, so the next Update sends the first punch.
    punch.nextTry = GetTime();
    m_Punches.push_back(punch);
}

void PunchThroughClient::Forget(PeerGUID guid)
{
    m_Punches.erase(std::remove_if(m_Punches.begin(), m_Punches.end(),
                                   [&](const Punch& punch) { return punch.order.guid == guid; }),
                    m_Punches.end());
}

// The two results differ in form: success carries the initiator flag as a whole byte, failure as a
// bool. The owner's reading depends on this, so the two writes are not interchangeable.
void PunchThroughClient::Report(Peer& peer, const Punch& punch, bool succeeded)
{
    BitStream message;
    if (succeeded)
    {
        message.Write(kPunchSucceeded);
        message.Write(static_cast<uint8_t>(punch.order.initiator ? 1 : 0));
    }
    else
    {
        message.Write(kPunchFailed);
        message.Write(punch.order.initiator);
    }
    peer.PushPacket(message.GetData(), message.GetNumberOfBytesUsed(), punch.order.address,
                    punch.order.guid);
}

void PunchThroughClient::Update(Peer& peer)
{
    const uint64_t now = GetTime();
    // Expired punches are collected as copies, because Forget erases from the list this loop is
    // walking.
    std::vector<Punch> failed;
    for (Punch& punch : m_Punches)
    {
        if (now < punch.nextTry)
            continue;
        // With frequent updates, an order taken at 0 ms sends punches at 0, 100, up to 900 ms, and
        // fails at 1000 ms, which leaves the last punch a full interval to be answered.
        if (punch.tries >= kPunchTries)
        {
            failed.push_back(punch);
            continue;
        }
        peer.SendPunch(punch.order.address);
        ++punch.tries;
        punch.nextTry = now + kPunchIntervalMs;
    }
    for (const Punch& punch : failed)
    {
        Forget(punch.order.guid);
        Report(peer, punch, false);
    }
}

// True means the packet was taken and already freed here; false leaves it with the caller. The
// packet must hold at least one byte.
bool PunchThroughClient::OnReceive(Peer& peer, Packet& packet)
{
    switch (packet.data[0])
    {
    case kPunchOrder:
    {
        PunchOrder order;
        if (!ReadPunchOrder(packet.data, packet.length, &order))
        {
            Drop(peer, packet, "order that is malformed");
            return true;
        }
        if (m_Punches.size() >= kMaxPunches)
        {
            Drop(peer, packet, "order beyond the punches under way");
            return true;
        }
        StartPunch(order);
        peer.DeallocatePacket(&packet);
        return true;
    }
    case kMessagePunchArrived:
    {
        auto found = std::find_if(m_Punches.begin(), m_Punches.end(),
                                  [&](const Punch& punch)
                                  { return punch.order.address == packet.systemAddress; });
        if (found != m_Punches.end())
        {
            // One more punch, so that the other side's hole is open too.
            const Punch punch = *found;
            // The entry was copied first, since erasing it invalidates the iterator while the
            // address and GUID are still needed below.
            m_Punches.erase(found);
            peer.SendPunch(punch.order.address);
            Report(peer, punch, true);
        }
        peer.DeallocatePacket(&packet);
        return true;
    }
    case kPunchTargetNotConnected:
    case kPunchTargetLost:
    {
        PeerGUID target;
        if (!ReadTargetAnswer(packet.data, packet.length, &target))
        {
            Drop(peer, packet, "answer without its target");
            return true;
        }
        // The punch stops without a failure report, as the answer itself goes on to the owner.
        Forget(target);
        return false;
    }
    default:
        return false;
    }
}
} // namespace NetKit
