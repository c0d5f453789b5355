/*
 * Relays UDP datagrams between one server port and the latest other sender, using a single socket
 * for both directions. The thread in Run owns the queue of held datagrams and the client address,
 * while the controls reach it through atomics. SendDue runs on each round, ahead of the wait for
 * new input.
 */
#include "Tests/Support/Core/SilenceableRelay.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

SilenceableRelay::SilenceableRelay(uint16_t serverPort)
{
    m_Server.sin_family = AF_INET;
    m_Server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_Server.sin_port = htons(serverPort);
    m_Socket = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in bound = m_Server;
    bound.sin_port = 0;
    socklen_t length = sizeof(bound);
    if (bind(m_Socket, reinterpret_cast<sockaddr*>(&bound), sizeof(bound)) == 0 &&
        getsockname(m_Socket, reinterpret_cast<sockaddr*>(&bound), &length) == 0)
        m_Port = ntohs(bound.sin_port);
    // Started last, since Run uses the socket and the server address at once.
    m_Thread = std::thread([this] { Run(); });
}

SilenceableRelay::~SilenceableRelay()
{
    // Run notices the flag after a poll of at most 10 ms; the socket is closed only once the
    // thread has ended.
    m_Quit = true;
    m_Thread.join();
    close(m_Socket);
}

void SilenceableRelay::Run()
{
    sockaddr_in client{};
    uint8_t datagram[2048];
    while (!m_Quit)
    {
        SendDue(client);
        pollfd readable{m_Socket, POLLIN, 0};
        // Waits only 1 ms while datagrams are held, so they leave close to their due time.
        if (poll(&readable, 1, m_Held.empty() ? 10 : 1) <= 0)
            continue;
        sockaddr_in from{};
        socklen_t length = sizeof(from);
        const ssize_t size = recvfrom(m_Socket, datagram, sizeof(datagram), 0,
                                      reinterpret_cast<sockaddr*>(&from), &length);
        // Silenced datagrams are still read, so they are dropped rather than piling up in the
        // socket.
        if (size <= 0 || m_Silent)
            continue;
        // All traffic is on loopback, so the port alone tells the server from a client.
        const bool fromServer = from.sin_port == m_Server.sin_port;
        if (!fromServer)
            client = from;
        if (fromServer && m_ServerDelayMs > 0)
        {
            m_Held.push_back({std::chrono::steady_clock::now() +
                                  std::chrono::milliseconds(m_ServerDelayMs.load()),
                              std::vector<uint8_t>(datagram, datagram + size)});
            continue;
        }
        const sockaddr_in& to = fromServer ? client : m_Server;
        sendto(m_Socket, datagram, static_cast<size_t>(size), 0,
               reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }
}

void SilenceableRelay::SendDue(const sockaddr_in& client)
{
    const auto now = std::chrono::steady_clock::now();
    while (!m_Held.empty() && m_Held.front().due <= now)
    {
        // Datagrams already held when silence begins are dropped too once they fall due.
        if (!m_Silent)
            sendto(m_Socket, m_Held.front().bytes.data(), m_Held.front().bytes.size(), 0,
                   reinterpret_cast<const sockaddr*>(&client), sizeof(client));
        m_Held.pop_front();
    }
}
