#pragma once

#include "Tests/Support/Core/TemporaryFolder.h"

#include <memory>
#include <string>

class ToolProcess;

// Debian's ngircd on a free 127.0.0.1 port with a configuration of ours in a folder of its own:
// no PAM, ident, DNS or flood penalties, nicks of up to 30 characters and the game's channels
// predefined. It is stopped by its process id when the object goes (SIGTERM, SIGKILL after 2 s),
// and by the kernel when the thread that made it ends first (a crashed test), so make it on a
// thread that outlives it. A missing ngircd fails the running test with a line naming the package.
class ChatServerForTests
{
public:
    static constexpr const char* kProgram = "/usr/sbin/ngircd";
    // util-linux's and coreutils': a signal for the end of the parent, relayed to ngircd by
    // timeout, which also ends it after an hour.
    static constexpr const char* kParentWatch = "/usr/bin/setpriv";
    static constexpr const char* kSignalRelay = "/usr/bin/timeout";
    static constexpr const char* kLongestLife = "3600";
    static constexpr const char* kMotdPhrase = "Vektu test chat";

    ChatServerForTests();
    ~ChatServerForTests();
    ChatServerForTests(const ChatServerForTests&) = delete;
    ChatServerForTests& operator=(const ChatServerForTests&) = delete;

    // Whether the server accepts connections.
    bool Running() const { return m_Running; }
    int Port() const { return m_Port; }

private:
    std::string Configuration() const;

    TemporaryFolder m_Folder;
    int m_Port = 0;
    bool m_Running = false;
    std::unique_ptr<ToolProcess> m_Process;
};

// A free TCP port on 127.0.0.1 at the time of the call.
int FreeLoopbackPort();
// Whether a TCP connection to the port on 127.0.0.1 opens within the time.
bool WaitForLoopbackPort(int port, int timeoutMs);
