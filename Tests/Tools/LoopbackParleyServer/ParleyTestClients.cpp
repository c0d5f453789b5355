/*
 * Speaks the server's protocols from the client side for the tests, over UDP, TCP and plain HTTP.
 * The UDP client has no thread of its own: Pump resends, reads one datagram and handles it, and it
 * runs only while a caller is inside Connect, Next, a Wait method or Drain. Handle acknowledges
 * commands and puts reliable ones in order, and finished messages queue in m_Delivered. Messages
 * that a Wait method passes over move to m_Stashed for a later call. The TCP client cuts its byte
 * stream into frames instead, and both parse messages with ParseServerMessage.
 */
#include "Tests/Tools/LoopbackParleyServer/ParleyTestClients.h"

#include "Tools/LoopbackParleyServer/ParleyFrame.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Age at which an unacknowledged command is sent again. Pump waits at most half of it, 50 ms, so a
// resend is not held up long by a quiet socket.
const int kResendMilliseconds = 100;

sockaddr_in Loopback(int port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool WaitReadable(int socket, int timeoutMs)
{
    pollfd polled = {socket, POLLIN, 0};
    // The clamp matters because poll takes a negative timeout as no limit. A hang-up or error also
    // counts as readable, which leaves it to the following recv to report it.
    return poll(&polled, 1, std::max(timeoutMs, 0)) > 0;
}

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    // Cut to whole milliseconds, so the last fraction counts as 0, and negative once the deadline
    // has passed. Callers therefore test for more than 0.
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                deadline - std::chrono::steady_clock::now())
                                .count());
}
} // namespace

// Fills type, encrypted and message as soon as the header is read, so these stay set even when
// decrypting or parsing the rest fails. Only the response or the event that fits the type is
// filled.
bool ParseServerMessage(const ParleyBytes& message, const ParleyKeyExchange* keys,
                        ParleyReceived* received)
{
    ParleyMessageHeader header;
    std::string error;
    if (!ParleyMessageCodec::ReadHeader(message, &header, &error))
        return false;
    received->type = header.type;
    received->encrypted = header.encrypted;
    received->message = message;
    // The payload starts after the two header bytes; only this part is encrypted.
    ParleyBytes payload(message.begin() + 2, message.end());
    if (header.encrypted)
    {
        ParleyBytes plain;
        if (keys == nullptr || !keys->Decrypt(payload.data(), payload.size(), &plain))
            return false;
        payload = plain;
    }
    switch (header.type)
    {
    case kParleyMessageInitResponse:
        // The type alone is the answer here, so the payload is left unparsed.
        return true;
    case kParleyMessageOperationResponse:
    case kParleyMessageInternalResponse:
        return ParleyMessageCodec::ReadResponse(payload.data(), payload.size(), &received->response,
                                                &error);
    case kParleyMessageEvent:
        return ParleyMessageCodec::ReadEvent(payload.data(), payload.size(), &received->event,
                                             &error);
    default:
        return false;
    }
}

ParleyBytes BuildRequestMessage(const ParleyOperationRequest& request,
                                const ParleyKeyExchange* keys, uint8_t type)
{
    ParleyWriter writer;
    std::string error;
    ParleyMessageCodec::WriteRequest(writer, request, &error);
    ParleyBytes payload = writer.Take();
    // The presence of keys decides both things together, the encryption of the payload and the
    // encrypted mark that Build receives.
    if (keys != nullptr)
    {
        ParleyBytes cipher;
        keys->Encrypt(payload, &cipher);
        payload = cipher;
    }
    return ParleyMessageCodec::Build(type, keys != nullptr, payload);
}

ParleyOperationRequest Request(uint8_t code, ParleyParameters parameters)
{
    ParleyOperationRequest request;
    request.code = code;
    request.parameters = std::move(parameters);
    return request;
}

ParleyUdpSocket::ParleyUdpSocket(int port)
{
    m_Socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in server = Loopback(port);
    // Connecting a UDP socket sends nothing. It fixes the peer, so send needs no address and
    // datagrams from elsewhere are not received, and it makes the system choose the local port
    // read below.
    connect(m_Socket, reinterpret_cast<const sockaddr*>(&server), sizeof(server));
    sockaddr_in local = {};
    socklen_t length = sizeof(local);
    getsockname(m_Socket, reinterpret_cast<sockaddr*>(&local), &length);
    m_LocalPort = ntohs(local.sin_port);
}

ParleyUdpSocket::~ParleyUdpSocket()
{
    close(m_Socket);
}

void ParleyUdpSocket::Send(const ParleyBytes& datagram)
{
    send(m_Socket, datagram.data(), datagram.size(), 0);
}

// Hands over one datagram. Its contents mean something only when the result is true, since a
// failed recv leaves the buffer at its full size.
bool ParleyUdpSocket::Receive(ParleyBytes* datagram, int timeoutMs)
{
    if (!WaitReadable(m_Socket, timeoutMs))
        return false;
    // Larger than any UDP payload over IPv4, so recv cannot cut a datagram short.
    datagram->resize(65536);
    // A socket can poll as readable and still have nothing to give, for example after a bad
    // checksum, and MSG_DONTWAIT keeps that from blocking past the timeout.
    const ssize_t received = recv(m_Socket, datagram->data(), datagram->size(), MSG_DONTWAIT);
    if (received < 0)
        return false;
    datagram->resize(static_cast<size_t>(received));
    return true;
}

ParleyUdpTestClient::ParleyUdpTestClient(int port, int mtu, uint8_t channels)
    : m_Socket(port)
    , m_Mtu(mtu)
    , m_ChannelCount(channels)
    , m_Random(static_cast<uint32_t>(port * 31 + m_Socket.LocalPort()))
    , m_Start(std::chrono::steady_clock::now())
{
    m_Challenge = static_cast<int32_t>(m_Random());
    m_Channels[kParleyControlChannel];
    for (uint8_t channel = 0; channel < channels; ++channel)
        m_Channels[channel];
}

int32_t ParleyUdpTestClient::Now() const
{
    return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - m_Start)
                                    .count());
}

ParleyDatagramHeader ParleyUdpTestClient::Header() const
{
    ParleyDatagramHeader header;
    header.peerId = m_PeerId;
    header.sentTime = Now();
    header.challenge = m_Challenge;
    return header;
}

// Goes through two steps under one deadline: the connect command until the server verifies it,
// then the init message until its response. The first message delivered after that decides the
// result, and it is used up even if it is of another type.
bool ParleyUdpTestClient::Connect(int timeoutMs)
{
    ParleyCommand connect;
    connect.type = kParleyCommandConnect;
    connect.channel = kParleyControlChannel;
    connect.flags = kParleyReliableFlag;
    ParleyWriter body;
    // The order and widths of these fields are the layout of the command's payload: two Int16 and
    // then seven Int32.
    body.Int16(0);
    body.Int16(static_cast<int16_t>(m_Mtu));
    body.Int32(32768);
    body.Int32(m_ChannelCount);
    body.Int32(0);
    body.Int32(0);
    body.Int32(5000);
    body.Int32(2);
    body.Int32(2);
    connect.payload = body.Take();
    SendCommand(connect);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // One Pump returns after at most about 50 ms, so the loop is what uses up the timeout, and it
    // is also what resends the connect command.
    while (!m_Verified && MillisecondsLeft(deadline) > 0)
        Pump(MillisecondsLeft(deadline));
    if (!m_Verified)
        return false;
    SendMessage(ParleyMessageCodec::BuildInit("vektu-test"));
    const std::optional<ParleyReceived> answer = Next(MillisecondsLeft(deadline));
    return answer && answer->type == kParleyMessageInitResponse;
}

void ParleyUdpTestClient::SendCommand(ParleyCommand command)
{
    Channel& channel = m_Channels[command.channel];
    // Number 0 means not numbered yet: the command takes the channel's next reliable number, while
    // one that already has a number keeps it.
    if (command.IsReliable() && command.reliableSequence == 0)
        command.reliableSequence = ++channel.outgoingReliable;
    // Remembered before sending, so a datagram that SendDatagram drops on purpose is still resent
    // until its acknowledgement arrives.
    if (command.IsReliable())
        m_Sent.push_back({command, std::chrono::steady_clock::now()});
    SendDatagram(ParleyCommandCodec::BuildDatagram(Header(), {command}));
}

bool ParleyUdpTestClient::Lost(double probability)
{
    // A probability of 0 draws no random number, and 1 loses everything because the draw stays
    // below 1.
    return probability > 0 && std::uniform_real_distribution<double>(0, 1)(m_Random) < probability;
}

void ParleyUdpTestClient::SendDatagram(const ParleyBytes& datagram)
{
    if (!Lost(m_OutgoingLoss))
        m_Socket.Send(datagram);
}

void ParleyUdpTestClient::SendMessage(const ParleyBytes& message, bool reliable,
                                      uint8_t channelNumber)
{
    Channel& channel = m_Channels[channelNumber];
    // With an m_Mtu of 1200 a payload holds up to 1156 bytes. A message of 1156 bytes goes whole,
    // while one of 3000 bytes needs (3000 + 1155) / 1156 = 3 fragments, of 1156, 1156 and 688
    // bytes.
    const size_t fragmentSize = static_cast<size_t>(m_Mtu - 44);
    if (message.size() > fragmentSize)
    {
        const int32_t count =
            static_cast<int32_t>((message.size() + fragmentSize - 1) / fragmentSize);
        // Read before the loop, because SendCommand advances the counter for each fragment. With
        // the counter at 7, three fragments share start 8 and take numbers 8, 9 and 10, the
        // unbroken run that reassembly relies on.
        const int32_t start = channel.outgoingReliable + 1;
        for (int32_t i = 0; i < count; ++i)
        {
            ParleyCommand fragment;
            fragment.type = kParleyCommandFragment;
            fragment.channel = channelNumber;
            // Fragments are reliable whatever the caller asked for.
            fragment.flags = kParleyReliableFlag;
            fragment.startSequence = start;
            fragment.fragmentCount = count;
            fragment.fragmentNumber = i;
            fragment.totalLength = static_cast<int32_t>(message.size());
            fragment.fragmentOffset = static_cast<int32_t>(i * fragmentSize);
            const size_t end = std::min(message.size(), (i + 1) * fragmentSize);
            fragment.payload.assign(message.begin() + fragment.fragmentOffset,
                                    message.begin() + end);
            SendCommand(fragment);
        }
        return;
    }
    ParleyCommand command;
    command.channel = channelNumber;
    command.payload = message;
    if (reliable)
    {
        command.type = kParleyCommandReliable;
        command.flags = kParleyReliableFlag;
    }
    else
    {
        command.type = kParleyCommandUnreliable;
        // Carries the channel's latest reliable number without advancing it; the order among
        // unreliable messages comes from their own counter.
        command.reliableSequence = channel.outgoingReliable;
        command.unreliableSequence = ++channel.outgoingUnreliable;
    }
    SendCommand(command);
}

void ParleyUdpTestClient::SendRequest(const ParleyOperationRequest& request, bool reliable,
                                      uint8_t channel, bool encrypt)
{
    // Without keys a request goes out in plain form, even when encrypt is set.
    SendMessage(BuildRequestMessage(request, encrypt ? keys.get() : nullptr), reliable, channel);
}

void ParleyUdpTestClient::Resend()
{
    const auto now = std::chrono::steady_clock::now();
    for (Sent& sent : m_Sent)
    {
        if (now - sent.at < std::chrono::milliseconds(kResendMilliseconds))
            continue;
        // The time is renewed even if SendDatagram drops the copy, so each command goes out at
        // most once per 100 ms. The header is built anew and carries the current time.
        sent.at = now;
        SendDatagram(ParleyCommandCodec::BuildDatagram(Header(), {sent.command}));
    }
}

void ParleyUdpTestClient::Pump(int timeoutMs)
{
    // A silent client neither resends nor acknowledges but still empties its socket, so to the
    // server it looks like a peer that stopped answering.
    if (!m_Silent)
        Resend();
    ParleyBytes datagram;
    if (!m_Socket.Receive(&datagram, std::min(timeoutMs, kResendMilliseconds / 2)))
        return;
    // The datagram has already left the socket, so a loss here is final and only a resend by the
    // server can bring its contents back.
    if (m_IncomingLoss > 0 &&
        std::uniform_real_distribution<double>(0, 1)(m_Random) < m_IncomingLoss)
        return;
    ParleyDatagramHeader header;
    std::vector<ParleyCommand> commands;
    std::string error;
    if (!ParleyCommandCodec::ReadDatagram(datagram.data(), datagram.size(), &header, &commands,
                                          &error))
    {
        // Bytes that are no valid datagram are delivered raw in message, which lets a test look at
        // them.
        ParleyReceived raw;
        raw.message = datagram;
        m_Delivered.push_back(raw);
        return;
    }
    if (!m_Silent)
        Handle(header, commands);
}

void ParleyUdpTestClient::Handle(const ParleyDatagramHeader& header,
                                 std::vector<ParleyCommand>& commands)
{
    std::vector<ParleyCommand> acknowledgements;
    for (ParleyCommand& command : commands)
    {
        // Duplicates are acknowledged too: a resend may mean that the first acknowledgement was
        // lost, and staying quiet would keep the sender repeating it.
        if (command.IsReliable())
            acknowledgements.push_back(
                ParleyCommandCodec::Acknowledgement(command, header.sentTime));
        Channel& channel = m_Channels[command.channel];
        switch (command.type)
        {
        case kParleyCommandAcknowledge:
            for (auto it = m_Sent.begin(); it != m_Sent.end(); ++it)
            {
                // Numbers run separately per channel, so the channel has to match as well. A
                // second acknowledgement of the same command finds nothing and does no harm.
                if (it->command.channel == command.channel &&
                    it->command.reliableSequence == command.acknowledgedSequence)
                {
                    m_Sent.erase(it);
                    break;
                }
            }
            break;
        case kParleyCommandVerifyConnect:
            // A repeated verification must not set the peer id again.
            if (!m_Verified)
            {
                ParleyReader reader(command.payload.data(), command.payload.size());
                m_PeerId = reader.Int16();
                m_Verified = true;
            }
            // Verification bypasses the waiting list, so its number is marked as received here;
            // otherwise DeliverReady would wait for it and hold back later commands on the
            // channel.
            channel.incomingReliable = std::max(channel.incomingReliable, command.reliableSequence);
            break;
        case kParleyCommandDisconnect:
            m_DisconnectReason = command.reserved;
            break;
        case kParleyCommandReliable:
        case kParleyCommandFragment:
            if (command.type == kParleyCommandFragment)
                ++fragmentsReceived;
            // Already delivered or already waiting: it is counted and dropped, so a message
            // reaches the test once.
            if (command.reliableSequence <= channel.incomingReliable ||
                channel.waiting.count(command.reliableSequence) != 0)
                ++duplicatesReceived;
            else
                channel.waiting.emplace(command.reliableSequence, command);
            DeliverReady(channel);
            break;
        case kParleyCommandUnreliable:
            // Only a number above the highest seen is accepted. If 5 comes before 4, then 4 is
            // dropped for good.
            if (command.unreliableSequence > channel.incomingUnreliable)
            {
                channel.incomingUnreliable = command.unreliableSequence;
                ParleyReceived received;
                if (ParseServerMessage(command.payload, keys.get(), &received))
                    m_Delivered.push_back(received);
            }
            break;
        default:
            break;
        }
    }
    // One datagram carries the acknowledgements of all commands handled above, and it can be lost
    // like any other.
    if (!acknowledgements.empty())
        SendDatagram(ParleyCommandCodec::BuildDatagram(Header(), acknowledgements));
}

// Delivers waiting commands strictly by number, starting after incomingReliable, and stops at the
// first gap. One late command can thus release several that came before it.
void ParleyUdpTestClient::DeliverReady(Channel& channel)
{
    for (;;)
    {
        auto next = channel.waiting.find(channel.incomingReliable + 1);
        if (next == channel.waiting.end())
            return;
        ParleyBytes message;
        if (next->second.type == kParleyCommandReliable)
        {
            message = next->second.payload;
            channel.waiting.erase(next);
            ++channel.incomingReliable;
        }
        else
        {
            // A copy, because the loop below erases the entry it came from.
            const ParleyCommand first = next->second;
            for (int32_t i = 0; i < first.fragmentCount; ++i)
            {
                // With 4 delivered and a message in fragments 5, 6 and 7, having 5 and 7 delivers
                // nothing and leaves both waiting. When 6 comes, all three are joined and
                // incomingReliable becomes 7.
                if (channel.waiting.count(first.reliableSequence + i) == 0)
                    return;
            }
            message.resize(static_cast<size_t>(first.totalLength));
            for (int32_t i = 0; i < first.fragmentCount; ++i)
            {
                auto piece = channel.waiting.find(first.reliableSequence + i);
                // Each piece goes to its own offset, so the last one may be shorter than the
                // others.
                std::copy(piece->second.payload.begin(), piece->second.payload.end(),
                          message.begin() + piece->second.fragmentOffset);
                channel.waiting.erase(piece);
            }
            channel.incomingReliable += first.fragmentCount;
        }
        ParleyReceived received;
        if (ParseServerMessage(message, keys.get(), &received))
            m_Delivered.push_back(received);
        else
        {
            // A message that does not parse is delivered with its bytes rather than dropped,
            // unlike an unreliable one.
            received.message = message;
            m_Delivered.push_back(received);
        }
    }
}

std::optional<ParleyReceived> ParleyUdpTestClient::Next(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // A message already queued is returned at once, even with a timeout of 0, and without touching
    // the socket.
    while (m_Delivered.empty() && MillisecondsLeft(deadline) > 0)
        Pump(MillisecondsLeft(deadline));
    if (m_Delivered.empty())
        return std::nullopt;
    ParleyReceived received = m_Delivered.front();
    m_Delivered.pop_front();
    return received;
}

std::optional<ParleyOperationResponse> ParleyUdpTestClient::WaitResponse(uint8_t code,
                                                                         int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Looks first at what earlier waits passed over, oldest first. With a timeout of 0 this is the
    // whole search, since the loop below does not run.
    for (auto it = m_Stashed.begin(); it != m_Stashed.end(); ++it)
    {
        if ((it->type == kParleyMessageOperationResponse ||
             it->type == kParleyMessageInternalResponse) &&
            it->response.code == code)
        {
            // Copied out first, because erasing ends the life of the element that the iterator
            // refers to.
            const ParleyOperationResponse response = it->response;
            m_Stashed.erase(it);
            return response;
        }
    }
    while (MillisecondsLeft(deadline) > 0)
    {
        std::optional<ParleyReceived> received = Next(MillisecondsLeft(deadline));
        if (!received)
            break;
        if ((received->type == kParleyMessageOperationResponse ||
             received->type == kParleyMessageInternalResponse) &&
            received->response.code == code)
            return received->response;
        // Kept for a later WaitEvent, WaitResponse or Drain, so tests may wait for things in
        // another order than they arrive.
        m_Stashed.push_back(*received);
    }
    return std::nullopt;
}

std::optional<ParleyEvent> ParleyUdpTestClient::WaitEvent(uint8_t code, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Shares the stash with WaitResponse: an event that came while a response was awaited is found
    // here.
    for (auto it = m_Stashed.begin(); it != m_Stashed.end(); ++it)
    {
        if (it->type == kParleyMessageEvent && it->event.code == code)
        {
            const ParleyEvent event = it->event;
            m_Stashed.erase(it);
            return event;
        }
    }
    while (MillisecondsLeft(deadline) > 0)
    {
        std::optional<ParleyReceived> received = Next(MillisecondsLeft(deadline));
        if (!received)
            break;
        if (received->type == kParleyMessageEvent && received->event.code == code)
            return received->event;
        m_Stashed.push_back(*received);
    }
    return std::nullopt;
}

std::vector<ParleyReceived> ParleyUdpTestClient::Drain(int milliseconds)
{
    // Stashed messages arrived before those still queued, so putting them first keeps the order of
    // arrival.
    std::vector<ParleyReceived> all(m_Stashed.begin(), m_Stashed.end());
    m_Stashed.clear();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Runs for the full time even when messages are already there, so callers can also use it as a
    // pause that keeps the connection alive.
    while (MillisecondsLeft(deadline) > 0)
    {
        Pump(MillisecondsLeft(deadline));
        while (!m_Delivered.empty())
        {
            all.push_back(m_Delivered.front());
            m_Delivered.pop_front();
        }
    }
    return all;
}

ParleyTcpTestClient::ParleyTcpTestClient(int port)
{
    m_Socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in server = Loopback(port);
    if (connect(m_Socket, reinterpret_cast<const sockaddr*>(&server), sizeof(server)) != 0)
    {
        close(m_Socket);
        // Marks a failed connection. The destructor then skips close, and poll ignores a negative
        // descriptor, so later waits simply run out.
        m_Socket = -1;
        return;
    }
    const int noDelay = 1;
    // Sends small frames at once instead of holding them back to be merged with later ones.
    setsockopt(m_Socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
}

ParleyTcpTestClient::~ParleyTcpTestClient()
{
    if (m_Socket >= 0)
        close(m_Socket);
}

void ParleyTcpTestClient::SendBytes(const ParleyBytes& bytes)
{
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test process.
    send(m_Socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

void ParleyTcpTestClient::SendMessage(const ParleyBytes& message, uint8_t channel, bool reliable)
{
    SendBytes(ParleyFrameCodec::BuildData(message, channel, reliable));
}

bool ParleyTcpTestClient::Fill(int timeoutMs)
{
    if (!WaitReadable(m_Socket, timeoutMs))
        return false;
    uint8_t buffer[65536];
    const ssize_t received = recv(m_Socket, buffer, sizeof(buffer), 0);
    // Zero means that the server closed the connection. Callers get the same false for that, for
    // an error and for a timeout.
    if (received <= 0)
        return false;
    m_Buffer.insert(m_Buffer.end(), buffer, buffer + received);
    return true;
}

// Cuts one whole frame from the front of m_Buffer and leaves any bytes after it for the next call.
// An empty result means a timeout or a closed connection, and a partial frame stays buffered.
ParleyBytes ParleyTcpTestClient::NextFrame(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        // Stays 0 while too few bytes are there to know the length. Ping and proxy frames have
        // fixed sizes; others carry theirs in the four bytes after the first, counted over the
        // whole frame, so a stated 20 waits for 20 buffered bytes.
        size_t length = 0;
        if (!m_Buffer.empty() && m_Buffer[0] == kParleyFramePing)
            length = 9;
        else if (!m_Buffer.empty() && m_Buffer[0] == kParleyFrameProxy)
            length = 2;
        else if (m_Buffer.size() >= 5)
            length = static_cast<size_t>(ParleyReader(m_Buffer.data() + 1, 4).Int32());
        if (length > 0 && m_Buffer.size() >= length)
        {
            ParleyBytes frame(m_Buffer.begin(), m_Buffer.begin() + length);
            m_Buffer.erase(m_Buffer.begin(), m_Buffer.begin() + length);
            return frame;
        }
        if (MillisecondsLeft(deadline) <= 0 || !Fill(MillisecondsLeft(deadline)))
            return {};
    }
}

bool ParleyTcpTestClient::WaitClosed(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (MillisecondsLeft(deadline) > 0)
    {
        if (!WaitReadable(m_Socket, MillisecondsLeft(deadline)))
            return false;
        uint8_t buffer[4096];
        // Data that still arrives is read and thrown away, since the end of the stream comes only
        // after it. A reset connection counts as closed too.
        if (recv(m_Socket, buffer, sizeof(buffer), 0) <= 0)
            return true;
    }
    return false;
}

// Takes exactly one frame. A ping or other non-data frame is used up and gives the same empty
// result as a timeout.
std::optional<ParleyReceived> ParleyTcpTestClient::Next(int timeoutMs)
{
    const ParleyBytes frame = NextFrame(timeoutMs);
    if (frame.size() < static_cast<size_t>(kParleyMinFrameLength) || frame[0] != kParleyFrameData)
        return std::nullopt;
    ParleyReceived received;
    if (!ParseServerMessage(ParleyBytes(frame.begin() + kParleyFrameHeaderSize, frame.end()),
                            nullptr, &received))
        return std::nullopt;
    return received;
}

std::optional<ParleyOperationResponse> ParleyTcpTestClient::WaitResponse(uint8_t code,
                                                                         int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (MillisecondsLeft(deadline) > 0)
    {
        std::optional<ParleyReceived> received = Next(MillisecondsLeft(deadline));
        // Any empty result from Next ends the wait, even with time left. Messages other than the
        // awaited response are dropped, as this client keeps no stash.
        if (!received)
            return std::nullopt;
        if (received->type == kParleyMessageOperationResponse && received->response.code == code)
            return received->response;
    }
    return std::nullopt;
}

ParleyHttpAnswer ParleyHttpExchange(int port, const std::string& method, const std::string& target,
                                    const std::string& body, const std::string& declaredLength)
{
    ParleyHttpAnswer answer;
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in server = Loopback(port);
    if (connect(client, reinterpret_cast<const sockaddr*>(&server), sizeof(server)) != 0)
    {
        close(client);
        return answer;
    }
    const std::string request =
        method + " " + target +
        " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Length: " +
        (declaredLength.empty() ? std::to_string(body.size()) : declaredLength) + "\r\n\r\n" + body;
    send(client, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buffer[65536];
    // The request asks for the connection to be closed, so the reply ends where the stream does.
    // The 3 s limit applies to each wait, not to the whole exchange.
    while (WaitReadable(client, 3000))
    {
        const ssize_t received = recv(client, buffer, sizeof(buffer), 0);
        if (received <= 0)
            break;
        reply.append(buffer, static_cast<size_t>(received));
    }
    close(client);
    const size_t headEnd = reply.find("\r\n\r\n");
    // Calling rfind with position 0 tests for a prefix. A reply without it, or without the blank
    // line that ends the headers, leaves the answer as it was constructed.
    if (reply.rfind("HTTP/1.1 ", 0) != 0 || headEnd == std::string::npos)
        return answer;
    // Skips the nine characters of the prefix, and atoi stops at the next space: "HTTP/1.1 404 Not
    // Found" gives 404.
    answer.status = std::atoi(reply.c_str() + 9);
    answer.body = reply.substr(headEnd + 4);
    return answer;
}
