#pragma once

#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/PeerGUID.h"
#include "Platform/NetKit/SystemAddress.h"

namespace NetKit
{
// Seam of the kit's NAT punch-through plug-in: attached to a peer, it asks the facilitator to
// open a path to a target peer and reports the outcome as 69, 71, 73 or 74. It lands with the
// facilitator; until then OpenNAT starts nothing and answers false.
class PunchThroughClient : public Plugin
{
public:
    bool OpenNAT(PeerGUID target, SystemAddress facilitator);
};
} // namespace NetKit
