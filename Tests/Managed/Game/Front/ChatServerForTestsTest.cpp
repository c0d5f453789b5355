// ngircd as the tests start it: it takes the game's long nicks, speaks its MOTD phrase, the echo
// peer answers in #vektu, and it ends with a test process that dies without stopping it.
#include "Tests/Support/Core/ChatServerForTests.h"
#include "Tests/Support/Core/ChatEchoPeer.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
// What the server sends until the text arrives or the time is over.
std::string ReadUntil(int socket, const std::string& text, int timeoutMs)
{
    std::string received;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (received.find(text) == std::string::npos && std::chrono::steady_clock::now() < end)
    {
        pollfd ready{socket, POLLIN, 0};
        if (poll(&ready, 1, 50) <= 0)
            continue;
        char buffer[4096];
        const ssize_t count = recv(socket, buffer, sizeof(buffer), 0);
        if (count <= 0)
            break;
        received.append(buffer, static_cast<size_t>(count));
    }
    return received;
}

void Send(int socket, const std::string& text)
{
    send(socket, text.data(), text.size(), MSG_NOSIGNAL);
}

TEST(ChatServerForTestsTest, TakesLongNicksAndTheEchoPeerAnswers)
{
    ChatServerForTests server;
    ASSERT_TRUE(server.Running());
    ChatEchoPeer echo(server.Port());
    ASSERT_TRUE(echo.WaitUntilJoined(5000));

    const int client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(server.Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    const std::string nick = "vk_a_player_of_thirty_chars_x";
    Send(client, "NICK " + nick + "\r\nUSER t 0 * :Test\r\n");
    const std::string welcome = ReadUntil(client, " 376 ", 5000);
    EXPECT_NE(std::string::npos, welcome.find(" 001 " + nick + " ")) << welcome;
    EXPECT_NE(std::string::npos, welcome.find(ChatServerForTests::kMotdPhrase)) << welcome;
    Send(client, "JOIN #vektu\r\n");
    ReadUntil(client, " 366 ", 5000);
    Send(client, "PRIVMSG #vektu :ping me\r\nPRIVMSG NickServ :IDENTIFY pw\r\n");
    const std::string answers = ReadUntil(client, "echo: ping me", 5000);
    EXPECT_NE(std::string::npos, answers.find(":echo!")) << answers;
    EXPECT_NE(std::string::npos, answers.find("echo: ping me")) << answers;
    close(client);
}

// A process that starts the server and ends at once, as a crashed test would, without its
// destructors.
TEST(ChatServerForTestsTest, EndsWithAProcessThatDiesWithoutStoppingIt)
{
    int ports[2];
    ASSERT_EQ(0, pipe(ports));
    const pid_t owner = fork();
    ASSERT_GE(owner, 0);
    if (owner == 0)
    {
        close(ports[0]);
        ChatServerForTests* server = new ChatServerForTests;
        const int port = server->Running() ? server->Port() : 0;
        (void)!write(ports[1], &port, sizeof(port));
        _exit(0);
    }
    close(ports[1]);
    int port = 0;
    ASSERT_EQ(static_cast<ssize_t>(sizeof(port)), read(ports[0], &port, sizeof(port)));
    close(ports[0]);
    waitpid(owner, nullptr, 0);
    ASSERT_NE(0, port) << "the server started in the other process";
    bool stopped = false;
    for (int i = 0; i < 100 && !stopped; ++i)
    {
        stopped = !WaitForLoopbackPort(port, 20);
        if (!stopped)
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    EXPECT_TRUE(stopped) << "ngircd still listens on " << port;
}
} // namespace
