using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Net;
using System.Net.Sockets;
using System.Threading;
using Brindle.Client.Parley;
using VektuTesting;

namespace ParleyTests
{
    // The server's end of a UDP peer under test: a socket on 127.0.0.1 that reads the peer's
    // datagrams and answers with commands the test writes, and a manual clock for the peer.
    internal sealed class ScriptedUdpServer : IDisposable
    {
        public readonly UdpClient Socket = new UdpClient(new IPEndPoint(IPAddress.Loopback, 0));
        public readonly RecordingListener Listener = new RecordingListener();
        public readonly EnetPeer Peer;
        public int Now;
        IPEndPoint client;
        // Decodes what the peer sends without touching the peer's own counters.
        readonly EnetPeer decoder = new EnetPeer(new RecordingListener());

        public ScriptedUdpServer()
        {
            Socket.Client.ReceiveTimeout = 5000;
            Peer = new EnetPeer(Listener);
            Peer.LocalMsTimestampDelegate = () => Now;
        }

        public string Address
        {
            get { return "127.0.0.1:" + ((IPEndPoint)Socket.Client.LocalEndPoint).Port; }
        }

        public static void WaitFor(Func<bool> condition, string what)
        {
            var clock = Stopwatch.StartNew();
            while (!condition())
            {
                if (clock.ElapsedMilliseconds > 5000)
                    Assert.Fail("Timed out waiting for " + what + ".");
                Thread.Sleep(1);
            }
        }

        // Connect, and the first send pass once the receive thread runs.
        public List<NCommand> StartConnecting()
        {
            Assert.IsTrue(Peer.Connect(Address, "app", 0));
            WaitFor(() => Peer.rt != null && Peer.rt.IsRunning, "the receive thread");
            Peer.SendOutgoingCommands();
            return Receive();
        }

        // Through the verify connect and the init response to state 3 with 1024.
        public void Connect()
        {
            StartConnecting();
            Send(Ack(EnetPeer.ControlChannel, 1, 0), Verify(5));
            WaitFor(() => { Peer.DispatchIncomingCommands(); return Peer.peerConnectionState == PeerConnectionState.Connected; },
                    "the verify connect");
            Peer.SendOutgoingCommands();
            Receive();
            Send(Ack(0, 1, 0), Reliable(0, 1, Wire.Bytes("F3 01")));
            WaitFor(() => { Peer.DispatchIncomingCommands(); return Listener.Statuses.Contains("status 1024"); },
                    "the init response");
            Peer.SendOutgoingCommands();
            Receive();
        }

        public List<NCommand> Receive()
        {
            byte[] datagram = Socket.Receive(ref client);
            return Commands(datagram);
        }

        public List<NCommand> Commands(byte[] datagram)
        {
            var reader = new BinaryReader(new MemoryStream(datagram, false));
            reader.BaseStream.Position = 3;
            int count = reader.ReadByte();
            reader.BaseStream.Position = EnetPeer.DatagramHeaderLength;
            var commands = new List<NCommand>();
            for (int i = 0; i < count; ++i)
                commands.Add(new NCommand(decoder, reader));
            return commands;
        }

        public void Send(params NCommand[] commands)
        {
            byte[] datagram = Datagram(Peer.challenge, 0, commands);
            Socket.Send(datagram, datagram.Length, client);
        }

        public static byte[] Datagram(int challenge, int sentTime, params NCommand[] commands)
        {
            var stream = new MemoryStream();
            stream.Write(new byte[EnetPeer.DatagramHeaderLength], 0, EnetPeer.DatagramHeaderLength);
            foreach (NCommand command in commands)
            {
                byte[] bytes = command.Serialize();
                stream.Write(bytes, 0, bytes.Length);
            }
            byte[] datagram = stream.ToArray();
            datagram[3] = (byte)commands.Length;
            SupportClass.NumberToByteArray(datagram, 4, sentTime);
            SupportClass.NumberToByteArray(datagram, 8, challenge);
            return datagram;
        }

        public NCommand Verify(short peerId)
        {
            var payload = new byte[32];
            SupportClass.NumberToByteArray(payload, 0, peerId);
            var command = new NCommand(decoder, NCommand.CT_SENDRELIABLE, payload, EnetPeer.ControlChannel);
            command.commandType = NCommand.CT_VERIFYCONNECT;
            command.reliableSequenceNumber = 1;
            return command;
        }

        public NCommand Ack(byte channel, int sequence, int sentTime)
        {
            return NCommand.CreateAck(decoder, Reliable(channel, sequence, new byte[0]), sentTime);
        }

        public NCommand Reliable(byte channel, int number, byte[] message)
        {
            var command = new NCommand(decoder, NCommand.CT_SENDRELIABLE, message, channel);
            command.reliableSequenceNumber = number;
            return command;
        }

        public NCommand Unreliable(byte channel, int reliable, int unreliable, byte[] message)
        {
            var command = new NCommand(decoder, NCommand.CT_SENDUNRELIABLE, message, channel);
            command.reliableSequenceNumber = reliable;
            command.unreliableSequenceNumber = unreliable;
            return command;
        }

        public NCommand Fragment(byte channel, int start, int number, int count, byte[] message, int pieceSize)
        {
            int offset = number * pieceSize;
            var piece = new byte[Math.Min(pieceSize, message.Length - offset)];
            Buffer.BlockCopy(message, offset, piece, 0, piece.Length);
            var command = new NCommand(decoder, NCommand.CT_SENDFRAGMENT, piece, channel);
            command.reliableSequenceNumber = start + number;
            command.startSequenceNumber = start;
            command.fragmentNumber = number;
            command.fragmentCount = count;
            command.totalLength = message.Length;
            command.fragmentOffset = offset;
            return command;
        }

        public NCommand Control(byte type, byte reserved)
        {
            var command = new NCommand(decoder, type, null, EnetPeer.ControlChannel);
            command.reservedByte = reserved;
            command.commandFlags = NCommand.FlagReliable;
            return command;
        }

        // An event message of this code, as the peer's listener records it.
        public static byte[] EventMessage(byte code)
        {
            return Wire.Concat(Wire.Bytes("F3 04"), new[] {code}, Wire.Bytes("00 00"));
        }

        public void Dispose()
        {
            Peer.StopConnection();
            Socket.Close();
        }
    }
}
