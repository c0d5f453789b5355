/*
 * Sends test requests to a web service and hands back status and body. GET and both kinds of POST
 * set up a libcurl handle and pass it to one shared function, which runs the transfer and releases
 * the handle. Form bodies are written by hand, url-encoded or multipart, except in the variant
 * that leaves the multipart layout to libcurl. The raw exchange bypasses HTTP handling and talks
 * to the loopback port over a plain socket.
 */
#include "Tests/Tools/GameWebService/GameWebClient.h"

#include "Tools/GameWebService/GameWebFixtures.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Used both between the parts and in the content type, which must match. A field value must not
// contain a line break, two dashes and this text, or a reader would end the part there.
const char kBoundary[] = "GameWebTestBoundary0123456789abcdefghijk";

// libcurl may deliver the body in several pieces, so each is appended. Returning any number other
// than the bytes received would make libcurl abort the transfer.
size_t Collect(char* bytes, size_t size, size_t count, void* body)
{
    static_cast<std::string*>(body)->append(bytes, size * count);
    return size * count;
}

std::string UrlEncoded(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // Unsigned, so that bytes above 127 stay valid arguments for isalnum and valid indexes after
    // the shift. For example "a b&" becomes "a+b%26": the ampersand is 0x26, which gives the
    // digits 2 and 6.
    for (unsigned char c : text)
    {
        if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            encoded.push_back(static_cast<char>(c));
        else if (c == ' ')
            encoded.push_back('+');
        else
        {
            encoded.push_back('%');
            encoded.push_back(kHex[c >> 4]);
            encoded.push_back(kHex[c & 15]);
        }
    }
    return encoded;
}

// Takes over the handle and the header list and frees both, whether or not the transfer succeeds;
// callers must not use either afterwards.
GameWebReply Perform(CURL* curl, const std::string& url, curl_slist* headers)
{
    GameWebReply reply;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // The star matches every host, so proxy settings in the environment do not divert the
    // requests.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    if (headers != nullptr)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // On failure the status stays 0, which no HTTP response uses, though the body may already hold
    // a part of the answer.
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    // libcurl does not copy the list, so it can be freed only after the transfer. A null list is
    // accepted.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}
} // namespace

std::pair<std::string, std::string> GameWebFormBody(const std::vector<GameWebField>& fields)
{
    // A single file field turns the whole form into multipart, text fields included. An empty
    // field list gives an empty url-encoded body.
    bool files = false;
    for (const GameWebField& field : fields)
        files = files || field.isFile;
    std::string body;
    if (!files)
    {
        for (const GameWebField& field : fields)
        {
            if (!body.empty())
                body.append("&");
            body.append(UrlEncoded(field.name)).append("=").append(UrlEncoded(field.value));
        }
        return {body, "application/x-www-form-urlencoded"};
    }
    for (const GameWebField& field : fields)
    {
        // The line break belongs to the delimiter and not to the value before it, so values are
        // appended unchanged. It is also written before the first part.
        body.append("\r\n--").append(kBoundary).append("\r\nContent-Type: ");
        body.append(field.isFile ? "application/octet-stream" : "text/plain; charset=\"utf-8\"");
        body.append("\r\nContent-Disposition: form-data; name=\"").append(field.name).append("\"");
        if (field.isFile)
            body.append("; filename=\"").append(field.name).append(".dat\"");
        body.append("\r\n\r\n").append(field.value);
    }
    // The two dashes after the boundary mark the end of the form.
    body.append("\r\n--").append(kBoundary).append("--\r\n");
    std::string type = "multipart/form-data; boundary=\"";
    type.append(kBoundary).append("\"");
    return {body, type};
}

GameWebReply GameWebGet(const std::string& url)
{
    return Perform(curl_easy_init(), url, nullptr);
}

GameWebReply GameWebPost(const std::string& url, const std::vector<GameWebField>& fields)
{
    const auto [body, type] = GameWebFormBody(fields);
    CURL* curl = curl_easy_init();
    // Set before COPYPOSTFIELDS, which copies that many bytes at once. Without a size libcurl
    // would measure the body as a C string and stop at the first zero byte of a file.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.c_str());
    curl_slist* headers = curl_slist_append(nullptr, ("Content-Type: " + type).c_str());
    return Perform(curl, url, headers);
}

GameWebReply GameWebPostCurlMultipart(const std::string& url,
                                      const std::vector<GameWebField>& fields)
{
    CURL* curl = curl_easy_init();
    curl_mime* mime = curl_mime_init(curl);
    for (const GameWebField& field : fields)
    {
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, field.name.c_str());
        // The explicit size keeps zero bytes in the value.
        curl_mime_data(part, field.value.data(), field.value.size());
        if (field.isFile)
            curl_mime_filename(part, (field.name + ".png").c_str());
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    GameWebReply reply = Perform(curl, url, nullptr);
    // The handle only refers to the form while sending, so the form has to outlive Perform.
    curl_mime_free(mime);
    return reply;
}

std::vector<GameWebField> GameWebIdentity(const std::string& name, const std::string& password,
                                          int number, const std::string& secret)
{
    // The same text goes into the field and into the signature, so the two agree. Name "Ann",
    // number 7 and secret "s" are signed as "Ann7s".
    const std::string numberText = std::to_string(number);
    return {{"name", name},
            {"password", password},
            {"number", numberText},
            {"signature", GameWebSignature(name + numberText + secret)}};
}

// A refused connection, a silent service and a timeout before the first byte all give an empty
// string.
std::string GameWebRawExchange(int port, const std::string& bytes, int timeoutMs)
{
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
    {
        // With MSG_NOSIGNAL a connection closed by the other side gives an error here instead of a
        // SIGPIPE that would end the test process.
        send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // One deadline for the whole answer: each poll waits only for what is left, so a service
        // that sends a byte now and then cannot extend the wait. The steady clock is unaffected by
        // changes to the system time.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;)
        {
            const long left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            pollfd watch = {client, POLLIN, 0};
            if (left <= 0 || poll(&watch, 1, static_cast<int>(left)) <= 0)
                break;
            char buffer[4096];
            const ssize_t received = recv(client, buffer, sizeof(buffer), 0);
            // Zero means the service closed the connection, a negative value an error; either way
            // the bytes gathered so far are returned.
            if (received <= 0)
                break;
            answer.append(buffer, static_cast<size_t>(received));
        }
    }
    close(client);
    return answer;
}
