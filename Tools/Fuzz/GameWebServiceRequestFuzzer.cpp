#include "Tools/Fuzz/GameWebServiceFuzzInput.h"
#include "Tools/GameWebService/GameWebContract.h"
#include "Tools/LoopbackHttpServer/HttpConnection.h"

#include <atomic>
#include <sys/socket.h>
#include <unistd.h>

// One input is the bytes one client sends the game's web service on one connection: the loopback
// server's request reader splits them into requests under the service's limits, and the service
// reads each one's form and answers it. Every input must be answered or refused without a crash,
// a hang or an allocation beyond the limit.

namespace
{
const std::atomic<bool> kNeverStopping{false};

HttpConnectionLimits ServiceLimits()
{
    HttpConnectionLimits limits;
    limits.maxBodySize = 8LL * 1024 * 1024;
    limits.maxHeaderLine = 8 * 1024;
    limits.idleTimeoutMs = 1000;
    return limits;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return 0;
    // The socket's buffer holds the largest input the fuzz test feeds.
    const ssize_t written = send(ends[0], data, size, MSG_NOSIGNAL);
    shutdown(ends[0], SHUT_WR);
    if (written == static_cast<ssize_t>(size))
    {
        GameWebContractOptions options;
        options.fixtures = GameWebServiceFuzzFixtures();
        options.base = "http://127.0.0.1:1/";
        options.values = {{"server", "127.0.0.1:2"}, {"platform", "Phone"}};
        GameWebContract contract(options);
        HttpConnection connection(ends[1], nullptr, kNeverStopping, ServiceLimits());
        HttpRequest request;
        request.peerAddress = "127.0.0.1";
        while (connection.ReadRequest(&request) == HttpReadResult::Read)
        {
            const GameWebAnswer answer = contract.Respond(request);
            if (answer.status < 200 || answer.status > 599)
                __builtin_trap();
        }
    }
    else
        close(ends[1]);
    close(ends[0]);
    return 0;
}
