#pragma once

#include "Tools/GameWebService/GameWebContract.h"
#include "Tools/LoopbackHttpServer/LoopbackHttpServer.h"

#include <functional>
#include <memory>

struct GameWebServiceOptions
{
    GameWebFixtures fixtures;
    std::map<std::string, std::string> values;
    std::string mapsFolder;
    std::string uploadsFolder;
    int port = 0;
    // Told one line per request ("POST /account/login -> 200"), from the connection's thread;
    // never a password, a signature or a form value.
    std::function<void(const std::string&)> onRequest;
};

// The game's web service on 127.0.0.1: the contract's answers over the loopback HTTP server,
// which holds no standard endpoints and keeps no requests. It bounds what any client on loopback
// can make it hold: 64 open connections, 30 s idle, 8 KiB header lines, 8 MiB bodies (413); a
// request it cannot read, or refuses as a bad form, is answered 400 and its connection closed.
class GameWebService
{
public:
    explicit GameWebService(GameWebServiceOptions options);
    GameWebService(const GameWebService&) = delete;
    GameWebService& operator=(const GameWebService&) = delete;

    bool IsRunning() const { return m_Server->IsRunning(); }
    int GetPort() const { return m_Server->GetPort(); }
    // B, ending in '/'.
    std::string GetBaseURL() const { return m_Server->GetBaseURL() + "/"; }
    const GameWebContract& GetContract() const { return *m_Contract; }
    void Stop() { m_Server->Stop(); }

private:
    void Serve(const HttpRequest& request, HttpReply& reply);
    void Tell(const HttpRequest& request, int status, const std::string& signer,
              const std::string& note) const;

    std::function<void(const std::string&)> m_OnRequest;
    std::unique_ptr<GameWebContract> m_Contract;
    std::unique_ptr<LoopbackHttpServer> m_Server;
};

// Outside bytes made fit for a log line: printable ASCII only, at most 200 characters.
std::string GameWebLogSafe(const std::string& text);
