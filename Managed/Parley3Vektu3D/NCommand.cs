using System;
using System.IO;

namespace Brindle.Client.Parley
{
    // One command of the reliable UDP protocol: the bookkeeping its sends and resends need, its
    // wire form (built once, so a resend copies the same bytes), and the reader of a received one.
    internal sealed class NCommand : IComparable<NCommand>
    {
        internal const byte FlagReliable = 1;
        internal const byte FlagUnsequenced = 2;
        internal const byte ReservedValue = 4;
        internal const int HeaderLength = 12;
        internal const int UnreliableHeaderLength = 16;
        internal const int FragmentHeaderLength = 32;
        internal const int AcknowledgementLength = 20;
        internal const int ConnectPayloadLength = 32;
        internal const int ConnectLength = HeaderLength + ConnectPayloadLength;

        internal const byte CT_ACK = 1;
        internal const byte CT_CONNECT = 2;
        internal const byte CT_VERIFYCONNECT = 3;
        internal const byte CT_DISCONNECT = 4;
        internal const byte CT_PING = 5;
        internal const byte CT_SENDRELIABLE = 6;
        internal const byte CT_SENDUNRELIABLE = 7;
        internal const byte CT_SENDFRAGMENT = 8;
        internal const byte CT_EG_SERVERTIME = 12;

        internal byte[] Payload;
        byte[] wireForm;
        internal byte commandFlags;
        internal byte commandType;
        internal byte commandChannelID;
        internal int reliableSequenceNumber;
        internal int unreliableSequenceNumber;
        internal byte reservedByte = ReservedValue;
        internal int startSequenceNumber;
        internal int fragmentCount;
        internal int fragmentNumber;
        internal int totalLength;
        internal int fragmentOffset;
        internal int fragmentsRemaining;
        internal int commandSentTime;
        internal byte commandSentCount;
        internal int roundTripTimeout;
        internal int timeoutTime;
        internal int ackReceivedReliableSequenceNumber;
        internal int ackReceivedSentTime;
        internal int Size;

        internal NCommand(EnetPeer peer, byte commandType, byte[] payload, byte channel)
        {
            this.commandType = commandType;
            commandFlags = FlagReliable;
            commandChannelID = channel;
            Payload = payload;
            Size = HeaderLength;
            switch (commandType)
            {
                case CT_ACK:
                    commandFlags = 0;
                    Size = AcknowledgementLength;
                    break;
                case CT_CONNECT:
                    Payload = ConnectPayload(peer.MaximumTransferUnit, peer.ChannelCount);
                    Size = ConnectLength;
                    break;
                case CT_DISCONNECT:
                    if (peer.peerConnectionState != PeerConnectionState.Connected)
                        commandFlags = FlagUnsequenced;
                    break;
                case CT_SENDRELIABLE:
                    Size = HeaderLength + PayloadLength;
                    break;
                case CT_SENDUNRELIABLE:
                    commandFlags = 0;
                    Size = UnreliableHeaderLength + PayloadLength;
                    break;
                case CT_SENDFRAGMENT:
                    Size = FragmentHeaderLength + PayloadLength;
                    break;
            }
        }

        // A received command, read from the reader's position; the datagram's remaining bytes
        // bound every length before anything is read or allocated. Raises InvalidDataException
        // naming what is wrong.
        internal NCommand(EnetPeer peer, BinaryReader reader)
        {
            Stream stream = reader.BaseStream;
            long start = stream.Position;
            long remaining = stream.Length - start;
            if (remaining < HeaderLength)
                throw new InvalidDataException(remaining + " bytes are too short for a command header");
            commandType = reader.ReadByte();
            commandChannelID = reader.ReadByte();
            commandFlags = reader.ReadByte();
            reservedByte = reader.ReadByte();
            Size = ReadInt32(reader);
            reliableSequenceNumber = ReadInt32(reader);
            int minimum = MinimumReceivedLength(commandType);
            if (Size < minimum || Size > remaining)
                throw new InvalidDataException("command type " + commandType + " has length " + Size + ", not " +
                                               minimum + " to the " + remaining + " bytes left");
            peer.BytesIn += Size;
            switch (commandType)
            {
                case CT_ACK:
                    ackReceivedReliableSequenceNumber = ReadInt32(reader);
                    ackReceivedSentTime = ReadInt32(reader);
                    break;
                case CT_VERIFYCONNECT:
                    short assignedPeerId = ByteOrder.Reverse(reader.ReadInt16());
                    if (peer.peerID == -1)
                        peer.peerID = assignedPeerId;
                    break;
                case CT_SENDRELIABLE:
                    Payload = reader.ReadBytes(Size - HeaderLength);
                    break;
                case CT_SENDUNRELIABLE:
                    unreliableSequenceNumber = ReadInt32(reader);
                    Payload = reader.ReadBytes(Size - UnreliableHeaderLength);
                    break;
                case CT_SENDFRAGMENT:
                    startSequenceNumber = ReadInt32(reader);
                    fragmentCount = ReadInt32(reader);
                    fragmentNumber = ReadInt32(reader);
                    totalLength = ReadInt32(reader);
                    fragmentOffset = ReadInt32(reader);
                    Payload = reader.ReadBytes(Size - FragmentHeaderLength);
                    fragmentsRemaining = fragmentCount;
                    break;
            }
            // The length says where the next command starts, whatever this type read of it.
            stream.Position = start + Size;
        }

        int PayloadLength
        {
            get { return Payload == null ? 0 : Payload.Length; }
        }

        internal bool IsReliable
        {
            get { return (commandFlags & FlagReliable) != 0; }
        }

        static int MinimumReceivedLength(byte commandType)
        {
            switch (commandType)
            {
                case CT_ACK:
                    return AcknowledgementLength;
                case CT_VERIFYCONNECT:
                    return ConnectLength;
                case CT_SENDUNRELIABLE:
                    return UnreliableHeaderLength;
                case CT_SENDFRAGMENT:
                    return FragmentHeaderLength;
                default:
                    return HeaderLength;
            }
        }

        static int ReadInt32(BinaryReader reader)
        {
            return ByteOrder.Reverse(reader.ReadInt32());
        }

        static byte[] ConnectPayload(int maximumTransferUnit, byte channelCount)
        {
            var payload = new byte[ConnectPayloadLength];
            SupportClass.NumberToByteArray(payload, 2, (short)maximumTransferUnit);
            SupportClass.NumberToByteArray(payload, 4, 32768);
            payload[11] = channelCount;
            SupportClass.NumberToByteArray(payload, 20, 5000);
            SupportClass.NumberToByteArray(payload, 24, 2);
            SupportClass.NumberToByteArray(payload, 28, 2);
            return payload;
        }

        // The acknowledgement of a received command, echoing the sent time of its datagram.
        internal static NCommand CreateAck(EnetPeer peer, NCommand command, int sentTime)
        {
            var payload = new byte[8];
            SupportClass.NumberToByteArray(payload, 0, command.reliableSequenceNumber);
            SupportClass.NumberToByteArray(payload, 4, sentTime);
            return new NCommand(peer, CT_ACK, payload, command.commandChannelID);
        }

        internal byte[] Serialize()
        {
            if (wireForm != null)
                return wireForm;
            int headerLength = commandType == CT_SENDUNRELIABLE ? UnreliableHeaderLength
                               : commandType == CT_SENDFRAGMENT ? FragmentHeaderLength
                                                                 : HeaderLength;
            var bytes = new byte[headerLength + PayloadLength];
            bytes[0] = commandType;
            bytes[1] = commandChannelID;
            bytes[2] = commandFlags;
            bytes[3] = reservedByte;
            SupportClass.NumberToByteArray(bytes, 4, bytes.Length);
            SupportClass.NumberToByteArray(bytes, 8, reliableSequenceNumber);
            if (commandType == CT_SENDUNRELIABLE)
                SupportClass.NumberToByteArray(bytes, 12, unreliableSequenceNumber);
            else if (commandType == CT_SENDFRAGMENT)
            {
                SupportClass.NumberToByteArray(bytes, 12, startSequenceNumber);
                SupportClass.NumberToByteArray(bytes, 16, fragmentCount);
                SupportClass.NumberToByteArray(bytes, 20, fragmentNumber);
                SupportClass.NumberToByteArray(bytes, 24, totalLength);
                SupportClass.NumberToByteArray(bytes, 28, fragmentOffset);
            }
            if (Payload != null)
                Buffer.BlockCopy(Payload, 0, bytes, headerLength, Payload.Length);
            wireForm = bytes;
            Payload = null;
            return wireForm;
        }

        public int CompareTo(NCommand other)
        {
            if (IsReliable)
                return reliableSequenceNumber - other.reliableSequenceNumber;
            return unreliableSequenceNumber - other.unreliableSequenceNumber;
        }

        public override string ToString()
        {
            return "NCommand(channel " + commandChannelID + ", type " + commandType + ", reliable " +
                   reliableSequenceNumber + ", unreliable " + unreliableSequenceNumber + ", sent " + commandSentTime +
                   ", sends " + commandSentCount + ", timeout " + timeoutTime + ")";
        }
    }
}
