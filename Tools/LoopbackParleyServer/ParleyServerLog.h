#pragma once

#include <mutex>
#include <string>
#include <vector>

// The server's lines about input it refused: "vektu-parley-server: dropped <what> from
// <address>:<port>: <reason>" on standard error, the most recent ones also kept for tests. At
// most 100 a second reach standard error, so that a flood of bad input cannot flood the log;
// the count of those left out comes before the next line printed.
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
    long long m_Second = 0;
    int m_PrintedThisSecond = 0;
    int m_Unprinted = 0;
};
