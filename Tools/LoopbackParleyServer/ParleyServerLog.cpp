/*
 * Builds a line for a refused input, then under one lock decides whether to print it, counts it
 * and keeps it. Printing has a budget per clock second, while counting and keeping are unaffected
 * by it, so Lines and DroppedCount also cover what was not printed.
 */
#include "Tools/LoopbackParleyServer/ParleyServerLog.h"

#include <chrono>
#include <cstdio>

namespace
{
const size_t kKeptLines = 1000;
const int kPrintedPerSecond = 100;
} // namespace

void ParleyServerLog::Dropped(const char* what, const std::string& address, int port,
                              const std::string& reason)
{
    const std::string line = std::string("vektu-parley-server: dropped ") + what + " from " +
                             address + ":" + std::to_string(port) + ": " + reason;
    std::lock_guard<std::mutex> lock(m_Mutex);
    const long long second = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    // The change of second is noticed at the next drop, not by a timer. With 130 drops in one
    // second, 100 are printed and the next drop in a later second first reports 30 more.
    if (second != m_Second)
    {
        if (m_Unprinted > 0)
            fprintf(stderr, "vektu-parley-server: %d more dropped inputs not shown\n", m_Unprinted);
        m_Second = second;
        m_PrintedThisSecond = 0;
        m_Unprinted = 0;
    }
    if (m_PrintedThisSecond++ < kPrintedPerSecond)
        fprintf(stderr, "%s\n", line.c_str());
    else
        ++m_Unprinted;
    ++m_Count;
    // The oldest line makes room; m_Count goes on rising past 1000.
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
