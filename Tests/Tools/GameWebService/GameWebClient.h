#pragma once

#include <string>
#include <utility>
#include <vector>

// A field as the game's scripts post it: a text, or bytes that travel as a file part.
struct GameWebField
{
    std::string name;
    std::string value;
    bool isFile = false;
};

struct GameWebReply
{
    // 0 when the transfer failed.
    long status = 0;
    std::string body;
};

// Requests to the web service through libcurl in the forms the game's web requests send: a GET
// without fields, an url-encoded POST, or a multipart POST as the engine's form writes it (a
// quoted boundary, a leading line break, a content type on every part) or as libcurl writes it.
GameWebReply GameWebGet(const std::string& url);
GameWebReply GameWebPost(const std::string& url, const std::vector<GameWebField>& fields);
GameWebReply GameWebPostCurlMultipart(const std::string& url,
                                      const std::vector<GameWebField>& fields);
// The body and content type of an url-encoded or multipart form, as the engine's form writes them.
std::pair<std::string, std::string> GameWebFormBody(const std::vector<GameWebField>& fields);

// The four identity fields the game puts before a signed request's own.
std::vector<GameWebField> GameWebIdentity(const std::string& name, const std::string& password,
                                          int number, const std::string& secret);

// Raw bytes to the port; everything the service answers until it closes the connection (or the
// time is up).
std::string GameWebRawExchange(int port, const std::string& bytes, int timeoutMs = 5000);
