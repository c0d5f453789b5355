using System;
using System.Diagnostics;
using System.Net;
using System.Net.Sockets;
using System.Threading;
using Brindle.Client.Parley;
using VektuTesting;

namespace ParleyTests
{
    // The server's end of a TCP peer under test: a listener on 127.0.0.1 whose one accepted
    // socket reads the peer's bytes and sends what the test writes, and a manual clock for the
    // peer.
    internal sealed class ScriptedTcpServer : IDisposable
    {
        public readonly RecordingListener Listener = new RecordingListener();
        public readonly TPeer Peer;
        public int Now;
        readonly TcpListener socketListener = new TcpListener(IPAddress.Loopback, 0);
        Socket client;

        public ScriptedTcpServer()
        {
            socketListener.Start();
            Peer = new TPeer(Listener);
            Peer.LocalMsTimestampDelegate = () => Now;
        }

        public string Address
        {
            get { return "127.0.0.1:" + ((IPEndPoint)socketListener.LocalEndpoint).Port; }
        }

        // Connects the peer and accepts its socket.
        public void StartConnecting(byte node = 0, string applicationId = "app")
        {
            Assert.IsTrue(Peer.Connect(Address, applicationId, node));
            client = socketListener.AcceptSocket();
            client.ReceiveTimeout = 5000;
            client.NoDelay = true;
        }

        // Through the init frame and its answer to state 3 with 1024; the init callback's ping
        // is read too.
        public void Connect()
        {
            StartConnecting();
            Read(52);
            Send(Frame(Wire.Bytes("F3 01")));
            DispatchUntil(() => Listener.Statuses.Contains("status 1024"), "the init response");
            Read(5);
        }

        public byte[] Read(int count)
        {
            var bytes = new byte[count];
            for (int filled = 0; filled < count;)
            {
                int received = client.Receive(bytes, filled, count - filled, SocketFlags.None);
                if (received == 0)
                    Assert.Fail("The peer closed the connection after " + filled + " of " + count + " bytes.");
                filled += received;
            }
            return bytes;
        }

        // One data frame as the peer sent it.
        public byte[] ReadFrame()
        {
            byte[] header = Read(5);
            Assert.AreEqual(TFrameReader.DataFrameKind, header[0], "a data frame");
            int length = ByteOrder.ReadBigEndianInt32(header, 1);
            return Wire.Concat(header, Read(length - 5));
        }

        // True when the peer sent something within the time.
        public bool HasBytesWithin(int milliseconds)
        {
            return client.Poll(milliseconds * 1000, SelectMode.SelectRead);
        }

        // True when the peer closed its end: an orderly end, or a reset when it left bytes unread.
        public bool PeerClosed()
        {
            var probe = new byte[1];
            if (!client.Poll(5000 * 1000, SelectMode.SelectRead))
                return false;
            try
            {
                return client.Receive(probe) == 0;
            }
            catch (SocketException exception)
            {
                return exception.SocketErrorCode == SocketError.ConnectionReset;
            }
        }

        public void Send(params byte[][] parts)
        {
            byte[] bytes = Wire.Concat(parts);
            client.Send(bytes);
        }

        // Closes with a reset instead of the orderly end.
        public void Reset()
        {
            client.LingerState = new LingerOption(true, 0);
            client.Close();
        }

        public void Close()
        {
            client.Shutdown(SocketShutdown.Both);
            client.Close();
        }

        // A data frame as the server sends it.
        public static byte[] Frame(byte[] message, byte channel = 0)
        {
            var frame = new byte[TFrameReader.FrameHeaderLength + message.Length];
            frame[0] = TFrameReader.DataFrameKind;
            SupportClass.NumberToByteArray(frame, 1, frame.Length);
            frame[5] = channel;
            Buffer.BlockCopy(message, 0, frame, TFrameReader.FrameHeaderLength, message.Length);
            return frame;
        }

        // Dispatches as a game loop does until the condition holds, at most 5 seconds.
        public void DispatchUntil(Func<bool> condition, string what)
        {
            var clock = Stopwatch.StartNew();
            while (!condition())
            {
                if (clock.ElapsedMilliseconds > 5000)
                    Assert.Fail("Timed out waiting for " + what + "; calls: " + string.Join(" | ", Listener.Calls.ToArray()));
                if (!Peer.DispatchIncomingCommands())
                    Thread.Sleep(1);
            }
        }

        public void Dispose()
        {
            Peer.StopConnection();
            if (client != null)
                client.Close();
            socketListener.Stop();
        }
    }
}
