#pragma once

#include "Tools/LoopbackParleyServer/ParleyKeyExchange.h"
#include "Tools/LoopbackParleyServer/ParleyValue.h"
#include "Tools/LoopbackParleyServer/ParleyWireCodec.h"

#include <memory>
#include <string>

enum class ParleyRole
{
    Master,
    Game,
};

enum class ParleyTransport
{
    Udp,
    Tcp,
    Http,
};

// How a request arrived, so that its answer and the events it raises leave the same way.
struct ParleyRequestContext
{
    bool encrypted = false;
    bool reliable = true;
    uint8_t channel = 0;
};

// One client of one role over any transport: the transport sends whole messages, the roles keep
// their per-client state here. A connection that ended sends nothing more and is removed by the
// server once the event it is handled in is done.
class ParleyConnection
{
public:
    ParleyConnection(int id, ParleyRole role, ParleyTransport transport, std::string address,
                     int port);
    virtual ~ParleyConnection() = default;

    int Id() const { return m_Id; }
    ParleyRole Role() const { return m_Role; }
    ParleyTransport Transport() const { return m_Transport; }
    const std::string& Address() const { return m_Address; }
    int Port() const { return m_Port; }

    // Sends one message (header and payload) unless the connection ended or is silenced.
    void SendMessage(const ParleyBytes& message, uint8_t channel, bool reliable);
    void SendResponse(const ParleyOperationResponse& response, const ParleyRequestContext& context);
    void SendEvent(const ParleyEvent& event, uint8_t channel, bool reliable);
    // Bytes exactly as given, for tests of a client's own checks.
    virtual void SendRaw(const ParleyBytes& bytes) = 0;
    // Tells the client (with a reason where the transport has one) and ends the connection.
    virtual void Disconnect(uint8_t reason) = 0;

    bool HasEnded() const { return m_Ended; }
    // The first reason is kept for the server's line about the connection's end.
    void End(const std::string& reason);
    const std::string& EndReason() const { return m_EndReason; }
    bool IsSilenced() const { return m_Silenced; }
    // The server then sends nothing, so that the client sees a connection gone silent.
    void Silence() { m_Silenced = true; }

    // Key exchange: the server's half, present once a client asked for it.
    std::unique_ptr<ParleyKeyExchange> keyExchange;
    // Master role.
    bool inLobby = false;
    // Game role: the room the client is in (empty when none) and its actor number there.
    std::string roomName;
    int actorNumber = 0;

protected:
    virtual void SendTransportMessage(const ParleyBytes& message, uint8_t channel,
                                      bool reliable) = 0;

private:
    int m_Id;
    ParleyRole m_Role;
    ParleyTransport m_Transport;
    std::string m_Address;
    int m_Port;
    bool m_Ended = false;
    std::string m_EndReason;
    bool m_Silenced = false;
};
