#pragma once

#include "Tools/LoopbackParleyServer/LoopbackParleyServer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One input of the realtime server's fuzz targets: records of a role byte (bit 0: the master
// role), a 16-bit big-endian length and that many bytes, each a datagram or a piece of a stream
// that one client sends in turn. A record cut off by the end of the input is sent as far as it
// goes.
struct ParleyFuzzRecord
{
    ParleyRole role = ParleyRole::Game;
    ParleyBytes bytes;
};

inline std::vector<ParleyFuzzRecord> ReadParleyFuzzRecords(const uint8_t* data, size_t size)
{
    std::vector<ParleyFuzzRecord> records;
    size_t at = 0;
    while (at + 3 <= size)
    {
        ParleyFuzzRecord record;
        record.role = (data[at] & 1) != 0 ? ParleyRole::Master : ParleyRole::Game;
        const size_t length = static_cast<size_t>((data[at + 1] << 8) | data[at + 2]);
        at += 3;
        const size_t taken = std::min(length, size - at);
        record.bytes.assign(data + at, data + at + taken);
        at += taken;
        records.push_back(std::move(record));
    }
    return records;
}

inline void AppendParleyFuzzRecord(ParleyBytes* input, ParleyRole role, const ParleyBytes& bytes)
{
    input->push_back(role == ParleyRole::Master ? 1 : 0);
    input->push_back(static_cast<uint8_t>(bytes.size() >> 8));
    input->push_back(static_cast<uint8_t>(bytes.size()));
    input->insert(input->end(), bytes.begin(), bytes.end());
}

// Feeds one input to a server that lives for the whole run, as a client of a port no earlier
// input used, then ends whatever connections the input left, so that no input sees another's.
// The server must still serve afterwards, and must have been left with no connection.
inline void RunParleyFuzzInput(ParleyTransport transport, const uint8_t* data, size_t size)
{
    static LoopbackParleyServer server;
    static int nextPort = 1024;
    if (!server.IsRunning())
        std::abort();
    const int port = nextPort;
    nextPort = nextPort == 65535 ? 1024 : nextPort + 1;
    for (const ParleyFuzzRecord& record : ReadParleyFuzzRecords(data, size))
        server.Inject(record.role, transport, port, record.bytes);
    for (ParleyRole role : {ParleyRole::Master, ParleyRole::Game})
    {
        for (const ParleyConnectionInfo& connection : server.GetConnections(role))
            server.Disconnect(connection.id, 4);
        if (!server.GetConnections(role).empty())
            std::abort();
    }
    if (!server.GetRoomNames().empty())
        std::abort();
}
