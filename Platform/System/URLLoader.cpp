#include "Platform/System/URLLoader.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <strings.h>

namespace platform
{
namespace
{
const char kSchemes[] = "http,https,file";
const char kRedirectSchemes[] = "http,https";
// RFC 9110 token characters besides letters and digits.
const char kTokenPunctuation[] = "!#$%&'*+-.^_`|~";

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool IsToken(const std::string& text)
{
    if (text.empty())
        return false;
    for (unsigned char c : text)
        if (!(isalnum(c) && c < 0x80) && strchr(kTokenPunctuation, c) == nullptr)
            return false;
    return true;
}

// A CR or LF would end the header and start another, a NUL would cut it short.
bool IsHeaderValue(const std::string& text)
{
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

bool IsNamed(const std::string& name, const char* expected)
{
    return strcasecmp(name.c_str(), expected) == 0;
}

bool StartsWithNoCase(const char* text, size_t length, const char* prefix)
{
    const size_t prefixLength = strlen(prefix);
    return length >= prefixLength && strncasecmp(text, prefix, prefixLength) == 0;
}

struct Connection
{
    URLConnectionID id = 0;
    URLLoaderDelegate* delegate = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_slist* connectTo = nullptr;
    std::vector<unsigned char> body;
    // A problem found before the request could start; reported by the next pump.
    std::string startError;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    double idleTimeout = kURLLoaderIdleTimeout;
    double lastActivity = 0.0;
    curl_off_t uploaded = 0;
    bool added = false;
    bool ended = false;
    bool responseDelivered = false;
    // Whether the header block being received names a redirect target.
    bool blockHasLocation = false;
};

class Loader
{
public:
    static Loader& Get()
    {
        // Never destroyed: the TLS library's own exit handlers may run first.
        static Loader* loader = new Loader();
        return *loader;
    }

    URLConnectionID Start(const URLRequest& request, URLLoaderDelegate* delegate);
    void Cancel(URLConnectionID id);
    void Pump();
    void WaitForActivity(double maxSeconds);
    size_t GetConnectionCount() const;

    std::string connectEveryHostTo;

private:
    Loader()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m_Multi = curl_multi_init();
    }

    void Configure(Connection& connection, const URLRequest& request);
    void ConfigureBody(Connection& connection, const URLRequest& request);
    void AddPending();
    void CompleteFinished();
    void Complete(Connection& connection, CURLcode result);
    void EndIdle();
    void End(Connection& connection) { connection.ended = true; }
    void Fail(Connection& connection, const std::string& description);
    void RemoveEnded();
    void Destroy(Connection& connection);

    static size_t OnData(char* bytes, size_t size, size_t count, void* user);
    static size_t OnHeader(char* bytes, size_t size, size_t count, void* user);
    static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded);
    static void DeliverResponse(Connection& connection);
    static bool IsFinalHeaderBlock(const Connection& connection);

    CURLM* m_Multi = nullptr;
    std::map<URLConnectionID, std::unique_ptr<Connection>> m_Connections;
    URLConnectionID m_NextID = 1;
    bool m_Pumping = false;
};

URLConnectionID Loader::Start(const URLRequest& request, URLLoaderDelegate* delegate)
{
    std::unique_ptr<Connection> connection = std::make_unique<Connection>();
    connection->id = m_NextID++;
    connection->delegate = delegate;
    connection->idleTimeout = request.idleTimeoutSeconds;
    connection->lastActivity = Now();
    connection->easy = curl_easy_init();
    if (connection->easy == nullptr)
        connection->startError = "The request could not be created.";
    else
        Configure(*connection, request);
    const URLConnectionID id = connection->id;
    m_Connections[id] = std::move(connection);
    if (!m_Pumping)
        AddPending();
    return id;
}

// A problem is kept as the start error, and the request is never added.
void Loader::Configure(Connection& connection, const URLRequest& request)
{
    CURL* easy = connection.easy;
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &connection);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, connection.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Loader::OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &connection);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Loader::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &connection);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Loader::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &connection);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kSchemes);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kRedirectSchemes);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(kURLLoaderMaxRedirects));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Credentials belong to the URL's own host: they never follow a redirect elsewhere, and a
    // URL that still carries user info is refused rather than sent.
    curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl_easy_setopt(easy, CURLOPT_DISALLOW_USERNAME_IN_URL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_ANY));
    curl_easy_setopt(easy, CURLOPT_USERNAME, request.user.c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, request.password.c_str());
    if (!connectEveryHostTo.empty())
    {
        connection.connectTo = curl_slist_append(nullptr, ("::" + connectEveryHostTo).c_str());
        curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connection.connectTo);
    }
    if (curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) != CURLE_OK)
        connection.startError = "The URL is not valid: " + request.url;
    else
        ConfigureBody(connection, request);
}

void Loader::ConfigureBody(Connection& connection, const URLRequest& request)
{
    CURL* easy = connection.easy;
    if (!request.post)
    {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        return;
    }
    bool hasExpect = false;
    for (const std::pair<std::string, std::string>& header : request.headers)
    {
        if (!IsToken(header.first) || !IsHeaderValue(header.second))
        {
            connection.startError = "The request header \"" + header.first +
                                    "\" was refused: a name is a token, and neither a name nor "
                                    "a value may hold a line break or a NUL byte.";
            return;
        }
        // The loader frames and addresses the request itself: a length other than the body's
        // would let the rest of the body pass for another request.
        if (IsNamed(header.first, "Transfer-Encoding") || IsNamed(header.first, "Host"))
            continue;
        const std::string value = IsNamed(header.first, "Content-Length")
                                      ? std::to_string(request.body.size())
                                      : header.second;
        hasExpect = hasExpect || IsNamed(header.first, "Expect");
        // "Name;" is how the library sends a header with an empty value.
        const std::string line = value.empty() ? header.first + ";" : header.first + ": " + value;
        connection.headers = curl_slist_append(connection.headers, line.c_str());
    }
    // No waiting for a "100 Continue" that simple servers never send.
    if (!hasExpect)
        connection.headers = curl_slist_append(connection.headers, "Expect:");
    connection.body = request.body;
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(connection.body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, connection.body.data());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, connection.headers);
}

void Loader::AddPending()
{
    for (auto& [id, connection] : m_Connections)
    {
        if (connection->added || connection->ended || !connection->startError.empty())
            continue;
        connection->added = curl_multi_add_handle(m_Multi, connection->easy) == CURLM_OK;
        if (!connection->added)
            connection->startError = "The request could not be started.";
        connection->lastActivity = Now();
    }
}

void Loader::Cancel(URLConnectionID id)
{
    const auto found = m_Connections.find(id);
    if (found == m_Connections.end())
        return;
    found->second->delegate = nullptr;
    End(*found->second);
    if (!m_Pumping)
        RemoveEnded();
}

void Loader::Pump()
{
    if (m_Pumping)
        return;
    m_Pumping = true;
    AddPending();
    for (auto& [id, connection] : m_Connections)
        if (!connection->startError.empty() && !connection->ended)
            Fail(*connection, connection->startError);
    int running = 0;
    curl_multi_perform(m_Multi, &running);
    CompleteFinished();
    EndIdle();
    RemoveEnded();
    m_Pumping = false;
    // Requests started by this pump's events, so that a wait before the next one sees them.
    AddPending();
}

void Loader::CompleteFinished()
{
    std::vector<std::pair<Connection*, CURLcode>> finished;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_Multi, &left))
    {
        if (message->msg != CURLMSG_DONE)
            continue;
        Connection* connection = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &connection);
        finished.emplace_back(connection, message->data.result);
    }
    // An event may cancel any connection, but none is destroyed before the pump ends.
    for (const auto& [connection, result] : finished)
        if (!connection->ended)
            Complete(*connection, result);
}

void Loader::Complete(Connection& connection, CURLcode result)
{
    if (result != CURLE_OK)
    {
        Fail(connection, connection.errorBuffer[0] != '\0' ? connection.errorBuffer
                                                           : curl_easy_strerror(result));
        return;
    }
    DeliverResponse(connection);
    URLLoaderDelegate* delegate = connection.delegate;
    End(connection);
    if (delegate != nullptr)
        delegate->DidFinishLoading();
}

void Loader::Fail(Connection& connection, const std::string& description)
{
    URLLoaderDelegate* delegate = connection.delegate;
    End(connection);
    if (delegate != nullptr)
        delegate->DidFailWithError(description);
}

void Loader::EndIdle()
{
    const double now = Now();
    for (auto& [id, connection] : m_Connections)
        if (connection->added && !connection->ended &&
            now - connection->lastActivity > connection->idleTimeout)
            Fail(*connection, "The request timed out: nothing arrived for " +
                                  std::to_string(connection->idleTimeout) + " seconds.");
}

void Loader::RemoveEnded()
{
    for (auto entry = m_Connections.begin(); entry != m_Connections.end();)
    {
        if (entry->second->ended)
        {
            Destroy(*entry->second);
            entry = m_Connections.erase(entry);
        }
        else
            ++entry;
    }
}

void Loader::Destroy(Connection& connection)
{
    if (connection.added)
        curl_multi_remove_handle(m_Multi, connection.easy);
    if (connection.easy != nullptr)
        curl_easy_cleanup(connection.easy);
    curl_slist_free_all(connection.headers);
    curl_slist_free_all(connection.connectTo);
}

void Loader::WaitForActivity(double maxSeconds)
{
    double wait = maxSeconds;
    const double now = Now();
    for (const auto& [id, connection] : m_Connections)
    {
        if (!connection->startError.empty() && !connection->ended)
            return;
        if (connection->added)
            wait = std::min(wait, connection->lastActivity + connection->idleTimeout - now);
    }
    const int milliseconds = static_cast<int>(std::clamp(wait, 0.0, 3600.0) * 1000.0);
    curl_multi_poll(m_Multi, nullptr, 0, milliseconds, nullptr);
}

size_t Loader::GetConnectionCount() const
{
    return static_cast<size_t>(std::count_if(m_Connections.begin(), m_Connections.end(),
                                             [](const auto& entry)
                                             { return !entry.second->ended; }));
}

void Loader::DeliverResponse(Connection& connection)
{
    if (connection.responseDelivered || connection.delegate == nullptr)
        return;
    connection.responseDelivered = true;
    curl_off_t length = -1;
    curl_easy_getinfo(connection.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    connection.delegate->DidReceiveResponse(length > 0 ? static_cast<uint64_t>(length) : 0);
}

// The block of a response that the library answers itself (an interim 1xx, a redirect it
// follows, a challenge it may answer) is not the response; a challenge it gives up on is reported
// with its body.
bool Loader::IsFinalHeaderBlock(const Connection& connection)
{
    long status = 0;
    curl_easy_getinfo(connection.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status == 401 || status == 407)
        return false;
    return !(status >= 300 && status < 400 && connection.blockHasLocation);
}

size_t Loader::OnData(char* bytes, size_t size, size_t count, void* user)
{
    Connection& connection = *static_cast<Connection*>(user);
    const size_t length = size * count;
    connection.lastActivity = Now();
    DeliverResponse(connection);
    if (connection.delegate != nullptr && length > 0)
        connection.delegate->DidReceiveData(bytes, length);
    return connection.ended ? CURL_WRITEFUNC_ERROR : length;
}

size_t Loader::OnHeader(char* bytes, size_t size, size_t count, void* user)
{
    Connection& connection = *static_cast<Connection*>(user);
    const size_t length = size * count;
    connection.lastActivity = Now();
    if (StartsWithNoCase(bytes, length, "HTTP/"))
        connection.blockHasLocation = false;
    else if (StartsWithNoCase(bytes, length, "Location:"))
        connection.blockHasLocation = true;
    else if ((length == 2 && bytes[0] == '\r') || (length == 1 && bytes[0] == '\n'))
    {
        if (IsFinalHeaderBlock(connection))
            DeliverResponse(connection);
    }
    return connection.ended ? 0 : length;
}

int Loader::OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    Connection& connection = *static_cast<Connection*>(user);
    if (uploaded != connection.uploaded)
    {
        connection.uploaded = uploaded;
        connection.lastActivity = Now();
    }
    return connection.ended ? 1 : 0;
}
} // namespace

URLConnectionID URLLoader::Start(const URLRequest& request, URLLoaderDelegate* delegate)
{
    return Loader::Get().Start(request, delegate);
}

void URLLoader::Cancel(URLConnectionID connection)
{
    Loader::Get().Cancel(connection);
}

void URLLoader::Pump()
{
    Loader::Get().Pump();
}

void URLLoader::WaitForActivity(double maxSeconds)
{
    Loader::Get().WaitForActivity(maxSeconds);
}

size_t URLLoader::GetConnectionCount()
{
    return Loader::Get().GetConnectionCount();
}

void URLLoader::SetConnectEveryHostToForTesting(const std::string& hostAndPort)
{
    Loader::Get().connectEveryHostTo = hostAndPort;
}
} // namespace platform
