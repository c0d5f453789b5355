/*
 * Connects to a chat server on the loopback address, registers, and then answers lines on a thread
 * of its own. Run cuts the received bytes into lines, and Answer reacts to each one: the 001
 * welcome leads to the JOIN, and the server's echo of that JOIN sets the atomic flag that
 * WaitUntilJoined polls from the caller's thread.
 */
#include "Tests/Support/Core/ChatEchoPeer.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
const std::string kJoined = " JOIN :#vektu";
const std::string kChannelMessage = " PRIVMSG #vektu :";
} // namespace

ChatEchoPeer::ChatEchoPeer(int port)
{
    m_Socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        return;
    Send("NICK echo");
    Send("USER echo 0 * :Echo peer");
    // Started last, so the registration lines are already sent and later sends come only from this
    // thread.
    m_Thread = std::thread([this] { Run(); });
}

// The shutdown wakes a blocked recv, which ends Run. The socket is closed only after the join, so
// the thread cannot read from a descriptor number that has been reused.
ChatEchoPeer::~ChatEchoPeer()
{
    shutdown(m_Socket, SHUT_RDWR);
    if (m_Thread.joinable())
        m_Thread.join();
    close(m_Socket);
}

// After a failed connection no thread sets the flag, so this waits out the whole time and returns
// false.
bool ChatEchoPeer::WaitUntilJoined(int timeoutMs) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_Joined && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return m_Joined;
}

void ChatEchoPeer::Run()
{
    // TCP keeps no line boundaries, so an unfinished line stays here until a later recv brings the
    // rest.
    std::string pending;
    char buffer[4096];
    while (true)
    {
        const ssize_t count = recv(m_Socket, buffer, sizeof(buffer), 0);
        if (count <= 0)
            return;
        pending.append(buffer, static_cast<size_t>(count));
        for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n'))
        {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            Answer(line);
        }
    }
}

// Lines from echo itself are not answered, or a message sent back to it would start an endless
// exchange.
void ChatEchoPeer::Answer(const std::string& line)
{
    if (line.rfind("PING ", 0) == 0)
        Send("PONG " + line.substr(5));
    else if (line.find(" 001 ") != std::string::npos)
        Send("JOIN #vektu");
    else if (line.rfind(":echo!", 0) == 0 && line.find(kJoined) != std::string::npos)
        m_Joined = true;
    else if (const size_t text = line.find(kChannelMessage);
             text != std::string::npos && line.rfind(":echo!", 0) != 0)
        Send("PRIVMSG #vektu :echo: " + line.substr(text + kChannelMessage.size()));
}

void ChatEchoPeer::Send(const std::string& line)
{
    const std::string sent = line + "\r\n";
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test process.
    send(m_Socket, sent.data(), sent.size(), MSG_NOSIGNAL);
}
