#pragma once

#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tools/LoopbackHttpServer/LoopbackHttpServer.h"

#include <functional>
#include <string>

// A loopback HTTP server with a fixture folder of its own, for the life of a test; proxies from
// the environment are bypassed for loopback while it lives, as a machine with a proxy would need.
class LoopbackHttp
{
public:
    explicit LoopbackHttp(LoopbackHttpServerOptions options = {});

    // Writes a file into the fixture folder; "/files/NAME" and its siblings serve it.
    void AddFixture(const std::string& name, const std::string& contents);
    std::string URL(const std::string& path) const { return server.URL(path); }

    ScopedEnvironment noProxy;
    ScopedEnvironment noProxyUpper;
    TemporaryFolder fixtures;
    LoopbackHttpServer server;
};

// Pumps the URL loader (waiting for its sockets between pumps) until the condition holds; false
// when it still does not after the time.
bool PumpURLLoaderUntil(const std::function<bool()>& condition, double maxSeconds = 20.0);

// A loopback port on which nothing listens: bound, then closed again.
int ClosedLoopbackPort();
