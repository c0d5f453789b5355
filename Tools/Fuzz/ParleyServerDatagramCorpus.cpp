/*
 * Plays the client's side of a connection without a server. SessionWriter numbers commands, packs
 * them into datagrams and appends each datagram to its input as one record. Session drives it from
 * the connect through the messages to the disconnect, and Shuffled rearranges the records of a
 * finished session. The counters belong to the writer, so each session needs its own writer and
 * must call Connect before anything else.
 */
#include "Tools/Fuzz/ParleyServerFuzzInput.h"
#include "Tools/Fuzz/ParleyServerFuzzSeeds.h"
#include "Tools/LoopbackParleyServer/ParleyCommand.h"

// Writes the seed corpus of the realtime server's datagram fuzzer into the folder given as the
// argument: whole sessions of both roles as a client sends them, every command type among them
// (the messages reliable, unreliable and in fragments, acknowledgements, pings, server time
// requests and the disconnect), and a session with duplicated and reordered datagrams.

namespace
{
const int32_t kChallenge = 0x1234;

class SessionWriter
{
public:
    explicit SessionWriter(ParleyRole role)
        : m_Role(role)
    {
    }

    // Takes the commands by value because it fills in their numbers. A reliable command still at
    // sequence 0 gets the next number of its channel; one that already has a number, such as a
    // fragment, keeps it.
    void Datagram(std::vector<ParleyCommand> commands)
    {
        ParleyDatagramHeader header;
        // No answer is read while the session is written, so the ids are fixed: -1 for the first
        // datagram, 1 for the later ones.
        header.peerId = m_Sequence == 0 ? -1 : 1;
        // Derived from the bytes gathered so far, so it grows with each record: 100 for the first
        // datagram, 5100 once the input holds 50 bytes.
        header.sentTime = 100 * static_cast<int32_t>(m_Input.size() + 1);
        header.challenge = kChallenge;
        for (ParleyCommand& command : commands)
        {
            if (command.IsReliable() && command.reliableSequence == 0)
                command.reliableSequence = ++m_Sequences[command.channel];
        }
        AppendParleyFuzzRecord(&m_Input, m_Role,
                               ParleyCommandCodec::BuildDatagram(header, commands));
        ++m_Sequence;
    }

    // The payload has no field tags, so the order and widths of these nine values are its format.
    void Connect()
    {
        ParleyCommand connect = Control(kParleyCommandConnect);
        ParleyWriter body;
        body.Int16(0);
        body.Int16(1200);
        body.Int32(32768);
        body.Int32(2);
        body.Int32(0);
        body.Int32(0);
        body.Int32(5000);
        body.Int32(2);
        body.Int32(2);
        connect.payload = body.Take();
        Datagram({connect});
    }

    static ParleyCommand Control(uint8_t type)
    {
        ParleyCommand command;
        command.type = type;
        command.channel = kParleyControlChannel;
        command.flags = kParleyReliableFlag;
        return command;
    }

    // A message as a reliable command, an unreliable one, or fragments of `fragmentSize`.
    void Message(const ParleyBytes& message, bool reliable, size_t fragmentSize = 0)
    {
        // A size of 0 turns fragments off, and a message that fits goes whole. Fragments are sent
        // as reliable whatever `reliable` says.
        if (fragmentSize > 0 && message.size() > fragmentSize)
        {
            // Rounds up: 700 bytes at 300 give (700 + 299) / 300 = 3 pieces, of 300, 300 and 100
            // bytes.
            const int32_t count =
                static_cast<int32_t>((message.size() + fragmentSize - 1) / fragmentSize);
            std::vector<ParleyCommand> fragments;
            for (int32_t i = 0; i < count; ++i)
            {
                ParleyCommand fragment;
                fragment.type = kParleyCommandFragment;
                fragment.flags = kParleyReliableFlag;
                // Numbered here and not in Datagram, because the list is reversed below and the
                // numbers must follow the pieces' place in the message. After sequence 4, three
                // pieces get 5, 6 and 7, all with start sequence 5.
                fragment.reliableSequence = m_Sequences[0] + 1 + i;
                fragment.startSequence = m_Sequences[0] + 1;
                fragment.fragmentCount = count;
                fragment.fragmentNumber = i;
                fragment.totalLength = static_cast<int32_t>(message.size());
                fragment.fragmentOffset = static_cast<int32_t>(i * fragmentSize);
                const size_t end = std::min(message.size(), (i + 1) * fragmentSize);
                fragment.payload.assign(message.begin() + fragment.fragmentOffset,
                                        message.begin() + end);
                fragments.push_back(fragment);
            }
            // Datagram doesn't count commands that come numbered, so without this the next
            // reliable message would reuse the fragments' numbers.
            m_Sequences[0] += count;
            // The last piece first, as a reordering link delivers them.
            std::reverse(fragments.begin(), fragments.end());
            Datagram(fragments);
            return;
        }
        ParleyCommand command;
        command.channel = 0;
        command.payload = message;
        if (reliable)
        {
            command.type = kParleyCommandReliable;
            command.flags = kParleyReliableFlag;
        }
        else
        {
            command.type = kParleyCommandUnreliable;
            // Carries the latest reliable number without advancing it; the unreliable counter
            // alone moves.
            command.reliableSequence = m_Sequences[0];
            command.unreliableSequence = ++m_Unreliable;
        }
        Datagram({command});
    }

    const ParleyBytes& Input() const { return m_Input; }

private:
    ParleyRole m_Role;
    ParleyBytes m_Input;
    int m_Sequence = 0;
    // The last reliable number given on each channel; 0 means none yet, so the first command gets
    // 1.
    int32_t m_Sequences[256] = {};
    int32_t m_Unreliable = 0;
};

// With `unreliable` set, messages at odd positions go unreliable and those at even positions stay
// reliable, unless they are cut into fragments.
ParleyBytes Session(ParleyRole role, const std::vector<ParleyBytes>& messages, bool unreliable,
                    size_t fragmentSize)
{
    SessionWriter writer(role);
    writer.Connect();
    for (size_t i = 0; i < messages.size(); ++i)
        writer.Message(messages[i], !(unreliable && i % 2 == 1), fragmentSize);
    ParleyCommand acknowledgement;
    acknowledgement.type = kParleyCommandAcknowledge;
    acknowledgement.channel = kParleyControlChannel;
    // The number that the connect command got as the first reliable one on the control channel.
    acknowledgement.acknowledgedSequence = 1;
    acknowledgement.acknowledgedSentTime = 0;
    writer.Datagram({acknowledgement, SessionWriter::Control(kParleyCommandPing),
                     SessionWriter::Control(kParleyCommandServerTime)});
    writer.Datagram({SessionWriter::Control(kParleyCommandVerifyConnect)});
    writer.Datagram({SessionWriter::Control(kParleyCommandDisconnect)});
    return writer.Input();
}

// The same datagrams with every other one sent twice and each pair after the first swapped.
ParleyBytes Shuffled(const ParleyBytes& session)
{
    // Works on finished datagrams, so a moved or repeated one keeps the sequence numbers and sent
    // time it was built with.
    std::vector<ParleyFuzzRecord> records = ReadParleyFuzzRecords(session.data(), session.size());
    ParleyBytes input;
    for (size_t i = 0; i < records.size(); ++i)
    {
        const size_t index = i > 0 && i + 1 < records.size() ? (i % 2 == 1 ? i + 1 : i - 1) : i;
        AppendParleyFuzzRecord(&input, records[index].role, records[index].bytes);
        // The parity is that of the place in the new order, not of the record's old index, and the
        // copy follows directly.
        if (i % 2 == 0)
            AppendParleyFuzzRecord(&input, records[index].role, records[index].bytes);
    }
    return input;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    using namespace ParleyServerFuzzSeeds;
    // Kept in a variable because it is both a seed and the source of the shuffled one.
    const ParleyBytes game = Session(ParleyRole::Game, GameSession(), false, 0);
    const std::vector<ParleyBytes> seeds = {
        game,
        Session(ParleyRole::Game, GameSession(), true, 0),
        Session(ParleyRole::Game, GameSession(), false, 300),
        Session(ParleyRole::Master, MasterSession(), false, 0),
        Shuffled(game),
    };
    // Exit code 1 means a seed could not be written, 2 a wrong argument count.
    return WriteSeeds(argv[1], seeds) ? 0 : 1;
}
