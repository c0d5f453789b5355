#pragma once

#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <thread>
#include <vector>

// A UDP relay on 127.0.0.1 between a server and whoever else sends to the relay, which can be
// made to drop everything, as a server that has gone quiet, or to hold the server's datagrams
// back, as a slow server. It relays on its own thread.
class SilenceableRelay
{
public:
    explicit SilenceableRelay(uint16_t serverPort);
    ~SilenceableRelay();
    SilenceableRelay(const SilenceableRelay&) = delete;
    SilenceableRelay& operator=(const SilenceableRelay&) = delete;

    // 0 when no port could be bound.
    uint16_t Port() const { return m_Port; }
    void Silence() { m_Silent = true; }
    // Each datagram of the server's goes on this long after it came.
    void DelayServer(uint32_t milliseconds) { m_ServerDelayMs = milliseconds; }

private:
    struct Held
    {
        std::chrono::steady_clock::time_point due;
        std::vector<uint8_t> bytes;
    };

    void Run();
    void SendDue(const sockaddr_in& client);

    int m_Socket = -1;
    uint16_t m_Port = 0;
    sockaddr_in m_Server{};
    std::atomic<bool> m_Silent{false};
    std::atomic<uint32_t> m_ServerDelayMs{0};
    std::deque<Held> m_Held;
    std::atomic<bool> m_Quit{false};
    std::thread m_Thread;
};
