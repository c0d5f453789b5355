#pragma once

#include <atomic>
#include <string>
#include <thread>

// A chat client of the test: it joins #vektu as "echo" and answers every message there with
// "echo: " and the text, until it goes.
class ChatEchoPeer
{
public:
    explicit ChatEchoPeer(int port);
    ~ChatEchoPeer();
    ChatEchoPeer(const ChatEchoPeer&) = delete;
    ChatEchoPeer& operator=(const ChatEchoPeer&) = delete;

    // Whether it joined the channel within the time.
    bool WaitUntilJoined(int timeoutMs) const;

private:
    void Run();
    void Answer(const std::string& line);
    void Send(const std::string& line);

    int m_Socket = -1;
    std::atomic<bool> m_Joined{false};
    std::thread m_Thread;
};
