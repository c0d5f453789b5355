/*
 * Serializes responses and events for one client and records why its connection ended.
 * SendResponse and SendEvent both pass through SendMessage, which drops the message once the
 * connection has ended or been silenced; otherwise the transport's SendTransportMessage takes it.
 */
#include "Tools/LoopbackParleyServer/ParleyConnection.h"

#include <cstdio>

ParleyConnection::ParleyConnection(int id, ParleyRole role, ParleyTransport transport,
                                   std::string address, int port)
    : m_Id(id)
    , m_Role(role)
    , m_Transport(transport)
    , m_Address(std::move(address))
    , m_Port(port)
{
}

// Only marks the connection as ended; nothing is sent to the client here.
void ParleyConnection::End(const std::string& reason)
{
    if (m_Ended)
        return;
    m_Ended = true;
    m_EndReason = reason;
}

void ParleyConnection::SendMessage(const ParleyBytes& message, uint8_t channel, bool reliable)
{
    if (m_Ended || m_Silenced)
        return;
    SendTransportMessage(message, channel, reliable);
}

void ParleyConnection::SendResponse(const ParleyOperationResponse& response,
                                    const ParleyRequestContext& context)
{
    ParleyWriter writer;
    std::string error;
    if (!ParleyMessageCodec::WriteResponse(writer, response, &error))
    {
        // Only a value the server itself stored can fail here: a client's own oversized table.
        fprintf(stderr, "vektu-parley-server: response %d not sent: %s\n", response.code,
                error.c_str());
        return;
    }
    // A response is encrypted only if its request was and the keys are ready. The same flag goes
    // into Build, so that the message is marked the way its payload was really written.
    const bool encrypt = context.encrypted && keyExchange && keyExchange->IsReady();
    ParleyBytes payload = writer.Take();
    if (encrypt)
    {
        ParleyBytes cipher;
        keyExchange->Encrypt(payload, &cipher);
        payload = std::move(cipher);
    }
    // An answer always goes reliably, even to an unreliable request: the client waits for it.
    SendMessage(ParleyMessageCodec::Build(kParleyMessageOperationResponse, encrypt, payload),
                context.channel, true);
}

// Events are sent unencrypted. One that cannot be written is logged and dropped, and the
// connection stays open.
void ParleyConnection::SendEvent(const ParleyEvent& event, uint8_t channel, bool reliable)
{
    ParleyWriter writer;
    std::string error;
    if (!ParleyMessageCodec::WriteEvent(writer, event, &error))
    {
        fprintf(stderr, "vektu-parley-server: event %d not sent: %s\n", event.code, error.c_str());
        return;
    }
    SendMessage(ParleyMessageCodec::Build(kParleyMessageEvent, false, writer.Bytes()), channel,
                reliable);
}
