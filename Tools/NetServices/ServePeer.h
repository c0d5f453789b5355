#pragma once

#include "Platform/NetKit/Peer.h"

#include <atomic>
#include <functional>

// Serves a service's peer on the calling thread until quit is set: hands each packet to the
// handler, runs the idle step, if any, and waits for the next datagram, looking at quit at least
// every few milliseconds.
void ServePeer(NetKit::Peer& peer, const std::atomic<bool>& quit,
               const std::function<void(const NetKit::Packet&)>& handle,
               const std::function<void()>& idle = nullptr);
