/*
 * Converts between an address's stored binary form and its text. SetBinaryAddress splits off the
 * port, tries the host as dotted digits, and only then asks the resolver, whose answer goes
 * through the same dotted parser.
 */
#include "Platform/NetKit/SystemAddress.h"

#include "Platform/NetKit/HostResolver.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>

namespace NetKit
{
namespace
{
bool ParsePort(const std::string& text, uint16_t* port)
{
    // Five digits at most keep the conversion in range; 70000 passes here and is refused by the
    // value check. Signs and spaces, which strtoul would accept, are refused too.
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    if (value > 0xFFFF)
        return false;
    *port = static_cast<uint16_t>(value);
    return true;
}

bool ParseDottedAddress(const std::string& text, uint32_t* address)
{
    in_addr parsed;
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return false;
    // inet_pton already gives network byte order, so the bytes are copied unswapped.
    std::memcpy(address, &parsed, sizeof(*address));
    return true;
}
} // namespace

std::string SystemAddress::ToString(bool withPort) const
{
    in_addr address;
    std::memcpy(&address, &binaryAddress, sizeof(binaryAddress));
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof(text));
    std::string result = text;
    if (withPort)
        result += ":" + std::to_string(port);
    return result;
}

bool SystemAddress::SetBinaryAddress(const char* text)
{
    if (text == nullptr)
        return false;
    std::string host = text;
    // Without a port in the text, the present one stays.
    uint16_t newPort = port;
    const size_t colon = host.find(':');
    if (colon != std::string::npos)
    {
        if (!ParsePort(host.substr(colon + 1), &newPort))
            return false;
        host.resize(colon);
    }
    uint32_t newAddress = 0;
    if (!ParseDottedAddress(host, &newAddress) &&
        !ParseDottedAddress(DomainNameToIP(host.c_str()), &newAddress))
        return false;
    // Assigned only after both parts have parsed, so a failure leaves the old address whole.
    binaryAddress = newAddress;
    port = newPort;
    return true;
}
} // namespace NetKit
