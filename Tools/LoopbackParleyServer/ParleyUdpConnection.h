#pragma once

#include "Tools/LoopbackParleyServer/ParleyCommand.h"
#include "Tools/LoopbackParleyServer/ParleyConnection.h"
#include "Tools/LoopbackParleyServer/ParleyFaultyLink.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The server half of one reliable UDP connection. Incoming reliable commands and fragments are
// acknowledged (duplicates too, as the client resends on its own schedule) and delivered once, in
// sequence per channel; unreliable ones wait for the reliable command they follow. Outgoing
// messages become commands at once, fragmented at the client's connect MTU, and leave with the
// next Flush; unacknowledged ones are resent with doubling timeouts. Ten seconds of silence, or a
// command left unacknowledged for ten seconds and ten sends, end the connection.
class ParleyUdpConnection : public ParleyConnection
{
public:
    typedef std::function<void(ParleyConnection&, const ParleyBytes&, const ParleyRequestContext&)>
        MessageSink;
    typedef std::function<void(const std::string& reason)> DropSink;

    struct Setup
    {
        int id = 0;
        ParleyRole role = ParleyRole::Game;
        std::string address;
        int port = 0;
        int16_t peerId = 0;
        int32_t challenge = 0;
        // The connect command's 32-byte body.
        ParleyBytes connectPayload;
        ParleyFaultyLink::Sender sender;
        MessageSink messages;
        DropSink drops;
        // Above 0: fragments no larger than this, even where the MTU allows more.
        int fragmentSizeLimit = 0;
    };

    explicit ParleyUdpConnection(const Setup& setup, int32_t now);

    int16_t PeerId() const { return m_PeerId; }
    int32_t Challenge() const { return m_Challenge; }
    int FragmentSize() const;
    void SetFragmentSizeLimit(int bytes) { m_FragmentSizeLimit = bytes; }
    ParleyFaultyLink& Link() { return m_Link; }

    // A datagram of this client that passed the codec's checks.
    void Receive(const ParleyDatagramHeader& header, std::vector<ParleyCommand>& commands,
                 int32_t now);
    // Resends, the silence and acknowledgement timeouts, and the link's held datagrams.
    void Service(int32_t now);
    // Writes what waits into datagrams and sends them.
    void Flush(int32_t now);

    void SendRaw(const ParleyBytes& bytes) override;
    void Disconnect(uint8_t reason) override;

protected:
    void SendTransportMessage(const ParleyBytes& message, uint8_t channel, bool reliable) override;

private:
    struct Channel
    {
        int32_t incomingReliable = 0;
        int32_t incomingUnreliable = 0;
        int32_t outgoingReliable = 0;
        int32_t outgoingUnreliable = 0;
        std::map<int32_t, ParleyCommand> waitingReliable;
        // By unreliable sequence number.
        std::map<int32_t, ParleyCommand> waitingUnreliable;
        // Reliable commands queued or sent and not yet acknowledged.
        int unacknowledged = 0;
    };
    struct SentCommand
    {
        ParleyCommand command;
        int32_t sentAt = 0;
        int32_t firstSentAt = 0;
        int32_t timeout = 0;
        int sendCount = 0;
    };

    bool KnowsChannel(uint8_t channel) const;
    void Store(ParleyCommand& command);
    void StoreUnreliable(ParleyCommand& command);
    void DeliverReady(uint8_t channelNumber);
    bool DeliverFragments(uint8_t channelNumber, Channel& channel, const ParleyCommand& first);
    void Deliver(uint8_t channel, const ParleyBytes& message, bool reliable);
    void Acknowledged(const ParleyCommand& acknowledgement, int32_t now);
    void QueueReliable(ParleyCommand command);
    void SendDatagram(const std::vector<ParleyCommand>& commands, int32_t now);
    void SendDisconnect(uint8_t reason);

    int16_t m_PeerId;
    int32_t m_Challenge;
    int m_Mtu;
    int m_ChannelCount;
    int m_FragmentSizeLimit;
    MessageSink m_Messages;
    DropSink m_Drops;
    ParleyFaultyLink::Sender m_RawSender;
    int32_t m_Now;
    ParleyFaultyLink m_Link;
    std::map<uint8_t, Channel> m_Channels;
    std::vector<ParleyCommand> m_Acknowledgements;
    std::deque<ParleyCommand> m_Outgoing;
    std::vector<SentCommand> m_Sent;
    int32_t m_LastHeard;
    bool m_RoundTripMeasured = false;
    int32_t m_RoundTrip = 0;
    int32_t m_RoundTripVariance = 0;
};
