using System;
using System.Collections.Generic;
using System.IO;
using Brindle.Client.Parley;

namespace ParleyDatagramFuzzing
{
    // Datagrams as a server sends them: every command type, a verify connect, acknowledgements,
    // messages on both channels in and out of order, and fragment sets whole, shuffled and cut.
    static class DatagramSeeds
    {
        static readonly byte[] InitResponse = {0xF3, 0x01};
        static readonly byte[] Event = {0xF3, 0x04, 0x07, 0x00, 0x00};
        static readonly byte[] Response = {0xF3, 0x03, 0x01, 0x00, 0x00, 0x2A, 0x00, 0x00};

        public static List<byte[]> Make(EnetPeer peer)
        {
            var seeds = new List<byte[]>();
            seeds.Add(Datagram(Control(peer, NCommand.CT_VERIFYCONNECT, new byte[32], 1), Ack(peer, 1, 255, 0)));
            seeds.Add(Datagram(Ack(peer, 1, 0, 10), Reliable(peer, 0, 1, InitResponse)));
            seeds.Add(Datagram(Reliable(peer, 0, 1, Event), Reliable(peer, 0, 3, Response), Reliable(peer, 0, 2, Event)));
            seeds.Add(Datagram(Unreliable(peer, 1, 0, 1, Event), Unreliable(peer, 1, 0, 3, Event),
                               Reliable(peer, 1, 1, Response), Unreliable(peer, 1, 1, 2, Event)));
            seeds.Add(Datagram(Control(peer, NCommand.CT_PING, null, 2), Control(peer, NCommand.CT_EG_SERVERTIME, null, 3)));
            foreach (byte reason in new byte[] {1, 3, 4})
            {
                NCommand disconnect = Control(peer, NCommand.CT_DISCONNECT, null, 4);
                disconnect.reservedByte = reason;
                seeds.Add(Datagram(disconnect));
            }
            var message = new byte[3000];
            Buffer.BlockCopy(Event, 0, message, 0, Event.Length);
            List<NCommand> fragments = Fragments(peer, message, 1100);
            seeds.Add(Datagram(fragments[0], fragments[1], fragments[2]));
            seeds.Add(Datagram(fragments[1], fragments[2], fragments[0]));
            seeds.Add(Datagram(fragments[0], fragments[2]));
            return seeds;
        }

        static byte[] Datagram(params NCommand[] commands)
        {
            var stream = new MemoryStream();
            stream.Write(new byte[EnetPeer.DatagramHeaderLength], 0, EnetPeer.DatagramHeaderLength);
            foreach (NCommand command in commands)
            {
                byte[] bytes = command.Serialize();
                stream.Write(bytes, 0, bytes.Length);
            }
            byte[] datagram = stream.ToArray();
            datagram[1] = 1;
            datagram[3] = (byte)commands.Length;
            return datagram;
        }

        static NCommand Control(EnetPeer peer, byte type, byte[] payload, int number)
        {
            var command = new NCommand(peer, NCommand.CT_SENDRELIABLE, payload ?? new byte[0], EnetPeer.ControlChannel);
            command.commandType = type;
            command.reliableSequenceNumber = number;
            if (payload != null)
                command.Size = NCommand.HeaderLength + payload.Length;
            return command;
        }

        static NCommand Ack(EnetPeer peer, int number, byte channel, int sentTime)
        {
            NCommand acknowledged = Reliable(peer, channel, number, new byte[0]);
            return NCommand.CreateAck(peer, acknowledged, sentTime);
        }

        static NCommand Reliable(EnetPeer peer, byte channel, int number, byte[] message)
        {
            var command = new NCommand(peer, NCommand.CT_SENDRELIABLE, message, channel);
            command.reliableSequenceNumber = number;
            return command;
        }

        static NCommand Unreliable(EnetPeer peer, byte channel, int reliable, int unreliable, byte[] message)
        {
            var command = new NCommand(peer, NCommand.CT_SENDUNRELIABLE, message, channel);
            command.reliableSequenceNumber = reliable;
            command.unreliableSequenceNumber = unreliable;
            return command;
        }

        static List<NCommand> Fragments(EnetPeer peer, byte[] message, int pieceSize)
        {
            var fragments = new List<NCommand>();
            int count = (message.Length + pieceSize - 1) / pieceSize;
            for (int number = 0; number < count; ++number)
            {
                int offset = number * pieceSize;
                var piece = new byte[Math.Min(pieceSize, message.Length - offset)];
                Buffer.BlockCopy(message, offset, piece, 0, piece.Length);
                var fragment = new NCommand(peer, NCommand.CT_SENDFRAGMENT, piece, 0);
                fragment.reliableSequenceNumber = 1 + number;
                fragment.startSequenceNumber = 1;
                fragment.fragmentNumber = number;
                fragment.fragmentCount = count;
                fragment.totalLength = message.Length;
                fragment.fragmentOffset = offset;
                fragments.Add(fragment);
            }
            return fragments;
        }
    }
}
