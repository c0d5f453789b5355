#pragma once

#include "Tools/LoopbackParleyServer/ParleyWireCodec.h"

#include <string>
#include <vector>

// The messages of whole client sessions, written with the realtime server's own codec: the seeds
// of its datagram and frame fuzz targets.
namespace ParleyServerFuzzSeeds
{
// A game role session: init, authenticate, join with properties, raise events with each caching
// option and receiver group, set and get properties, a large echo, a key exchange, an encrypted
// message and a leave.
std::vector<ParleyBytes> GameSession();
// A master role session: init, authenticate, the lobby, create, join and random join.
std::vector<ParleyBytes> MasterSession();
// Writes each seed as a file "seed<N>" of the folder; false when one cannot be written.
bool WriteSeeds(const std::string& folder, const std::vector<ParleyBytes>& seeds);
} // namespace ParleyServerFuzzSeeds
