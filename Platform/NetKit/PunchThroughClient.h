#pragma once

#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/PeerGUID.h"
#include "Platform/NetKit/SystemAddress.h"

#include <cstdint>
#include <vector>

namespace NetKit
{
inline constexpr uint8_t kPunchRequest = 68;
inline constexpr uint8_t kPunchTargetNotConnected = 69;
inline constexpr uint8_t kPunchOrder = 70;
inline constexpr uint8_t kPunchTargetLost = 71;
inline constexpr uint8_t kPunchFailed = 73;
inline constexpr uint8_t kPunchSucceeded = 74;

// The facilitator's word to both sides of a punch: the other side's address and GUID, and
// whether this side asked for it.
struct PunchOrder
{
    SystemAddress address;
    PeerGUID guid;
    bool initiator = false;
};

// The kit's NAT punch-through: attached to a peer connected to a facilitator, it asks it to open
// a path to a target peer (68 with the target's GUID). The facilitator answers 69 when the
// target is not connected to it, or sends both sides 70, on which each sends punch datagrams to
// the other. The first punch that arrives gives the owner 74 (second byte 1 on the initiator's
// side, 0 on the other) from the punched peer's address with the other side's GUID; none within
// the tries gives 73 with its first bit set on the initiator's side; 71 and a GUID tell that the
// facilitator lost the target. Orders and answers that are cut short are dropped here.
class PunchThroughClient : public Plugin
{
public:
    static constexpr int kPunchTries = 10;
    static constexpr uint64_t kPunchIntervalMs = 100;
    // Punches under way at once; orders beyond are dropped.
    static constexpr size_t kMaxPunches = 16;

    void OnAttach(Peer& peer) override { m_Peer = &peer; }
    void OnDetach(Peer&) override;
    void Update(Peer& peer) override;
    bool OnReceive(Peer& peer, Packet& packet) override;

    // False when the plug-in is not attached or the request could not be sent.
    bool OpenNAT(PeerGUID target, SystemAddress facilitator);

    static void WritePunchOrder(const PunchOrder& order, BitStream& out);
    static bool ReadPunchOrder(const uint8_t* data, uint32_t length, PunchOrder* order);
    // 69 or 71 with the GUID they name.
    static bool ReadTargetAnswer(const uint8_t* data, uint32_t length, PeerGUID* target);

private:
    struct Punch
    {
        PunchOrder order;
        int tries = 0;
        uint64_t nextTry = 0;
    };

    void StartPunch(const PunchOrder& order);
    void Report(Peer& peer, const Punch& punch, bool succeeded);
    void Forget(PeerGUID guid);

    Peer* m_Peer = nullptr;
    std::vector<Punch> m_Punches;
};
} // namespace NetKit
