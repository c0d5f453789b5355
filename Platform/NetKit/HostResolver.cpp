/*
 * Asks the system resolver for a host name's IPv4 addresses and turns the first into text, with an
 * empty string for a missing name or a failure.
 */
#include "Platform/NetKit/HostResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

namespace NetKit
{
std::string DomainNameToIP(const char* host)
{
    if (host == nullptr || host[0] == '\0')
        return std::string();
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr)
        return std::string();
    char text[INET_ADDRSTRLEN] = {};
    const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool converted = inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)) != nullptr;
    // Freed only after the conversion, as address points into this list.
    freeaddrinfo(found);
    return converted ? std::string(text) : std::string();
}
} // namespace NetKit
