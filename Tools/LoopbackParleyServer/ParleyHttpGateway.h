#pragma once

#include "Tools/LoopbackHttpServer/LoopbackHttpServer.h"
#include "Tools/LoopbackParleyServer/ParleyConnection.h"

#include <memory>
#include <string>

class LoopbackParleyServer;

// Both roles over HTTP: "/parley" is the game role, "/parley/master" the master role. "?init"
// opens a connection and answers its GUID; each POST to "?pid=<GUID>" carries one message and
// is answered with one (its answer, else the oldest waiting event, else an empty body).
class ParleyHttpGateway
{
public:
    ParleyHttpGateway(LoopbackParleyServer& server, const std::string& address, int port);

    bool IsRunning() const { return m_Http.IsRunning(); }
    int GetPort() const { return m_Http.GetPort(); }
    std::string GetBaseURL() const { return m_Http.GetBaseURL(); }
    void Stop() { m_Http.Stop(); }

    static constexpr long long kMaxBodySize = 1024 * 1024;

private:
    static LoopbackHttpServerOptions Options(LoopbackParleyServer& server,
                                             const std::string& address, int port);
    void Serve(ParleyRole role, const HttpRequest& request, HttpReply& reply);
    void Open(ParleyRole role, const HttpRequest& request, HttpReply& reply);
    void Exchange(ParleyRole role, const HttpRequest& request, HttpReply& reply);

    LoopbackParleyServer& m_Server;
    LoopbackHttpServer m_Http;
};
