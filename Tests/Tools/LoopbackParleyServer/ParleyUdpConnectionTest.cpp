#include "Tools/LoopbackParleyServer/ParleyUdpConnection.h"
#include "Tools/LoopbackParleyServer/ParleyCodes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// One connection driven by a scripted clock: every datagram it sends is recorded, and the test
// alone decides which of them the client acknowledges.
class ScriptedUdpConnection
{
public:
    ScriptedUdpConnection()
    {
        ParleyWriter body;
        body.Int16(0);
        body.Int16(1200);
        body.Int32(32768);
        body.Int32(2);
        for (int i = 0; i < 5; ++i)
            body.Int32(0);
        ParleyUdpConnection::Setup setup;
        setup.id = 1;
        setup.address = "127.0.0.1";
        setup.port = 5055;
        setup.peerId = 1;
        setup.challenge = 7;
        setup.connectPayload = body.Take();
        setup.sender = [this](const ParleyBytes& datagram) { Record(datagram); };
        setup.messages = [](ParleyConnection&, const ParleyBytes&, const ParleyRequestContext&) {};
        setup.drops = [](const std::string&) {};
        connection = std::make_unique<ParleyUdpConnection>(setup, 0);
        connection->Flush(0);
    }

    void Acknowledge(uint8_t channel, int32_t sequence, int32_t sentTime, int32_t now)
    {
        ParleyCommand sent;
        sent.channel = channel;
        sent.reliableSequence = sequence;
        std::vector<ParleyCommand> commands = {ParleyCommandCodec::Acknowledgement(sent, sentTime)};
        ParleyDatagramHeader header;
        header.sentTime = now;
        header.challenge = 7;
        connection->Receive(header, commands, now);
    }

    // A datagram without commands: the client is still heard from.
    void Hear(int32_t now)
    {
        std::vector<ParleyCommand> none;
        ParleyDatagramHeader header;
        header.sentTime = now;
        header.challenge = 7;
        connection->Receive(header, none, now);
    }

    // How often the reliable command of that sequence on channel 0 went out so far.
    int SendsOf(int32_t sequence) const
    {
        int sends = 0;
        for (const ParleyCommand& command : sent)
            sends += command.type == kParleyCommandReliable && command.reliableSequence == sequence;
        return sends;
    }

    std::unique_ptr<ParleyUdpConnection> connection;
    std::vector<ParleyCommand> sent;
    int32_t now = 0;

private:
    void Record(const ParleyBytes& datagram)
    {
        ParleyDatagramHeader header;
        std::vector<ParleyCommand> commands;
        std::string error;
        ASSERT_TRUE(ParleyCommandCodec::ReadDatagram(datagram.data(), datagram.size(), &header,
                                                     &commands, &error))
            << error;
        sent.insert(sent.end(), commands.begin(), commands.end());
    }
};

// A command every copy of which is lost, to a client still heard from, is resent on a timeout
// that the measured round trips set, and ends the connection only after ten seconds and ten
// sends. Loopback round trips of 0 ms are measurements too: taking them for none fell back to
// the initial 200 ms timeout and three fewer sends within the ten seconds; a round trip near the
// longest timeout left five sends, which 5 % loss each way defeats once in about 17,000.
TEST(ParleyUdpConnectionTest, LostCommandIsResentByTheRoundTripUntilTenSendsFail)
{
    struct Case
    {
        const char* name;
        int roundTrips;
        int32_t roundTripMs;
        int32_t firstResendAfter;
        int sendsWithinTenSeconds;
        int sendsBeforeTheEnd;
    };
    const Case cases[] = {
        {"no round trip measured", 0, 0, 201, 8, 10},
        {"one round trip of 0 ms", 1, 0, 31, 11, 11},
        {"many round trips of 0 ms", 20, 0, 31, 11, 11},
        {"round trips of 1.5 s", 1, 1500, 1501, 6, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedUdpConnection link;
        // The connection's own verify command, sent at 0, is the first round trip.
        if (c.roundTrips > 0)
        {
            link.now = c.roundTripMs;
            link.Acknowledge(kParleyControlChannel, 1, 0, link.now);
        }
        int32_t sequence = 0;
        for (int i = 1; i < c.roundTrips; ++i)
        {
            link.now += 50;
            link.connection->SendMessage({1, 2, 3}, 0, true);
            link.connection->Flush(link.now);
            link.Acknowledge(0, ++sequence, link.now, link.now + c.roundTripMs);
        }
        link.connection->SendMessage({4, 5, 6}, 0, true);
        const int32_t lost = ++sequence;
        const int32_t firstSent = link.now;
        link.connection->Flush(firstSent);
        int32_t firstResend = -1;
        int sendsWithinTenSeconds = 0;
        for (int32_t t = firstSent + 1; t <= firstSent + 30000 && !link.connection->HasEnded(); ++t)
        {
            if (t % 100 == 0)
                link.Hear(t);
            link.connection->Service(t);
            if (firstResend < 0 && link.SendsOf(lost) > 1)
                firstResend = t - firstSent;
            if (t - firstSent <= kParleySilenceMilliseconds)
                sendsWithinTenSeconds = link.SendsOf(lost);
        }
        EXPECT_EQ(firstResend, c.firstResendAfter);
        EXPECT_EQ(sendsWithinTenSeconds, c.sendsWithinTenSeconds);
        EXPECT_EQ(link.SendsOf(lost), c.sendsBeforeTheEnd);
        EXPECT_NE(link.connection->EndReason().find("left unacknowledged"), std::string::npos)
            << link.connection->EndReason();
    }
}
} // namespace
