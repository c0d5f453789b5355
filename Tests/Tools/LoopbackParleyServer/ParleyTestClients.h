#pragma once

#include "Tools/LoopbackParleyServer/ParleyCommand.h"
#include "Tools/LoopbackParleyServer/ParleyKeyExchange.h"
#include "Tools/LoopbackParleyServer/ParleyValue.h"
#include "Tools/LoopbackParleyServer/ParleyWireCodec.h"

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

// Clients of the realtime server for its tests, on raw sockets to 127.0.0.1: a reliable UDP
// client of the test's own (acknowledging, resending, sequencing and reassembling as the client
// library would), a TCP client of frames and one HTTP exchange.

// One message the server sent, parsed by its type.
struct ParleyReceived
{
    uint8_t type = 0;
    bool encrypted = false;
    ParleyBytes message;
    ParleyOperationResponse response;
    ParleyEvent event;
};

// Parses a server message, decrypting it with the keys when its bit 7 is set; false when
// anything of it is wrong.
bool ParseServerMessage(const ParleyBytes& message, const ParleyKeyExchange* keys,
                        ParleyReceived* received);
ParleyBytes BuildRequestMessage(const ParleyOperationRequest& request,
                                const ParleyKeyExchange* keys,
                                uint8_t type = kParleyMessageOperation);
ParleyOperationRequest Request(uint8_t code, ParleyParameters parameters = {});

class ParleyUdpSocket
{
public:
    explicit ParleyUdpSocket(int port);
    ~ParleyUdpSocket();
    void Send(const ParleyBytes& datagram);
    bool Receive(ParleyBytes* datagram, int timeoutMs);
    int LocalPort() const { return m_LocalPort; }

private:
    int m_Socket = -1;
    int m_LocalPort = 0;
};

class ParleyUdpTestClient
{
public:
    explicit ParleyUdpTestClient(int port, int mtu = 1200, uint8_t channels = 2);

    // Connect, verify connect, init and its response.
    bool Connect(int timeoutMs = 3000);
    int LocalPort() const { return m_Socket.LocalPort(); }
    int16_t PeerId() const { return m_PeerId; }
    int32_t Challenge() const { return m_Challenge; }
    ParleyUdpSocket& Socket() { return m_Socket; }
    ParleyDatagramHeader Header() const;

    void SendMessage(const ParleyBytes& message, bool reliable = true, uint8_t channel = 0);
    void SendRequest(const ParleyOperationRequest& request, bool reliable = true,
                     uint8_t channel = 0, bool encrypt = false);
    void SendCommand(ParleyCommand command);
    // Runs the protocol until a message is delivered or the time is up.
    std::optional<ParleyReceived> Next(int timeoutMs = 3000);
    std::optional<ParleyOperationResponse> WaitResponse(uint8_t code, int timeoutMs = 3000);
    std::optional<ParleyEvent> WaitEvent(uint8_t code, int timeoutMs = 3000);
    // Runs the protocol for a while and returns everything delivered meanwhile.
    std::vector<ParleyReceived> Drain(int milliseconds);

    // Received datagrams, and datagrams about to be sent, that the client drops on purpose.
    void SetIncomingLoss(double loss) { m_IncomingLoss = loss; }
    void SetOutgoingLoss(double loss) { m_OutgoingLoss = loss; }
    // Stops answering: no acknowledgements, no resends.
    void SetSilent(bool silent) { m_Silent = silent; }
    std::optional<uint8_t> DisconnectReason() const { return m_DisconnectReason; }
    std::unique_ptr<ParleyKeyExchange> keys;

    int fragmentsReceived = 0;
    int duplicatesReceived = 0;

private:
    struct Sent
    {
        ParleyCommand command;
        std::chrono::steady_clock::time_point at;
    };
    struct Channel
    {
        int32_t incomingReliable = 0;
        int32_t incomingUnreliable = 0;
        int32_t outgoingReliable = 0;
        int32_t outgoingUnreliable = 0;
        std::map<int32_t, ParleyCommand> waiting;
    };

    void Pump(int timeoutMs);
    void Handle(const ParleyDatagramHeader& header, std::vector<ParleyCommand>& commands);
    void DeliverReady(Channel& channel);
    void Resend();
    void SendDatagram(const ParleyBytes& datagram);
    bool Lost(double probability);
    int32_t Now() const;

    ParleyUdpSocket m_Socket;
    int m_Mtu;
    uint8_t m_ChannelCount;
    int16_t m_PeerId = -1;
    int32_t m_Challenge;
    bool m_Verified = false;
    bool m_Silent = false;
    double m_IncomingLoss = 0;
    double m_OutgoingLoss = 0;
    std::mt19937 m_Random;
    std::optional<uint8_t> m_DisconnectReason;
    std::map<uint8_t, Channel> m_Channels;
    std::vector<Sent> m_Sent;
    std::deque<ParleyReceived> m_Delivered;
    std::deque<ParleyReceived> m_Stashed;
    std::chrono::steady_clock::time_point m_Start;
};

class ParleyTcpTestClient
{
public:
    explicit ParleyTcpTestClient(int port);
    ~ParleyTcpTestClient();
    bool IsConnected() const { return m_Socket >= 0; }
    void SendBytes(const ParleyBytes& bytes);
    void SendMessage(const ParleyBytes& message, uint8_t channel = 0, bool reliable = true);
    // The next whole frame (data, ping reply or proxy answer); empty at the end of the stream.
    ParleyBytes NextFrame(int timeoutMs = 3000);
    // Whether the server closed the connection within the time.
    bool WaitClosed(int timeoutMs = 3000);
    std::optional<ParleyReceived> Next(int timeoutMs = 3000);
    std::optional<ParleyOperationResponse> WaitResponse(uint8_t code, int timeoutMs = 3000);

private:
    bool Fill(int timeoutMs);

    int m_Socket = -1;
    ParleyBytes m_Buffer;
};

struct ParleyHttpAnswer
{
    int status = 0;
    std::string body;
};

// One HTTP/1.1 request on a connection of its own; status 0 when the server gave no answer.
ParleyHttpAnswer ParleyHttpExchange(int port, const std::string& method, const std::string& target,
                                    const std::string& body,
                                    const std::string& declaredLength = "");
