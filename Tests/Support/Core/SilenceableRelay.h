#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <thread>

// A UDP relay on 127.0.0.1 between a server and whoever else sends to the relay, which can be
// made to drop everything, as a server that has gone quiet. It relays on its own thread.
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

private:
    void Run();

    int m_Socket = -1;
    uint16_t m_Port = 0;
    sockaddr_in m_Server{};
    std::atomic<bool> m_Silent{false};
    std::atomic<bool> m_Quit{false};
    std::thread m_Thread;
};
