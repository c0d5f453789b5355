/*
 * Empties a peer's queue, runs the idle step and waits up to 20 ms, over and over; quit is looked
 * at only between such rounds.
 */
#include "Tools/NetServices/ServePeer.h"

namespace
{
const uint32_t kServeWaitMs = 20;
} // namespace

void ServePeer(NetKit::Peer& peer, const std::atomic<bool>& quit,
               const std::function<void(const NetKit::Packet&)>& handle,
               const std::function<void()>& idle)
{
    while (!quit)
    {
        while (NetKit::Packet* packet = peer.Receive())
        {
            handle(*packet);
            peer.DeallocatePacket(packet);
        }
        // Calling an empty std::function would throw.
        if (idle)
            idle();
        peer.WaitForDatagram(kServeWaitMs);
    }
}
