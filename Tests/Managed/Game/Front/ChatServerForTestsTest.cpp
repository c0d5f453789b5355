// ngircd as the tests start it: it takes the game's long nicks, speaks its MOTD phrase, and the
// echo peer answers in #vektu.
#include "Tests/Support/Core/ChatServerForTests.h"
#include "Tests/Support/Core/ChatEchoPeer.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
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
} // namespace
