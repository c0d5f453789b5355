/*
 * Takes request heads apart and looks up values in the result. ParseHttpRequestHead cuts the head
 * into lines, gives the first to ParseRequestLine and splits the others into headers; QueryNumber
 * builds on QueryValue. Nothing is percent-decoded on the way.
 */
#include "Tools/LoopbackHttpServer/HttpRequest.h"

#include <cstdlib>
#include <strings.h>

namespace
{
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A line end at the very end adds no empty line, and a last line without one still counts.
std::vector<std::string> Lines(const std::string& head)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < head.size())
    {
        size_t end = head.find("\r\n", start);
        if (end == std::string::npos)
            end = head.size();
        lines.push_back(head.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Cuts at the first and the last space, so spaces in between stay in the target. With a single
// space, or none, both searches give the same position and the line is refused.
bool ParseRequestLine(const std::string& line, HttpRequest* request)
{
    const size_t methodEnd = line.find(' ');
    const size_t targetEnd = line.rfind(' ');
    if (methodEnd == std::string::npos || targetEnd == methodEnd || methodEnd == 0)
        return false;
    request->method = line.substr(0, methodEnd);
    request->target = line.substr(methodEnd + 1, targetEnd - methodEnd - 1);
    request->version = line.substr(targetEnd + 1);
    if (request->target.empty() || request->version.rfind("HTTP/", 0) != 0)
        return false;
    // "/a?b=1" gives path "/a" and query "b=1"; "/a" and "/a?" both give an empty query.
    const size_t question = request->target.find('?');
    request->path = request->target.substr(0, question);
    request->query = question == std::string::npos ? "" : request->target.substr(question + 1);
    return true;
}
} // namespace

// The pointer leads into the headers and holds only as long as they are not changed.
const std::string* HttpRequest::FindHeader(const std::string& name) const
{
    for (const std::pair<std::string, std::string>& header : headers)
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0)
            return &header.second;
    return nullptr;
}

std::string HttpRequest::QueryValue(const std::string& name, const std::string& fallback) const
{
    size_t start = 0;
    while (start <= query.size())
    {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(start, end - start);
        const size_t equals = pair.find('=');
        // A name without '=' counts as present with an empty value, so the fallback is not used.
        // For "a=1&a=2" the first value, "1", wins.
        if (pair.substr(0, equals) == name)
            return equals == std::string::npos ? std::string() : pair.substr(equals + 1);
        start = end + 1;
    }
    return fallback;
}

// Digits only, at most 15, so the value fits a long long; "-5" and "1.5" give the fallback, "007"
// gives 7.
long long HttpRequest::QueryNumber(const std::string& name, long long fallback) const
{
    const std::string text = QueryValue(name);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 15)
        return fallback;
    return std::atoll(text.c_str());
}

// On false the request may already be partly filled, so its fields should not be used.
bool ParseHttpRequestHead(const std::string& head, HttpRequest* request)
{
    const std::vector<std::string> lines = Lines(head);
    if (lines.empty() || !ParseRequestLine(lines[0], request))
        return false;
    request->head = head;
    request->headers.clear();
    for (size_t i = 1; i < lines.size(); ++i)
    {
        if (lines[i].empty())
            break;
        // Only the first colon splits, so "Host: a:80" keeps "a:80" as its value.
        const size_t colon = lines[i].find(':');
        if (colon == std::string::npos || colon == 0)
            return false;
        request->headers.emplace_back(lines[i].substr(0, colon),
                                      Trimmed(lines[i].substr(colon + 1)));
    }
    return true;
}
