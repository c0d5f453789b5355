#pragma once

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/PeerGUID.h"
#include "Platform/NetKit/SystemAddress.h"

#include <cstdint>
#include <memory>

namespace NetKit
{
// ENet has no priorities: every packet goes out as it is sent, which satisfies each of them.
enum PacketPriority
{
    kHighPriority = 1,
    kMediumPriority = 2,
    kLowPriority = 3,
};

enum PacketReliability
{
    kUnreliableSequenced = 1,
    kReliable = 2,
    kReliableOrdered = 3,
};

inline constexpr uint8_t kOrderingChannels = 32;
inline constexpr uint8_t kProxyToServer = 133;
inline constexpr uint8_t kProxyToClient = 134;

// A message handed to the peer's owner; its first byte is its number (PeerProtocol.h). The
// data lies right behind the record and is freed with it by DeallocatePacket.
struct Packet
{
    SystemAddress systemAddress;
    PeerGUID guid;
    uint32_t length;
    uint8_t* data;
};

class Peer;
struct PeerState;

struct RPCParameters
{
    const uint8_t* input;
    uint32_t numberOfBitsOfData;
    SystemAddress sender;
    // The sender's time in this peer's clock, 0 when the call had none.
    uint64_t remoteTimestamp;
    const char* functionName;
    Peer* recipient;
};

typedef void (*RPCFunction)(RPCParameters*);

// Sees every packet of the peer it is attached to before the owner does.
class Plugin
{
public:
    virtual ~Plugin() = default;
    virtual void OnAttach(Peer&) {}
    virtual void OnDetach(Peer&) {}
    // Called by each Receive before packets are taken.
    virtual void Update(Peer&) {}
    // True when the plug-in keeps the packet: it then owns it and frees it with DeallocatePacket.
    virtual bool OnReceive(Peer&, Packet&) { return false; }
};

// One networking endpoint: an ENet host serviced by the peer's own thread, connections made with
// a handshake that checks the kit's version, the identity and the password (which never crosses
// the wire), named remote calls with time stamps converted to this peer's clock, and pings of
// hosts without a connection. Nothing is encrypted. Every public call may come from any thread.
class Peer
{
public:
    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Binds every interface, or the one of the dotted address, on the port (0: a free one). The
    // thread priority is only recorded.
    bool Startup(uint16_t maxConnections, int threadSleepMs, uint16_t port, int threadPriority,
                 const char* bindAddress = nullptr);
    // Tells every connection and waits up to blockMs for them to hear it; then closes the host
    // and drops every waiting packet.
    void Shutdown(uint32_t blockMs, uint8_t channel = 0, PacketPriority priority = kLowPriority);
    bool IsActive() const;

    void SetMaximumIncomingConnections(uint16_t count);
    uint16_t GetMaximumIncomingConnections() const;
    // Connections whose handshake is done, in both directions.
    uint16_t NumberOfConnections() const;
    uint16_t GetMaximumNumberOfPeers() const;

    void SetIncomingPassword(const char* data, int length);
    // Copies at most *length bytes and sets *length to the password's length; data may be null.
    void GetIncomingPassword(char* data, int* length) const;

    // False when the peer is not active, the host does not resolve, or a connection to the
    // address exists or is being made. The attempt fails with 15 when the remote has not answered
    // a step of the handshake within attempts x intervalMs.
    bool Connect(const char* host, uint16_t port, const char* password, int passwordLength,
                 unsigned socketIndex = 0, unsigned attempts = 12, unsigned intervalMs = 500,
                 uint32_t timeoutMs = 0);
    bool IsConnected(SystemAddress address, bool includeInProgress = false,
                     bool includeDisconnecting = false) const;
    // With notification the remote gets 19; without, it loses the connection after its time-out.
    void CloseConnection(SystemAddress address, bool sendNotification, uint8_t channel = 0,
                         PacketPriority priority = kLowPriority);

    // To the target, or with broadcast to every connection but the target; sent at once.
    bool Send(const BitStream* stream, PacketPriority priority, PacketReliability reliability,
              uint8_t channel, SystemAddress target, bool broadcast);
    bool Send(const uint8_t* data, uint32_t length, PacketPriority priority,
              PacketReliability reliability, uint8_t channel, SystemAddress target, bool broadcast);

    // The next packet, or null. Receive runs RPCs itself and passes them over; ReceiveIgnoreRPC
    // hands them out as packets.
    Packet* Receive();
    // For an owner that serves the peer from a thread of its own: waits up to the time for a
    // datagram or a packet, so that the next Receive takes it at once; false when none came.
    bool WaitForDatagram(uint32_t timeoutMs);
    Packet* ReceiveIgnoreRPC();
    void DeallocatePacket(Packet* packet);

    void RegisterAsRemoteProcedureCall(const char* name, RPCFunction function);
    void UnregisterAsRemoteProcedureCall(const char* name);
    // proxyType 133 writes that byte first, 134 the byte and the proxy target's address.
    bool RPC(const char* name, const BitStream* parameters, PacketPriority priority,
             PacketReliability reliability, uint8_t channel, SystemAddress target, bool broadcast,
             const uint64_t* timestamp, uint8_t proxyType = 0,
             SystemAddress proxyTarget = kUnassignedSystemAddress);
    // Calls the registered function of an RPC packet; null, or why the packet was refused.
    const char* HandleRPCPacket(const uint8_t* data, uint32_t length, SystemAddress sender);

    // The bound address (127.0.0.1 when bound to every interface) and the real port.
    SystemAddress GetInternalID(SystemAddress address = kUnassignedSystemAddress,
                                int index = 0) const;
    // This peer as the target saw it in the handshake (unassigned target: the first connection).
    SystemAddress GetExternalID(SystemAddress target) const;
    PeerGUID GetMyGUID() const { return m_GUID; }
    // Unassigned: this peer's own identity.
    PeerGUID GetGuidFromSystemAddress(SystemAddress address) const;
    // The last round-trip time in milliseconds, -1 for an unknown address.
    int GetLastPing(SystemAddress address) const;
    // Keeps the connections' clocks in step with a ping every few seconds.
    void SetOccasionalPing(bool enabled);

    // A pong comes back as 28 with the time of the ping. False when the peer is not active or
    // the host does not resolve.
    bool Ping(const char* host, uint16_t port, bool onlyReplyOnAcceptingConnections);
    // Sends the kit's punch datagram with this peer's GUID to an address outside any
    // connection; the peer there hands its owner 29. False when the peer is not active.
    bool SendPunch(SystemAddress target);
    // Hands the owner a packet made by a plug-in, after those waiting.
    void PushPacket(const uint8_t* data, uint32_t length, SystemAddress from, PeerGUID guid);

    // Unassigned: every connection, now and later.
    void SetTimeoutTime(uint32_t timeoutMs, SystemAddress address);

    void InitializeSecurity(const char* publicKeyE, const char* publicKeyN, const char* privateKeyP,
                            const char* privateKeyQ);
    void DisableSecurity();
    // Records the wish only: this kit encrypts nothing.
    bool IsSecurityRequested() const;

    void AttachPlugin(Plugin* plugin);
    void DetachPlugin(Plugin* plugin);

    // This peer's clock in milliseconds.
    uint64_t GetTime() const;
    void SetClockOffsetForTests(int64_t milliseconds);

private:
    Packet* NextPacket(bool runRPCs);

    std::unique_ptr<PeerState> m_State;
    PeerGUID m_GUID;
};
} // namespace NetKit
