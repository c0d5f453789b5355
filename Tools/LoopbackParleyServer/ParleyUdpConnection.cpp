/*
 * Runs a reliable, ordered protocol over datagrams for one client. Receive takes decoded commands,
 * stores them per channel, delivers what has become due and queues acknowledgements; the answers
 * that handlers send meanwhile collect in m_Outgoing, and Flush sends both together. Reliable
 * commands stay in m_Sent until Acknowledged removes them, and Service, which has to be called
 * regularly, resends those that are overdue and ends a connection that has gone silent. Reliable
 * and unreliable commands have separate sequence numbers on each channel, and both directions
 * depend on the numbers being handed out in queue order.
 */
#include "Tools/LoopbackParleyServer/ParleyUdpConnection.h"

#include "Tools/LoopbackParleyServer/ParleyCodes.h"

#include <algorithm>

namespace
{
// The lower bound keeps the fragment size positive: 128 - 44 = 84.
const int kMinMtu = 128;
const int kMaxMtu = 65507;
const int kFragmentOverhead = 44;
const int32_t kInitialResendTimeout = 200;
const int32_t kLongestResendTimeout = 2000;
// Ten seconds at the longest timeout hold only five sends, all of which a link losing one round
// trip in seven loses for about one command in 17,000; so a command also needs this many sends.
const int kLeastSendsBeforeGivingUp = 10;
} // namespace

ParleyUdpConnection::ParleyUdpConnection(const Setup& setup, int32_t now)
    : ParleyConnection(setup.id, setup.role, ParleyTransport::Udp, setup.address, setup.port)
    , m_PeerId(setup.peerId)
    , m_Challenge(setup.challenge)
    , m_FragmentSizeLimit(setup.fragmentSizeLimit)
    , m_Messages(setup.messages)
    , m_Drops(setup.drops)
    , m_RawSender(setup.sender)
    , m_Now(now)
    , m_Link(setup.sender, static_cast<uint32_t>(setup.id))
    , m_LastHeard(now)
{
    // The client's connect payload has its MTU after the first two bytes. It is read as unsigned,
    // since a value above 32767 would otherwise turn negative and be clamped to the minimum.
    ParleyReader reader(setup.connectPayload.data(), setup.connectPayload.size());
    reader.Int16();
    m_Mtu = std::clamp<int>(static_cast<uint16_t>(reader.Int16()), kMinMtu, kMaxMtu);
    // A payload too short to hold the channel count gives one channel.
    m_ChannelCount = setup.connectPayload.size() > 11 ? setup.connectPayload[11] : 1;
    m_ChannelCount = std::clamp(m_ChannelCount, 1, 254);
    // The subscript creates the entry. Channels come into being just here and in the loop below,
    // and KnowsChannel relies on that: a command's channel has to pass it before it is used as a
    // subscript, or a client could add channels at will.
    m_Channels[kParleyControlChannel];
    for (int channel = 0; channel < m_ChannelCount; ++channel)
        m_Channels[static_cast<uint8_t>(channel)];

    // The reply to the connect returns the client's payload with the peer id in place of the first
    // two bytes. It is queued here and leaves with the next Flush.
    ParleyCommand verify;
    verify.type = kParleyCommandVerifyConnect;
    verify.channel = kParleyControlChannel;
    verify.flags = kParleyReliableFlag;
    ParleyWriter body;
    body.Int16(m_PeerId);
    if (setup.connectPayload.size() == kParleyConnectPayloadSize)
        body.Raw(setup.connectPayload.data() + 2, kParleyConnectPayloadSize - 2);
    verify.payload = body.Take();
    // If the connect payload had another size, the peer id is followed by zeros.
    verify.payload.resize(kParleyConnectPayloadSize, 0);
    QueueReliable(std::move(verify));
}

int ParleyUdpConnection::FragmentSize() const
{
    // An MTU of 1200 gives 1156 bytes; a limit of 500 lowers that to 500, while a limit of 2000
    // changes nothing.
    const int size = m_Mtu - kFragmentOverhead;
    return m_FragmentSizeLimit > 0 ? std::min(size, m_FragmentSizeLimit) : size;
}

bool ParleyUdpConnection::KnowsChannel(uint8_t channel) const
{
    return m_Channels.count(channel) != 0;
}

void ParleyUdpConnection::Receive(const ParleyDatagramHeader& header,
                                  std::vector<ParleyCommand>& commands, int32_t now)
{
    // A datagram counts as a sign of life even if its commands are then dropped.
    m_LastHeard = now;
    m_Now = now;
    // Just noted in the loop, so that the other commands of the datagram are still handled and
    // acknowledged before the connection ends.
    bool disconnect = false;
    for (ParleyCommand& command : commands)
    {
        if (!KnowsChannel(command.channel))
        {
            m_Drops("command on unknown channel " + std::to_string(command.channel));
            continue;
        }
        // Decided by the flag and not by the type, so a reliable command that needs no other
        // handling here is still acknowledged.
        bool acknowledge = command.IsReliable();
        const uint8_t channel = command.channel;
        switch (command.type)
        {
        case kParleyCommandAcknowledge:
            Acknowledged(command, now);
            break;
        case kParleyCommandDisconnect:
            disconnect = true;
            break;
        case kParleyCommandReliable:
        case kParleyCommandFragment:
            if (!command.IsReliable())
            {
                m_Drops("reliable command without its reliable flag");
                acknowledge = false;
                break;
            }
            // A command that finds no room must not be acknowledged: the client would take it as
            // received and it would be lost.
            acknowledge = m_Channels[channel].waitingReliable.size() < kParleyMaxWaitingCommands;
            if (!acknowledge)
            {
                m_Drops("more than 4096 waiting commands on channel " + std::to_string(channel));
                break;
            }
            Store(command);
            break;
        case kParleyCommandUnreliable:
            StoreUnreliable(command);
            break;
        default:
            break;
        }
        // Duplicates are acknowledged too, since the client may have missed the first
        // acknowledgement; Store then ignores the copy.
        if (acknowledge)
            m_Acknowledgements.push_back(
                ParleyCommandCodec::Acknowledgement(command, header.sentTime));
        if (command.type == kParleyCommandReliable || command.type == kParleyCommandFragment ||
            command.type == kParleyCommandUnreliable)
            DeliverReady(channel);
        // A handler run by the delivery may have ended the connection.
        if (HasEnded())
            return;
    }
    // Sends the acknowledgements together with whatever the handlers queued in answer.
    Flush(now);
    if (disconnect)
        End("the client disconnected");
}

void ParleyUdpConnection::Store(ParleyCommand& command)
{
    Channel& channel = m_Channels[command.channel];
    // A duplicate or a resend of something already delivered or waiting counts once.
    if (command.reliableSequence <= channel.incomingReliable ||
        channel.waitingReliable.count(command.reliableSequence) != 0)
        return;
    channel.waitingReliable.emplace(command.reliableSequence, std::move(command));
}

void ParleyUdpConnection::StoreUnreliable(ParleyCommand& command)
{
    Channel& channel = m_Channels[command.channel];
    // Unreliable messages are not put back in order: one that arrives after a later one was
    // delivered is discarded.
    if (command.unreliableSequence <= channel.incomingUnreliable)
        return;
    if (channel.waitingUnreliable.size() >= kParleyMaxWaitingCommands)
    {
        m_Drops("more than 4096 waiting commands on channel " + std::to_string(command.channel));
        return;
    }
    channel.waitingUnreliable.emplace(command.unreliableSequence, std::move(command));
}

// Delivers until the channel has a gap. An unreliable command names the reliable one sent before
// it and waits for that: with 5 delivered, one that names 6 is held until 6 has arrived. Each
// delivered reliable command can release such waiting ones, so the outer loop looks at them again
// before it takes the next.
void ParleyUdpConnection::DeliverReady(uint8_t channelNumber)
{
    Channel& channel = m_Channels[channelNumber];
    while (!HasEnded())
    {
        while (!channel.waitingUnreliable.empty() && !HasEnded())
        {
            auto first = channel.waitingUnreliable.begin();
            if (first->second.reliableSequence > channel.incomingReliable)
                break;
            ParleyCommand command = std::move(first->second);
            channel.waitingUnreliable.erase(first);
            if (command.unreliableSequence <= channel.incomingUnreliable)
                continue;
            channel.incomingUnreliable = command.unreliableSequence;
            Deliver(channelNumber, command.payload, false);
        }
        auto next = channel.waitingReliable.find(channel.incomingReliable + 1);
        if (next == channel.waitingReliable.end() || HasEnded())
            return;
        if (next->second.type == kParleyCommandReliable)
        {
            // Taken out of the map and counted as delivered before the handler runs, so the
            // channel's state is already settled during the call.
            ParleyCommand command = std::move(next->second);
            channel.waitingReliable.erase(next);
            channel.incomingReliable = command.reliableSequence;
            Deliver(channelNumber, command.payload, true);
            continue;
        }
        if (next->second.fragmentNumber != 0)
        {
            // Its first fragment's place was taken by another command: the message cannot be
            // assembled, and waiting for it would stall the channel.
            m_Drops("fragment " + std::to_string(next->second.fragmentNumber) +
                    " without its first");
            channel.waitingReliable.erase(next);
            ++channel.incomingReliable;
            continue;
        }
        // A copy, because DeliverFragments erases the entry it comes from while still comparing
        // the others with it.
        const ParleyCommand first = next->second;
        if (!DeliverFragments(channelNumber, channel, first))
            return;
    }
}

// False means that a piece is still missing and nothing was touched. True means that the whole run
// of numbers is used up, whether or not a message came of it, so the caller can go on.
bool ParleyUdpConnection::DeliverFragments(uint8_t channelNumber, Channel& channel,
                                           const ParleyCommand& first)
{
    const int32_t start = first.reliableSequence;
    for (int32_t i = 0; i < first.fragmentCount; ++i)
    {
        if (channel.waitingReliable.count(start + i) == 0)
            return false;
    }
    // Allocated after all the pieces have arrived, not when the first one announces the length.
    ParleyBytes message(static_cast<size_t>(first.totalLength), 0);
    bool consistent = true;
    for (int32_t i = 0; i < first.fragmentCount; ++i)
    {
        auto piece = channel.waitingReliable.find(start + i);
        const ParleyCommand& fragment = piece->second;
        if (fragment.type != kParleyCommandFragment || fragment.startSequence != start ||
            fragment.fragmentCount != first.fragmentCount ||
            fragment.totalLength != first.totalLength)
            consistent = false;
        else
            std::copy(fragment.payload.begin(), fragment.payload.end(),
                      message.begin() + fragment.fragmentOffset);
        // Pieces that disagree are erased as well. Their numbers have been acknowledged and will
        // not be filled again, so leaving them would hold up the channel.
        channel.waitingReliable.erase(piece);
    }
    // Three fragments starting at 10 move the channel on to 12.
    channel.incomingReliable = start + first.fragmentCount - 1;
    if (!consistent)
    {
        m_Drops("fragments of one message that disagree on its start, count or length");
        return true;
    }
    Deliver(channelNumber, message, true);
    return true;
}

void ParleyUdpConnection::Deliver(uint8_t channel, const ParleyBytes& message, bool reliable)
{
    ParleyRequestContext context;
    context.reliable = reliable;
    // Handlers see a message from the control channel as one on channel 0.
    context.channel = channel == kParleyControlChannel ? 0 : channel;
    m_Messages(*this, message, context);
}

void ParleyUdpConnection::Acknowledged(const ParleyCommand& acknowledgement, int32_t now)
{
    // Sequence numbers repeat across channels, so both have to match. A repeated acknowledgement
    // finds nothing and is ignored.
    auto sent =
        std::find_if(m_Sent.begin(), m_Sent.end(),
                     [&](const SentCommand& s)
                     {
                         return s.command.channel == acknowledgement.channel &&
                                s.command.reliableSequence == acknowledgement.acknowledgedSequence;
                     });
    if (sent == m_Sent.end())
        return;
    // The sent time is the one the client returns, so values that are negative or too long are not
    // used. Neither is a command that was resent, since its acknowledgement may belong to either
    // sending.
    const int32_t roundTrip = now - acknowledgement.acknowledgedSentTime;
    if (roundTrip >= 0 && roundTrip < kParleySilenceMilliseconds &&
        sent->sentAt == sent->firstSentAt)
    {
        if (!m_RoundTripMeasured)
            m_RoundTrip = roundTrip;
        m_RoundTripMeasured = true;
        // The deviation is taken from the old average, so it has to come before the update. With
        // an average of 100 and a variance of 0, a sample of 140 gives a variance of 10 and an
        // average of 105, and so a timeout of 105 + 4 * 10 = 145 ms.
        const int32_t deviation = std::abs(roundTrip - m_RoundTrip);
        m_RoundTripVariance = (3 * m_RoundTripVariance + deviation) / 4;
        m_RoundTrip = (7 * m_RoundTrip + roundTrip) / 8;
    }
    --m_Channels[sent->command.channel].unacknowledged;
    m_Sent.erase(sent);
}

void ParleyUdpConnection::QueueReliable(ParleyCommand command)
{
    Channel& channel = m_Channels[command.channel];
    // Counts commands from queueing until their acknowledgement, so those not yet flushed are
    // included.
    if (++channel.unacknowledged > kParleyMaxWaitingCommands)
    {
        End("more than 4096 commands left unacknowledged on channel " +
            std::to_string(command.channel));
        return;
    }
    command.flags = kParleyReliableFlag;
    // Numbered on entering the queue, which keeps the numbers in sending order.
    command.reliableSequence = ++channel.outgoingReliable;
    m_Outgoing.push_back(std::move(command));
}

void ParleyUdpConnection::SendTransportMessage(const ParleyBytes& message, uint8_t channelNumber,
                                               bool reliable)
{
    // Channel 0 exists on every connection, since the channel count is at least 1.
    if (!KnowsChannel(channelNumber))
        channelNumber = 0;
    Channel& channel = m_Channels[channelNumber];
    const size_t fragmentSize = static_cast<size_t>(FragmentSize());
    // A message too long for one command goes out as reliable fragments even if it was sent as
    // unreliable.
    if (message.size() > fragmentSize)
    {
        // Rounded up: 2500 bytes at 1156 per fragment make 3, at offsets 0, 1156 and 2312, the
        // last holding 188 bytes.
        const int32_t count =
            static_cast<int32_t>((message.size() + fragmentSize - 1) / fragmentSize);
        // The number QueueReliable will give to the first fragment. The receiver finds the pieces
        // by counting on from it, so nothing else may be queued on this channel until the loop is
        // done.
        const int32_t start = channel.outgoingReliable + 1;
        for (int32_t i = 0; i < count; ++i)
        {
            ParleyCommand fragment;
            fragment.type = kParleyCommandFragment;
            fragment.channel = channelNumber;
            fragment.startSequence = start;
            fragment.fragmentCount = count;
            fragment.fragmentNumber = i;
            fragment.totalLength = static_cast<int32_t>(message.size());
            fragment.fragmentOffset = static_cast<int32_t>(i * fragmentSize);
            const size_t end = std::min(message.size(), (i + 1) * fragmentSize);
            fragment.payload.assign(message.begin() + fragment.fragmentOffset,
                                    message.begin() + end);
            QueueReliable(std::move(fragment));
        }
        return;
    }
    ParleyCommand command;
    command.channel = channelNumber;
    command.payload = message;
    if (reliable)
    {
        command.type = kParleyCommandReliable;
        QueueReliable(std::move(command));
        return;
    }
    command.type = kParleyCommandUnreliable;
    command.flags = 0;
    // Names the last reliable command queued before it without using up a number, which lets the
    // receiver keep the two kinds in order as DeliverReady does.
    command.reliableSequence = channel.outgoingReliable;
    command.unreliableSequence = ++channel.outgoingUnreliable;
    m_Outgoing.push_back(std::move(command));
}

void ParleyUdpConnection::Flush(int32_t now)
{
    if (m_Acknowledgements.empty() && m_Outgoing.empty())
        return;
    // Acknowledgements go first, ahead of the new commands.
    std::vector<ParleyCommand> commands = std::move(m_Acknowledgements);
    // A vector that was moved from has an unspecified state, so it is emptied explicitly.
    m_Acknowledgements.clear();
    // A loopback round trip is often 0 ms, so 0 is a measurement, not the lack of one.
    const int32_t timeout = !m_RoundTripMeasured ? kInitialResendTimeout
                                                 : std::clamp(m_RoundTrip + 4 * m_RoundTripVariance,
                                                              30, kLongestResendTimeout);
    for (ParleyCommand& command : m_Outgoing)
    {
        // The copy for resending has to be made before the command is moved into the batch below.
        // Unreliable commands are not kept. The timeout is fixed here for each command; a measured
        // round trip of 0 with no variance gives the lower bound of 30 ms.
        if (command.IsReliable())
            m_Sent.push_back({command, now, now, timeout, 1});
        commands.push_back(std::move(command));
    }
    m_Outgoing.clear();
    SendDatagram(commands, now);
}

void ParleyUdpConnection::SendDatagram(const std::vector<ParleyCommand>& commands, int32_t now)
{
    // Reliable commands are already in m_Sent by now, so their timeouts run on although nothing
    // leaves.
    if (IsSilenced())
        return;
    ParleyDatagramHeader header;
    header.peerId = m_PeerId;
    header.sentTime = now;
    header.challenge = m_Challenge;
    std::vector<ParleyCommand> batch;
    size_t size = kParleyDatagramHeaderSize;
    for (const ParleyCommand& command : commands)
    {
        // Starts a new datagram when the next command would pass the MTU or the batch has 255. A
        // command larger than the MTU by itself still goes, alone in its datagram.
        if (!batch.empty() &&
            (size + command.WireSize() > static_cast<size_t>(m_Mtu) || batch.size() == 255))
        {
            m_Link.Send(ParleyCommandCodec::BuildDatagram(header, batch), now);
            batch.clear();
            size = kParleyDatagramHeaderSize;
        }
        batch.push_back(command);
        size += command.WireSize();
    }
    if (!batch.empty())
        m_Link.Send(ParleyCommandCodec::BuildDatagram(header, batch), now);
}

void ParleyUdpConnection::Service(int32_t now)
{
    m_Now = now;
    // Comes before the check for an ended connection, so the link is still serviced after the end.
    m_Link.Service(now);
    if (HasEnded())
        return;
    if (now - m_LastHeard > kParleySilenceMilliseconds)
    {
        End("silent for 10 s");
        return;
    }
    std::vector<ParleyCommand> resends;
    for (SentCommand& sent : m_Sent)
    {
        // Each command has its own timeout, which doubles with every resend up to 2000 ms.
        if (now - sent.sentAt <= sent.timeout)
            continue;
        // Both the time and the number of sends must be reached. Starting at 200 ms, sends fall at
        // about 0, 0.2, 0.6, 1.4 and 3 s and then every 2 s; the tenth is at 13 s, so the
        // connection is given up at about 15 s and not at 10.
        if (now - sent.firstSentAt > kParleySilenceMilliseconds &&
            sent.sendCount >= kLeastSendsBeforeGivingUp)
        {
            // The client may still be there: it is told rather than left to find out.
            SendDisconnect(kParleyDisconnectPlain);
            End("command " + std::to_string(sent.command.reliableSequence) + " on channel " +
                std::to_string(sent.command.channel) + " left unacknowledged for 10 s, sent " +
                std::to_string(sent.sendCount) + " times, last heard " +
                std::to_string(now - m_LastHeard) + " ms ago");
            return;
        }
        // From here sentAt differs from firstSentAt, which keeps this command out of the
        // round-trip measurement.
        sent.sentAt = now;
        ++sent.sendCount;
        sent.timeout = std::min(sent.timeout * 2, kLongestResendTimeout);
        resends.push_back(sent.command);
    }
    // Resends keep their sequence numbers and go out ahead of new commands.
    if (!resends.empty())
        SendDatagram(resends, now);
    Flush(now);
}

void ParleyUdpConnection::SendRaw(const ParleyBytes& bytes)
{
    // Goes straight to the sender: the bytes are not numbered, not resent and do not pass through
    // m_Link.
    if (!HasEnded())
        m_RawSender(bytes);
}

void ParleyUdpConnection::Disconnect(uint8_t reason)
{
    if (HasEnded())
        return;
    // The notice has to go out before End marks the connection as ended.
    SendDisconnect(reason);
    End("disconnected by the server with reason " + std::to_string(reason));
}

void ParleyUdpConnection::SendDisconnect(uint8_t reason)
{
    if (IsSilenced())
        return;
    // Sent once and without the reliable flag, since nobody will be left to resend it or to take
    // an acknowledgement.
    ParleyCommand disconnect;
    disconnect.type = kParleyCommandDisconnect;
    disconnect.channel = kParleyControlChannel;
    disconnect.flags = 0;
    disconnect.reserved = reason;
    ParleyDatagramHeader header;
    header.peerId = m_PeerId;
    // The time of the last Receive or Service, because Disconnect is not given one.
    header.sentTime = m_Now;
    header.challenge = m_Challenge;
    // Straight out, past the link's delays: the connection is gone before they would end.
    m_RawSender(ParleyCommandCodec::BuildDatagram(header, {disconnect}));
}
