/*
 * Turns datagrams of the reliable UDP protocol into lists of commands and back. Reading starts at
 * ReadDatagram, which takes the datagram header and then calls ReadCommand for each counted
 * command; writing starts at BuildDatagram, which uses WriteHeader and Write. Both directions rely
 * on HeaderSize, so its numbers have to match the fields that ReadCommand and Write handle for
 * each type. Nothing is kept between calls, and a refused datagram is reported as false with the
 * reason in the error string.
 */
#include "Tools/LoopbackParleyServer/ParleyCommand.h"

namespace
{
// Checks a fragment's fields against each other; the first failure sets the error. Fragments of
// one message use consecutive reliable sequences: with start sequence 7, fragment number 2 must
// carry sequence 9. A fragment with an empty payload passes if its offset lies within the total.
bool CheckFragment(const ParleyCommand& command, std::string* error)
{
    // Summed in 64 bits because the offset comes from the wire and adding the payload size could
    // overflow an int32_t. With a total of 1000 and an offset of 900, 100 payload bytes end at
    // 1000 and pass, while 101 are refused.
    const int64_t end = static_cast<int64_t>(command.fragmentOffset) + command.payload.size();
    if (command.fragmentCount <= 0)
        *error = "fragment count " + std::to_string(command.fragmentCount);
    else if (command.fragmentNumber < 0 || command.fragmentNumber >= command.fragmentCount)
        *error = "fragment number " + std::to_string(command.fragmentNumber) + " of " +
                 std::to_string(command.fragmentCount);
    else if (static_cast<int64_t>(command.reliableSequence) - command.startSequence !=
             command.fragmentNumber)
        *error = "fragment number not its place after the start sequence";
    else if (command.totalLength <= 0 || command.totalLength > kParleyMaxMessageLength)
        *error = "fragment total length " + std::to_string(command.totalLength);
    else if (command.fragmentCount > command.totalLength)
        *error = "more fragments than bytes";
    else if (command.fragmentOffset < 0 || command.fragmentOffset >= command.totalLength ||
             end > command.totalLength)
        *error = "fragment offset or length past the total";
    else
        return true;
    return false;
}

// Reads the 12 bytes that every command shares, checks the length, then reads the type's own
// fields and takes the rest as payload. After a false return the reader may stand in the middle of
// a command, so reading cannot go on from there.
bool ReadCommand(ParleyReader& reader, ParleyCommand* command, std::string* error)
{
    const size_t start = reader.Offset();
    command->type = reader.Byte();
    command->channel = reader.Byte();
    command->flags = reader.Byte();
    command->reserved = reader.Byte();
    const int32_t length = reader.Int32();
    command->reliableSequence = reader.Int32();
    if (reader.Failed())
    {
        *error = "commands past the end";
        return false;
    }
    const size_t headerSize = ParleyCommandCodec::HeaderSize(command->type);
    if (headerSize == 0)
    {
        *error = "unknown command type " + std::to_string(command->type);
        return false;
    }
    // This refuses negative lengths too, so the conversions to size_t and the subtractions below
    // cannot wrap.
    if (length < static_cast<int32_t>(headerSize))
    {
        *error = "command length " + std::to_string(length) + " below its header";
        return false;
    }
    // The length counts the whole command and 12 of its bytes are already read, so only the rest
    // must still be there: a reliable command of length 20 needs 8 more bytes.
    if (static_cast<size_t>(length) - 12 > reader.Remaining())
    {
        *error = "commands past the end";
        return false;
    }
    switch (command->type)
    {
    case kParleyCommandAcknowledge:
        command->acknowledgedSequence = reader.Int32();
        command->acknowledgedSentTime = reader.Int32();
        break;
    case kParleyCommandUnreliable:
        command->unreliableSequence = reader.Int32();
        break;
    case kParleyCommandFragment:
        command->startSequence = reader.Int32();
        command->fragmentCount = reader.Int32();
        command->fragmentNumber = reader.Int32();
        command->totalLength = reader.Int32();
        command->fragmentOffset = reader.Int32();
        break;
    default:
        break;
    }
    // What the type's header did not use is payload: a fragment of length 132 leaves 100 bytes
    // after its 32-byte header.
    const size_t payloadLength = static_cast<size_t>(length) - (reader.Offset() - start);
    reader.Raw(payloadLength, &command->payload);
    if (command->type == kParleyCommandFragment)
        return CheckFragment(*command, error);
    return true;
}
} // namespace

// An acknowledgement's payload is not counted because Write sends none; the length field has to
// equal the bytes written.
size_t ParleyCommand::WireSize() const
{
    return ParleyCommandCodec::HeaderSize(type) +
           (type == kParleyCommandAcknowledge ? 0 : payload.size());
}

// The 12 shared bytes plus 4 for each extra field, so a fragment with five of them has 32. A new
// type needs an entry here, or ReadCommand refuses it as unknown.
size_t ParleyCommandCodec::HeaderSize(uint8_t type)
{
    switch (type)
    {
    case kParleyCommandAcknowledge:
        return 20;
    case kParleyCommandConnect:
    case kParleyCommandVerifyConnect:
    case kParleyCommandDisconnect:
    case kParleyCommandPing:
    case kParleyCommandReliable:
    case kParleyCommandServerTime:
        return 12;
    case kParleyCommandUnreliable:
        return 16;
    case kParleyCommandFragment:
        return 32;
    default:
        return 0;
    }
}

void ParleyCommandCodec::Write(ParleyWriter& writer, const ParleyCommand& command)
{
    writer.Byte(command.type);
    writer.Byte(command.channel);
    writer.Byte(command.flags);
    writer.Byte(command.reserved);
    writer.Int32(static_cast<int32_t>(command.WireSize()));
    writer.Int32(command.reliableSequence);
    switch (command.type)
    {
    case kParleyCommandAcknowledge:
        writer.Int32(command.acknowledgedSequence);
        writer.Int32(command.acknowledgedSentTime);
        return;
    case kParleyCommandUnreliable:
        writer.Int32(command.unreliableSequence);
        break;
    case kParleyCommandFragment:
        writer.Int32(command.startSequence);
        writer.Int32(command.fragmentCount);
        writer.Int32(command.fragmentNumber);
        writer.Int32(command.totalLength);
        writer.Int32(command.fragmentOffset);
        break;
    default:
        break;
    }
    writer.Raw(command.payload);
}

void ParleyCommandCodec::WriteHeader(ParleyWriter& writer, const ParleyDatagramHeader& header)
{
    writer.Int16(header.peerId);
    writer.Byte(header.flags);
    writer.Byte(header.commandCount);
    writer.Int32(header.sentTime);
    writer.Int32(header.challenge);
}

ParleyBytes ParleyCommandCodec::BuildDatagram(const ParleyDatagramHeader& header,
                                              const std::vector<ParleyCommand>& commands)
{
    ParleyWriter writer;
    ParleyDatagramHeader counted = header;
    // The count is taken from the list, whatever the caller's header says. It is sent as one byte,
    // which can count at most 255 commands.
    counted.commandCount = static_cast<uint8_t>(commands.size());
    WriteHeader(writer, counted);
    for (const ParleyCommand& command : commands)
        Write(writer, command);
    return writer.Take();
}

// The count alone decides how many commands are read: bytes after the last one are not looked at,
// and a count of zero succeeds with an empty list. After a failure the header and the list may be
// partly filled and must not be used.
bool ParleyCommandCodec::ReadDatagram(const uint8_t* bytes, size_t length,
                                      ParleyDatagramHeader* header,
                                      std::vector<ParleyCommand>* commands, std::string* error)
{
    if (length < kParleyDatagramHeaderSize)
    {
        *error = "datagram under 12 bytes";
        return false;
    }
    ParleyReader reader(bytes, length);
    header->peerId = reader.Int16();
    header->flags = reader.Byte();
    header->commandCount = reader.Byte();
    header->sentTime = reader.Int32();
    header->challenge = reader.Int32();
    // Clearing first gives every slot its default values, since ReadCommand sets only the fields
    // of the type it meets.
    commands->clear();
    commands->resize(header->commandCount);
    for (ParleyCommand& command : *commands)
    {
        if (!ReadCommand(reader, &command, error))
            return false;
    }
    return true;
}

// Identifies the acknowledged command by its channel and sequence. Its own reliable sequence stays
// 0 and its flags are clear, so IsReliable is false for it.
ParleyCommand ParleyCommandCodec::Acknowledgement(const ParleyCommand& command, int32_t sentTime)
{
    ParleyCommand acknowledgement;
    acknowledgement.type = kParleyCommandAcknowledge;
    acknowledgement.channel = command.channel;
    acknowledgement.flags = 0;
    acknowledgement.acknowledgedSequence = command.reliableSequence;
    acknowledgement.acknowledgedSentTime = sentTime;
    return acknowledgement;
}
