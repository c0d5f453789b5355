/*
 * Sets up a loopback HTTP server over a temporary fixture folder, and gives tests a pump loop for
 * the URL loader and a port for refused connections.
 */
#include "Tests/Support/Core/LoopbackHttp.h"

#include "Platform/System/URLLoader.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
LoopbackHttpServerOptions WithFixtureFolder(LoopbackHttpServerOptions options,
                                            const TemporaryFolder& folder)
{
    options.fixtureFolder = folder.Path();
    return options;
}
} // namespace

// Members are built in the order the class declares them: the proxy variables, then the fixture
// folder, then the server, which needs the folder's path in its options.
LoopbackHttp::LoopbackHttp(LoopbackHttpServerOptions options)
    : noProxy("no_proxy", "127.0.0.1,localhost")
    , noProxyUpper("NO_PROXY", "127.0.0.1,localhost")
    , server(WithFixtureFolder(std::move(options), fixtures))
{
}

void LoopbackHttp::AddFixture(const std::string& name, const std::string& contents)
{
    WriteTextFile(fixtures / name, contents);
}

bool PumpURLLoaderUntil(const std::function<bool()>& condition, double maxSeconds)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    platform::URLLoader::Pump();
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // The wait is cut to 0.05 seconds so that the condition and the deadline are looked at
        // again even when no socket stirs.
        platform::URLLoader::WaitForActivity(0.05);
        platform::URLLoader::Pump();
    }
    return true;
}

int ClosedLoopbackPort()
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The address still has port 0, so the kernel picks a free one, which getsockname then reads
    // back.
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}
