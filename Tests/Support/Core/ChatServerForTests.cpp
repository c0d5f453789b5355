#include "Tests/Support/Core/ChatServerForTests.h"

#include "Tests/Support/Core/ToolProcess.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
sockaddr_in Loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}
} // namespace

int FreeLoopbackPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof(address);
    int port = 0;
    if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(socket);
    return port;
}

bool WaitForLoopbackPort(int port, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end)
    {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(port);
        const bool open =
            connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        close(socket);
        if (open)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

ChatServerForTests::ChatServerForTests()
{
    if (access(kProgram, X_OK) != 0)
    {
        ADD_FAILURE() << kProgram << " is missing: install the Debian package ngircd";
        return;
    }
    m_Port = FreeLoopbackPort();
    const std::string file = m_Folder / "ngircd.conf";
    WriteTextFile(file, Configuration());
    // ngircd has no lifetime of its own, and running as root it changes its credentials, which
    // clears a parent-death signal: the signal goes to timeout, which passes it on to ngircd and
    // bounds its life, so a test process that crashes leaves no server behind.
    m_Process = std::make_unique<ToolProcess>(
        kParentWatch, std::vector<std::string>{"--pdeathsig", "TERM", kSignalRelay, kLongestLife,
                                               kProgram, "-n", "-f", file});
    m_Running = WaitForLoopbackPort(m_Port, 5000);
    if (!m_Running)
        ADD_FAILURE() << "ngircd did not accept connections on 127.0.0.1:" << m_Port;
}

ChatServerForTests::~ChatServerForTests()
{
    if (m_Process == nullptr)
        return;
    m_Process->Signal(SIGTERM);
    if (m_Process->Wait(2000) == -1)
        m_Process->Signal(SIGKILL);
    m_Process->Wait(2000);
}

std::string ChatServerForTests::Configuration() const
{
    const std::string port = std::to_string(m_Port);
    return "[Global]\n"
           "Name = irc.vektu.test\n"
           "Info = Vektu test chat\n"
           "AdminInfo1 = Vektu tests\n"
           "AdminInfo2 = loopback\n"
           "AdminEMail = tests@vektu.test\n"
           "Listen = 127.0.0.1\n"
           "Ports = " +
           port + "\nMotdPhrase = \"" + kMotdPhrase + "\"\nPidFile = " + (m_Folder / "ngircd.pid") +
           "\n[Limits]\n"
           "MaxNickLength = 30\n"
           // A real server's flood penalties (a second for a JOIN, more for a burst of lines)
           // only make the tests wait: every exchange of theirs is already awaited by its answer.
           "MaxPenaltyTime = 0\n"
           "[Options]\n"
           "PAM = no\n"
           "Ident = no\n"
           "DNS = no\n"
           "[Channel]\nName = #vektu\n"
           "[Channel]\nName = #vektu-eu\n"
           "[Channel]\nName = #vektu-touch\n";
}
