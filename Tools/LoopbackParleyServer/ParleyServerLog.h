#pragma once

#include <mutex>
#include <string>
#include <vector>

// The server's lines about input it refused: "vektu-parley-server: dropped <what> from
// <address>:<port>: <reason>" on standard error, the most recent ones also kept for tests.
class ParleyServerLog
{
public:
    // `what` is "datagram", "frame", "message" or "request".
    void Dropped(const char* what, const std::string& address, int port, const std::string& reason);
    std::vector<std::string> Lines() const;
    int DroppedCount() const;

private:
    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Lines;
    int m_Count = 0;
};
