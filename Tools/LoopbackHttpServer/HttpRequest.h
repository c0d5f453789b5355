#pragma once

#include <string>
#include <utility>
#include <vector>

// One request as the loopback server received it: the request line split into its parts, the
// headers in the order they came, and the body (by Content-Length).
struct HttpRequest
{
    std::string method;
    // The request target as sent: path and query.
    std::string target;
    std::string path;
    // Without the '?'.
    std::string query;
    std::string version;
    std::vector<std::pair<std::string, std::string>> headers;
    // The request line and the header lines exactly as received, up to the blank line.
    std::string head;
    std::string body;
    // The client's IPv4 address and port.
    std::string peerAddress;
    int peerPort = 0;

    // The value of the first header of that name, any case; null when there is none.
    const std::string* FindHeader(const std::string& name) const;
    // The value of the first query parameter of that name, not decoded; the fallback when absent.
    std::string QueryValue(const std::string& name, const std::string& fallback = "") const;
    // A query parameter as a non-negative number; the fallback when absent or not a number.
    long long QueryNumber(const std::string& name, long long fallback) const;
};

// Splits a request head ("GET /a?b HTTP/1.1\r\nName: value\r\n...") into the request's method,
// target, path, query, version and headers. False when the request line or a header line is
// malformed.
bool ParseHttpRequestHead(const std::string& head, HttpRequest* request);
