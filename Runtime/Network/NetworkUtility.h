#pragma once

#include "Platform/NetKit/SystemAddress.h"
#include "Runtime/Threads/Mutex.h"

#include <cstdint>
#include <string>

struct MessageIdentifier;

// The device's IPv4 addresses in the order of its interfaces, loopback left out, at most ten.
// VEKTU_NET_ADDRESSES (comma-separated dotted addresses, taken as given, 127.0.0.1 too) stands in
// for the interfaces when it is set.
int GetIPs(char addresses[10][16]);
// The address of the interface that would reach the internet, else the first of GetIPs, else
// "0.0.0.0". Nothing is sent.
std::string GetLocalIP();
// True when an address (network order) lies outside the private, link-local and loopback
// ranges.
bool CompareToPrivateRange(uint32_t addressInNetworkOrder);
// True when any address of the device is public, whatever the order of its interfaces.
bool CheckForPublicAddress();

// The dotted address of a host, or null; the text lives until the thread's next lookup.
const char* DNSLookup(const char* host);
typedef std::string (*HostResolverFunction)(const char* host);
// Null restores the kit's resolver.
void SetHostResolverForTests(HostResolverFunction resolver);
// Fills in the IP of an address whose IP is 0 from the host; prints the error text when the
// host does not resolve. The port is left as it is.
void ResolveAddress(NetKit::SystemAddress& address, const char* host, const char* alternativeHost,
                    const char* errorText);

// The outside services' host names: VEKTU_MASTER_SERVER_HOST, VEKTU_NAT_FACILITATOR_HOST,
// VEKTU_PROXY_HOST and VEKTU_CONNECTION_TESTER_HOST, each 127.0.0.1 when unset or empty.
std::string GetMasterServerHost();
std::string GetFacilitatorHost();
std::string GetProxyHost();
std::string GetConnectionTesterHost();

extern const char* const kFacilitatorResolveError;
extern const char* const kProxyResolveError;
extern const char* const kConnectionTesterResolveError;

// An ICMP echo of one address, shared by the script that asked and the ping thread; the last
// Release frees it. Every accessor takes the record's mutex.
class Ping
{
public:
    explicit Ping(const std::string& ip);
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    std::string GetIP();
    // Round trip in milliseconds; -1 while unknown or after a failure.
    int GetTime();
    void SetTime(int time);
    bool GetIsDone();
    void SetIsDone(bool done);
    void Retain();
    void Release();

private:
    ~Ping() = default;

    int m_Time;
    bool m_IsDone;
    std::string m_IP;
    int m_RefCount;
    Mutex m_Mutex;
};

// The ping thread's work: measures the round trip through an ICMP datagram socket, else a raw
// one, waiting at most a second for the reply. Ends done on every path, and releases the record.
void PingImpl(Ping* ping);

// The Internet checksum (RFC 1071) of length bytes, summed as 16-bit words as they lie in memory.
uint16_t makeChecksum(uint16_t* data, int length);

// A script message to every active game object, with an integer or with nothing.
void SendToAllNetworkViews(const MessageIdentifier& message, int value);
void SendToAllNetworkViews(const MessageIdentifier& message);
