/*
 * Finds the device's own IPv4 addresses, resolves host names and measures ICMP round trips. GetIPs
 * supplies the address list that CheckForPublicAddress scans and that GetLocalIP falls back on
 * when its socket probe fails. ResolveAddress goes through DNSLookup, which asks an installed
 * resolver before NetKit's. A ping runs from PingImpl through EchoTime, which owns the socket, to
 * MeasureEcho and AwaitEchoReply, and the outcome lands in the mutex-guarded Ping record. Failures
 * are logged and come back as ordinary values such as -1, null or zero addresses, so callers must
 * check those.
 */
#include "Runtime/Network/NetworkUtility.h"

#include "Platform/NetKit/HostResolver.h"
#include "Platform/NetKit/NetClock.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
constexpr int kMaxAddresses = 10;
constexpr int kAddressChars = 16;
// A documentation address: connecting a UDP socket to it picks the outgoing interface, and
// nothing is sent.
constexpr const char* kLocalIPProbeAddress = "192.0.2.1";
// An 8-byte ICMP header followed by 56 bytes of payload.
constexpr int kEchoBytes = 64;
constexpr int kPingTimeoutMs = 1000;

HostResolverFunction g_HostResolver = nullptr;

// Reads errno, so call it straight after the failing call, before anything else can overwrite the
// value.
void LogSystemError(const char* text)
{
    LogString(Format("%s: %s", text, strerror(errno)));
}

bool IsDottedIPv4(const std::string& text)
{
    // The length test keeps the strcpy in ReadAddressList within its 16-byte row.
    in_addr address;
    return text.size() < kAddressChars && inet_pton(AF_INET, text.c_str(), &address) == 1;
}

int ReadAddressList(const char* list, char addresses[10][16])
{
    int count = 0;
    std::string rest = list;
    while (!rest.empty() && count < kMaxAddresses)
    {
        const size_t comma = rest.find(',');
        const std::string entry = rest.substr(0, comma);
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        if (entry.empty())
            continue;
        if (!IsDottedIPv4(entry))
        {
            ErrorString(
                Format("VEKTU_NET_ADDRESSES: '%s' is not a dotted IPv4 address", entry.c_str()));
            continue;
        }
        std::strcpy(addresses[count++], entry.c_str());
    }
    return count;
}

int ReadInterfaceAddresses(char addresses[10][16])
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
    {
        LogSystemError("Error getting interface addresses");
        return 0;
    }
    int count = 0;
    for (ifaddrs* entry = interfaces; entry != nullptr && count < kMaxAddresses;
         entry = entry->ifa_next)
    {
        // An interface may have no address at all, so the null test must come before the family is
        // read.
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 ||
            entry->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, addresses[count], kAddressChars) == nullptr)
        {
            LogString(Format("%s: inet_ntop failed!\n", entry->ifa_name));
            continue;
        }
        // The text is already in the row by now. Without clearing it, a loopback entry that comes
        // last would stay behind in a row beyond the returned count.
        if (std::strcmp(addresses[count], "127.0.0.1") == 0)
            std::memset(addresses[count], 0, kAddressChars);
        else
            ++count;
    }
    freeifaddrs(interfaces);
    return count;
}

std::string FirstAddressOr(const char* fallback)
{
    char addresses[10][16];
    return GetIPs(addresses) > 0 ? std::string(addresses[0]) : std::string(fallback);
}

std::string HostFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? std::string(value) : std::string("127.0.0.1");
}

// Type 8 with code 0 is an echo request. Identifier and sequence stay zero, bytes 8 to 62 hold 'X'
// and the last byte stays zero.
void BuildEchoRequest(uint8_t request[kEchoBytes])
{
    std::memset(request, 0, kEchoBytes);
    request[0] = 8;
    std::memset(request + 8, 'X', kEchoBytes - 9);
    uint16_t words[kEchoBytes / 2];
    std::memcpy(words, request, kEchoBytes);
    // The checksum field must still be zero while the sum is taken. The result is copied back
    // without a byte swap because the words were summed in memory order.
    const uint16_t checksum = makeChecksum(words, kEchoBytes);
    std::memcpy(request + 2, &checksum, sizeof(checksum));
}

// A raw socket sees every ICMP message from the address, the IP header in front and our own
// request on loopback too; a datagram socket only replies to its own identifier.
bool IsReplyToRequest(const uint8_t* request, const uint8_t* data, ssize_t length, bool raw)
{
    // The low four bits of the first IP byte give the header length in 32-bit words: 0x45 gives 5
    // * 4 = 20, so the ICMP part starts at byte 20 and the packet needs at least 84 bytes.
    const ssize_t offset = raw && length > 0 ? (data[0] & 0x0F) * 4 : 0;
    if (length - offset < kEchoBytes)
        return false;
    const uint8_t* reply = data + offset;
    // An echo reply has type 0 and code 0. This also drops our own request seen on loopback, whose
    // type is 8.
    if (reply[0] != 0 || reply[1] != 0)
        return false;
    // Linux puts its own identifier into requests sent through a datagram socket, so comparing it
    // with the zero in our buffer would reject good replies there.
    if (raw && std::memcmp(reply + 4, request + 4, 4) != 0)
        return false;
    // Bytes 2 and 3 are left out of every comparison, since the checksum of a reply differs from
    // that of the request.
    return std::memcmp(reply + 8, request + 8, kEchoBytes - 8) == 0;
}

int AwaitEchoReply(int socketHandle, bool raw, const uint8_t* request, uint64_t sentTime)
{
    // The extra 64 bytes make room for the longest IP header, 15 * 4 = 60 bytes, in front of the
    // reply on a raw socket.
    uint8_t buffer[kEchoBytes + 64];
    for (;;)
    {
        // Time is measured from the send on each pass, so unrelated packets can't extend the wait:
        // after 400 ms, poll gets the remaining 600. Testing waited first also keeps the unsigned
        // subtraction from wrapping.
        const uint64_t waited = NetKit::GetTime() - sentTime;
        pollfd readable{socketHandle, POLLIN, 0};
        if (waited >= kPingTimeoutMs ||
            poll(&readable, 1, static_cast<int>(kPingTimeoutMs - waited)) <= 0)
        {
            // A poll that merely times out returns 0 without setting errno, so it is set here to
            // give the log line a meaningful reason.
            errno = ETIMEDOUT;
            LogSystemError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
            return -1;
        }
        const ssize_t received = recv(socketHandle, buffer, raw ? sizeof(buffer) : kEchoBytes, 0);
        if (received < 0)
        {
            LogSystemError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
            return -1;
        }
        if (received == 0)
        {
            LogString("Ping: Nothing to receive");
            return -1;
        }
        if (IsReplyToRequest(request, buffer, received, raw))
            return static_cast<int>(NetKit::GetTime() - sentTime);
    }
}

// The ICMP datagram socket needs no privilege but the system may refuse it; the raw socket needs
// the privilege.
int OpenICMPSocket(bool* raw)
{
    int socketHandle = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    *raw = socketHandle < 0;
    if (*raw)
        socketHandle = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    if (socketHandle < 0)
        LogSystemError("Ping: Error creating socket");
    return socketHandle;
}

// Leaves the socket open on every return; EchoTime closes it.
int MeasureEcho(int socketHandle, bool raw, const in_addr& target)
{
    // Poll can report a packet that recv then finds discarded, so this limit keeps recv from
    // blocking forever.
    const timeval timeout{kPingTimeoutMs / 1000, 0};
    if (setsockopt(socketHandle, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
    {
        LogSystemError("Ping: Error setting socket options");
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr = target;
    // Connecting fixes the destination for send and limits what recv delivers to packets from the
    // target.
    if (connect(socketHandle, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    {
        LogSystemError("Ping: Error during connect");
        return -1;
    }
    uint8_t request[kEchoBytes];
    BuildEchoRequest(request);
    // Taken before the send, so the time spent sending counts towards the result.
    const uint64_t sentTime = NetKit::GetTime();
    if (send(socketHandle, request, kEchoBytes, 0) != kEchoBytes)
    {
        LogSystemError("Ping: Error sending ICMP packet");
        return -1;
    }
    return AwaitEchoReply(socketHandle, raw, request, sentTime);
}

int EchoTime(const std::string& ip)
{
    in_addr target;
    // Parsing comes first, so a bad address returns before any socket is opened. Host names aren't
    // resolved here.
    if (inet_pton(AF_INET, ip.c_str(), &target) != 1)
    {
        ErrorString(Format("Ping: '%s' is not a dotted IPv4 address", ip.c_str()));
        return -1;
    }
    bool raw = false;
    const int socketHandle = OpenICMPSocket(&raw);
    if (socketHandle < 0)
        return -1;
    const int time = MeasureEcho(socketHandle, raw, target);
    // A failed close is only logged; the measured time is still returned.
    if (close(socketHandle) != 0)
        LogSystemError("Ping: Error closing socket");
    return time;
}
} // namespace

const char* const kFacilitatorResolveError =
    "Cannot resolve facilitator address, make sure you are connected to the internet before "
    "connecting to a server with NAT punchthrough enabled";
const char* const kProxyResolveError = "Cannot resolve proxy address, make sure you are connected "
                                       "to the internet before connecting to a server.";
const char* const kConnectionTesterResolveError =
    "Cannot resolve connection tester address, you must be connected to the internet before "
    "performing this or set the address to something accessible to you.";

int GetIPs(char addresses[10][16])
{
    // Clearing the whole table leaves unused rows as empty strings, so the caller must pass all
    // ten rows of 16 bytes.
    std::memset(addresses, 0, kMaxAddresses * kAddressChars);
    // Being set is what counts: an empty value gives zero addresses and doesn't fall back to the
    // interfaces.
    if (const char* list = std::getenv("VEKTU_NET_ADDRESSES"))
        return ReadAddressList(list, addresses);
    return ReadInterfaceAddresses(addresses);
}

std::string GetLocalIP()
{
    const int socketHandle = socket(AF_INET, SOCK_DGRAM, 0);
    if (socketHandle < 0)
    {
        LogSystemError("GetLocalIP: Error setting socket");
        return "0.0.0.0";
    }
    sockaddr_in probe{};
    probe.sin_family = AF_INET;
    probe.sin_port = htons(80);
    inet_pton(AF_INET, kLocalIPProbeAddress, &probe.sin_addr);
    sockaddr_in local{};
    socklen_t localLength = sizeof(local);
    char text[kAddressChars] = {};
    bool found = false;
    // Connecting makes the system choose a route and bind a source address, which getsockname then
    // reads back. A failure at any step leaves found false, and the first GetIPs address is used
    // instead.
    if (connect(socketHandle, reinterpret_cast<const sockaddr*>(&probe), sizeof(probe)) != 0)
        LogSystemError("GetLocalIP: Error during connect");
    else if (getsockname(socketHandle, reinterpret_cast<sockaddr*>(&local), &localLength) != 0)
        LogSystemError("GetLocalIP: Error using getsockname");
    else
        found = inet_ntop(AF_INET, &local.sin_addr, text, sizeof(text)) != nullptr;
    close(socketHandle);
    return found ? std::string(text) : FirstAddressOr("0.0.0.0");
}

bool CompareToPrivateRange(uint32_t addressInNetworkOrder)
{
    // In host order the first octet is the most significant, so each range becomes a plain numeric
    // comparison. For example, 0xC0A80114 lies between 0xC0A80001 and 0xC0A8FFFE, so the result is
    // false.
    const uint32_t address = ntohl(addressInNetworkOrder);
    const auto inside = [address](uint32_t first, uint32_t last)
    { return address >= first && address <= last; };
    return !(inside(0x0A000001, 0x0AFFFFFE) || inside(0xA9FE0001, 0xA9FEFFFE) ||
             inside(0xAC100001, 0xAC1FFFFE) || inside(0xC0A80001, 0xC0A8FFFE) ||
             address == 0x7F000001);
}

bool CheckForPublicAddress()
{
    char addresses[10][16];
    const int count = GetIPs(addresses);
    for (int i = 0; i < count; ++i)
    {
        in_addr address;
        if (inet_pton(AF_INET, addresses[i], &address) == 1 &&
            CompareToPrivateRange(address.s_addr))
            return true;
    }
    return false;
}

const char* DNSLookup(const char* host)
{
    // Keeps the returned pointer valid after the function ends, with a separate buffer for each
    // thread. Copy the text before looking up another host.
    thread_local std::string result;
    if (host == nullptr || host[0] == '\0')
        return nullptr;
    result = g_HostResolver != nullptr ? g_HostResolver(host) : NetKit::DomainNameToIP(host);
    return result.empty() ? nullptr : result.c_str();
}

void SetHostResolverForTests(HostResolverFunction resolver)
{
    g_HostResolver = resolver;
}

void ResolveAddress(NetKit::SystemAddress& address, const char* host, const char*,
                    const char* errorText)
{
    if (address.binaryAddress != 0)
        return;
    // Parsing into a temporary keeps the caller's address untouched on failure, and copying only
    // binaryAddress preserves its port.
    NetKit::SystemAddress resolved;
    const char* ip = DNSLookup(host);
    if (ip != nullptr && resolved.SetBinaryAddress(ip))
        address.binaryAddress = resolved.binaryAddress;
    else
        ErrorString(errorText != nullptr ? errorText : "Cannot resolve a network address");
}

std::string GetMasterServerHost()
{
    return HostFromEnvironment("VEKTU_MASTER_SERVER_HOST");
}

std::string GetFacilitatorHost()
{
    return HostFromEnvironment("VEKTU_NAT_FACILITATOR_HOST");
}

std::string GetProxyHost()
{
    return HostFromEnvironment("VEKTU_PROXY_HOST");
}

std::string GetConnectionTesterHost()
{
    return HostFromEnvironment("VEKTU_CONNECTION_TESTER_HOST");
}

// The count starts at one for the creator. If the creator keeps using the record, it must Retain
// before handing it to PingImpl: 1, then 2, back to 1 when the ping ends, and 0 at the creator's
// own Release.
Ping::Ping(const std::string& ip)
    : m_Time(-1)
    , m_IsDone(false)
    , m_IP(ip)
    , m_RefCount(1)
{
}

std::string Ping::GetIP()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_IP;
}

int Ping::GetTime()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Time;
}

void Ping::SetTime(int time)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Time = time;
}

bool Ping::GetIsDone()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_IsDone;
}

void Ping::SetIsDone(bool done)
{
    Mutex::AutoLock lock(m_Mutex);
    m_IsDone = done;
}

void Ping::Retain()
{
    Mutex::AutoLock lock(m_Mutex);
    ++m_RefCount;
}

// The decision is made under the lock, so just one caller sees zero. The mutex is a member and
// must be unlocked before the delete destroys it. Don't touch the record after calling this.
void Ping::Release()
{
    m_Mutex.Lock();
    const bool last = --m_RefCount == 0;
    m_Mutex.Unlock();
    if (last)
        delete this;
}

void PingImpl(Ping* ping)
{
    ping->SetTime(-1);
    ping->SetIsDone(false);
    const std::string ip = ping->GetIP();
    int time = -1;
    if (ip.empty())
        ErrorString("No IP present in PingTime structure.");
    else
        time = EchoTime(ip);
    // The time must be stored before the done flag, so a thread that sees done reads the final
    // time and not the initial -1.
    ping->SetTime(time);
    ping->SetIsDone(true);
    // Gives up the reference the caller handed over; this may free the record, so it has to come
    // last.
    ping->Release();
}

uint16_t makeChecksum(uint16_t* data, int length)
{
    // The 32-bit sum can take 65537 words before it could overflow, since carries are folded in
    // only at the end.
    uint32_t sum = 0;
    for (; length > 1; length -= 2)
        sum += *data++;
    if (length == 1)
    {
        // An odd last byte is padded with a zero byte after it in memory, whatever the machine's
        // byte order.
        uint16_t last = 0;
        std::memcpy(&last, data, 1);
        sum += last;
    }
    // One fold can itself carry: words 0xFFFF, 0xFFFF and 0x0001 sum to 0x1FFFF, which folds to
    // 0x10000 and then to 1, giving 0xFFFE after the complement.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

void SendToAllNetworkViews(const MessageIdentifier& message, int value)
{
    // The class ID tells the receiver that the data holds an int, so it must match the type of
    // value.
    SendMessageToEveryone(message, MessageData(value, ClassID(int)));
}

void SendToAllNetworkViews(const MessageIdentifier& message)
{
    SendMessageToEveryone(message, MessageData());
}
