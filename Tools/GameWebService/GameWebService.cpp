/*
 * Puts the game's contract behind a loopback HTTP server and reports requests as log lines. The
 * constructor creates the server, builds the contract with the server's own address, and last
 * routes requests to Serve, which asks the contract, reports through Tell and sends the answer.
 * Requests the server itself turns down bypass Serve and reach Tell through two callbacks.
 */
#include "Tools/GameWebService/GameWebService.h"

namespace
{
const long long kMaxBody = 8LL * 1024 * 1024;
const size_t kMaxLogText = 200;
// The game keeps a handful of requests in flight; anything beyond these is not the game.
const int kMaxConnections = 64;
const double kIdleTimeoutSeconds = 30;
const size_t kMaxHeaderLine = 8 * 1024;

LoopbackHttpServerOptions ServerOptions(int port)
{
    LoopbackHttpServerOptions options;
    options.standardEndpoints = false;
    options.recordRequests = false;
    options.port = port;
    options.maxBodySize = kMaxBody;
    options.maxConnections = kMaxConnections;
    options.idleTimeoutSeconds = kIdleTimeoutSeconds;
    options.maxHeaderLine = kMaxHeaderLine;
    options.answerMalformedRequests = true;
    return options;
}
} // namespace

// Control characters, bytes outside ASCII and the double quote each become '?', so the text can
// neither break the line nor close the quotes Tell puts around a signer. The text a"b becomes a?b.
std::string GameWebLogSafe(const std::string& text)
{
    std::string safe;
    for (unsigned char c : text.substr(0, kMaxLogText))
        safe.push_back(c >= 0x20 && c < 0x7f && c != '"' ? static_cast<char>(c) : '?');
    return safe;
}

GameWebService::GameWebService(GameWebServiceOptions options)
    : m_OnRequest(std::move(options.onRequest))
{
    LoopbackHttpServerOptions serverOptions = ServerOptions(options.port);
    serverOptions.onBodyTooLarge = [this](const HttpRequest& request)
    { Tell(request, 413, "", ""); };
    serverOptions.onRefused = [this](const HttpRequest& request, int status)
    { Tell(request, status, "", ""); };
    m_Server = std::make_unique<LoopbackHttpServer>(serverOptions);
    GameWebContractOptions contract;
    contract.fixtures = std::move(options.fixtures);
    contract.values = std::move(options.values);
    contract.mapsFolder = std::move(options.mapsFolder);
    contract.uploadsFolder = std::move(options.uploadsFolder);
    // With port 0 the real port is known only to the server, so the server has to exist before the
    // contract gets its base address.
    contract.base = GetBaseURL();
    m_Contract = std::make_unique<GameWebContract>(std::move(contract));
    m_Server->Handle("/", [this](const HttpRequest& request, HttpReply& reply)
                     { Serve(request, reply); });
}

void GameWebService::Serve(const HttpRequest& request, HttpReply& reply)
{
    const GameWebAnswer answer = m_Contract->Respond(request);
    HttpHeaders headers = {{"Content-Type", answer.contentType}};
    if (answer.status == 400 || answer.status == 413)
    {
        // The header tells the client and CloseConnection tells the server, so neither side waits
        // for another request on this connection.
        headers.emplace_back("Connection", "close");
        reply.CloseConnection();
    }
    // Reported before sending, so the line is out before the client can have the answer, and also
    // when sending fails.
    Tell(request, answer.status, answer.signer, answer.note);
    reply.Send(answer.status, answer.body, headers);
}

void GameWebService::Tell(const HttpRequest& request, int status, const std::string& signer,
                          const std::string& note) const
{
    if (!m_OnRequest)
        return;
    const std::string method = request.method.empty() ? "?" : GameWebLogSafe(request.method);
    const std::string path = request.path.empty() ? "?" : GameWebLogSafe(request.path);
    std::string line = method + " " + path + " -> " + std::to_string(status);
    if (!signer.empty())
        line += " (signed by \"" + GameWebLogSafe(signer) + "\")";
    if (!note.empty())
        line += " (" + note + ")";
    m_OnRequest(line);
}
