/*
 * Provides ready-made handlers for a test server: fixture files, generated bodies, echoes,
 * redirects, a login check, and replies that are slow, short or unfinished. AddStandardEndpoints
 * registers them through Handle, and they run on the connection threads. Those that need the
 * server's options, address or counts reach it through a captured pointer. A body sent without a
 * length ends with the connection, which the handler asks for through the reply.
 */
#include "Tools/LoopbackHttpServer/StandardEndpoints.h"

#include "Tools/LoopbackHttpServer/LoopbackHttpServer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace
{
const HttpHeaders kText = {{"Content-Type", "text/plain"}};
const size_t kBytesWriteSize = 64 * 1024;
const long long kMaxGeneratedSize = 1LL << 30;

// Turns three bytes into four digits and fills a short last group with '=': "M" gives "TQ==" and
// "Ma" gives "TWE=". The casts to unsigned char keep bytes from 0x80 up from spreading sign bits
// over the value.
std::string Base64(const std::string& bytes)
{
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            value |= static_cast<unsigned char>(bytes[i + 2]);
        encoded += kDigits[(value >> 18) & 63];
        encoded += kDigits[(value >> 12) & 63];
        encoded += i + 1 < bytes.size() ? kDigits[(value >> 6) & 63] : '=';
        encoded += i + 2 < bytes.size() ? kDigits[value & 63] : '=';
    }
    return encoded;
}

// The file NAME of the fixture folder, for a path "/ENDPOINT/NAME"; false when there is no such
// file or the name would leave the folder.
bool ReadFixture(const LoopbackHttpServer& server, const std::string& path, std::string* contents)
{
    // The search starts after the leading '/', so "/files/a/b.bin" gives the name "a/b.bin". A
    // ".." is refused wherever it stands, even inside a name such as "a..b".
    const size_t slash = path.find('/', 1);
    const std::string name = slash == std::string::npos ? "" : path.substr(slash + 1);
    if (name.empty() || name.find("..") != std::string::npos ||
        server.GetOptions().fixtureFolder.empty())
        return false;
    std::ifstream file(server.GetOptions().fixtureFolder + "/" + name, std::ios::binary);
    if (!file)
        return false;
    contents->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

void Echo(const HttpRequest& request, HttpReply& reply)
{
    reply.Send(200, request.head + "\r\n" + request.body, kText);
}

void Files(const LoopbackHttpServer& server, const HttpRequest& request, HttpReply& reply)
{
    std::string contents;
    if (!ReadFixture(server, request.path, &contents))
        return reply.Send(404, "no such fixture: " + request.path, kText);
    reply.Send(200, contents, {{"Content-Type", "application/octet-stream"}});
}

// The head of a body of that size: with its length, or without, closing after the body.
bool SendBodyHead(HttpReply& reply, size_t size, bool withLength)
{
    HttpHeaders headers = {{"Content-Type", "application/octet-stream"}};
    if (!withLength)
    {
        // With no length, the client knows the body's end by the connection closing, so it must
        // not be kept for another request.
        reply.CloseConnection();
        headers.emplace_back("Connection", "close");
    }
    else
        headers.emplace_back("Content-Length", std::to_string(size));
    return reply.SendHead(200, headers);
}

bool WithLength(const HttpRequest& request)
{
    return request.QueryValue("nolength") != "1";
}

void NoLength(const LoopbackHttpServer& server, const HttpRequest& request, HttpReply& reply)
{
    std::string contents;
    if (!ReadFixture(server, request.path, &contents))
        return reply.Send(404, "no such fixture: " + request.path, kText);
    if (SendBodyHead(reply, contents.size(), false))
        reply.SendBytes(contents);
}

void Drip(const LoopbackHttpServer& server, const HttpRequest& request, HttpReply& reply)
{
    std::string contents;
    if (!ReadFixture(server, request.path, &contents))
        return reply.Send(404, "no such fixture: " + request.path, kText);
    // At least 1, since a chunk of 0 would not move the loop on.
    const size_t chunk = static_cast<size_t>(std::max(1LL, request.QueryNumber("chunk", 16)));
    const double pause = static_cast<double>(request.QueryNumber("pause", 5)) / 1000.0;
    // The default -1 becomes the largest size_t, so the whole body drips. With chunk 16 and until
    // 20, pieces start at 0 and 16, and from 32 the rest goes in one piece.
    const size_t until = static_cast<size_t>(request.QueryNumber("until", -1));
    if (!SendBodyHead(reply, contents.size(), WithLength(request)))
        return;
    size_t length;
    for (size_t at = 0; at < contents.size(); at += length)
    {
        length = at < until ? std::min(chunk, contents.size() - at) : contents.size() - at;
        // The first piece goes without a pause. After a failure the promised length is not met, so
        // the connection cannot carry another reply.
        if ((at > 0 && !reply.Pause(pause)) || !reply.SendBytes(contents.data() + at, length))
        {
            reply.CloseConnection();
            return;
        }
    }
}

void Auth(const LoopbackHttpServer& server, const HttpRequest& request, HttpReply& reply)
{
    const LoopbackHttpServerOptions& options = server.GetOptions();
    // Compared as a whole, so the scheme's spelling and spacing must match too.
    const std::string expected = "Basic " + Base64(options.user + ":" + options.password);
    const std::string* given = request.FindHeader("Authorization");
    if (given != nullptr && *given == expected)
        return reply.Send(200, "authorized", kText);
    reply.Send(401, "not authorized",
               {{"Content-Type", "text/plain"}, {"WWW-Authenticate", "Basic realm=\"loopback\""}});
}

void Redirect(const LoopbackHttpServer& server, const HttpRequest& request, HttpReply& reply)
{
    const std::string& base = server.GetOptions().redirectBase;
    // "/redirect/files/a" with the query "x=1" leads to the base followed by "/files/a?x=1".
    std::string location = (base.empty() ? server.GetBaseURL() : base) +
                           request.path.substr(std::string("/redirect").size());
    if (!request.query.empty())
        location += "?" + request.query;
    reply.Send(302, "moved", {{"Content-Type", "text/plain"}, {"Location", location}});
}

void Overlength(const HttpRequest& request, HttpReply& reply)
{
    const long long claim = request.QueryNumber("claim", 100000000);
    // The body is held to the claim at most; with the defaults, 100 bytes follow a promise of
    // 100000000 and the connection then ends short of it.
    const size_t size = static_cast<size_t>(std::min(request.QueryNumber("size", 100), claim));
    reply.CloseConnection();
    if (reply.SendHead(200, {{"Content-Type", "application/octet-stream"},
                             {"Content-Length", std::to_string(claim)}}))
        reply.SendBytes(GeneratedBytes(size, false));
}

void Count(const LoopbackHttpServer& server, const HttpRequest& request, HttpReply& reply)
{
    // Serve records a request before its handler runs, so asking for "/count" itself includes the
    // current one.
    reply.Send(200, std::to_string(server.GetRequestCount(request.QueryValue("path"))), kText);
}

void Stall(const HttpRequest& request, HttpReply& reply)
{
    // With head=1 the client gets a head promising 100 bytes and then waits for a body that does
    // not come; otherwise it gets nothing at all.
    if (request.QueryValue("head") == "1")
        reply.SendHead(200, {{"Content-Type", "text/plain"}, {"Content-Length", "100"}});
    reply.WaitUntilStopped();
}

// Generated bodies are kept, so that a benchmark's server does not make them again for every
// request.
class GeneratedBodies
{
public:
    std::shared_ptr<const std::string> Get(size_t size, bool text)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The body is made under the lock, so a second request for the same size and kind waits
        // and then shares it. The shared pointer lets the caller send it after the lock is gone.
        std::shared_ptr<const std::string>& body = m_Bodies[{size, text}];
        if (!body)
            body = std::make_shared<const std::string>(GeneratedBytes(size, text));
        return body;
    }

private:
    std::mutex m_Mutex;
    std::map<std::pair<size_t, bool>, std::shared_ptr<const std::string>> m_Bodies;
};

void Bytes(GeneratedBodies& bodies, const HttpRequest& request, HttpReply& reply)
{
    // A missing size reads as -1 and is refused; 0 is allowed and sends a head with no body.
    const long long size = request.QueryNumber("size", -1);
    if (size < 0 || size > kMaxGeneratedSize)
        return reply.Send(400, "size=N with N up to 1 GiB", kText);
    const std::shared_ptr<const std::string> body =
        bodies.Get(static_cast<size_t>(size), request.QueryValue("kind") == "text");
    if (!SendBodyHead(reply, body->size(), WithLength(request)))
        return;
    for (size_t at = 0; at < body->size(); at += kBytesWriteSize)
        if (!reply.SendBytes(body->data() + at, std::min(kBytesWriteSize, body->size() - at)))
            return reply.CloseConnection();
}
} // namespace

std::string GeneratedBytes(size_t size, bool text)
{
    static const char kLine[] = "The quick brown fox jumps over the lazy dog, 0123456789.\n";
    std::string bytes(size, '\0');
    // The content depends on size and kind alone, so a client can work out what to expect. Text
    // repeats a 57-byte line without its closing null; binary steps by 7 modulo 256, so index 37
    // gives 259 - 256 = 3.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = text ? kLine[i % (sizeof(kLine) - 1)] : static_cast<char>((i * 7) & 0xFF);
    return bytes;
}

void AddStandardEndpoints(LoopbackHttpServer& server)
{
    // The server's constructor calls this before it listens, so the handlers keep a pointer and
    // ask for the port or options when a request comes. Stop joins the connection threads before
    // the server's members go, which keeps the pointer valid.
    const LoopbackHttpServer* self = &server;
    // Dispatch copies the handler for each request; the shared pointer makes the copies use one
    // cache.
    auto bodies = std::make_shared<GeneratedBodies>();
    server.Handle("/echo", Echo);
    server.Handle("/files", [self](const HttpRequest& request, HttpReply& reply)
                  { Files(*self, request, reply); });
    server.Handle("/nolength", [self](const HttpRequest& request, HttpReply& reply)
                  { NoLength(*self, request, reply); });
    server.Handle("/drip", [self](const HttpRequest& request, HttpReply& reply)
                  { Drip(*self, request, reply); });
    server.Handle("/auth", [self](const HttpRequest& request, HttpReply& reply)
                  { Auth(*self, request, reply); });
    server.Handle("/redirect", [self](const HttpRequest& request, HttpReply& reply)
                  { Redirect(*self, request, reply); });
    server.Handle("/overlength", Overlength);
    server.Handle("/count", [self](const HttpRequest& request, HttpReply& reply)
                  { Count(*self, request, reply); });
    server.Handle("/stall", Stall);
    server.Handle("/bytes", [bodies](const HttpRequest& request, HttpReply& reply)
                  { Bytes(*bodies, request, reply); });
}
