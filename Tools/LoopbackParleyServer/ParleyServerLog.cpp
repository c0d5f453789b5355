#include "Tools/LoopbackParleyServer/ParleyServerLog.h"

#include <cstdio>

namespace
{
const size_t kKeptLines = 1000;
}

void ParleyServerLog::Dropped(const char* what, const std::string& address, int port,
                              const std::string& reason)
{
    const std::string line = std::string("vektu-parley-server: dropped ") + what + " from " +
                             address + ":" + std::to_string(port) + ": " + reason;
    fprintf(stderr, "%s\n", line.c_str());
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_Count;
    if (m_Lines.size() == kKeptLines)
        m_Lines.erase(m_Lines.begin());
    m_Lines.push_back(line);
}

std::vector<std::string> ParleyServerLog::Lines() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Lines;
}

int ParleyServerLog::DroppedCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Count;
}
