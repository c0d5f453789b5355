using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Linq;
using System.Threading;
using Brindle.Client.Parley;
using VektuTesting;
using VektuTests.Parley;

namespace ParleyTests
{
    // A peer of one protocol against the realtime server in this process, serviced as a game
    // loop services it (over HTTP pumping the engine's downloads too), and the operations the
    // end-to-end tests share.
    internal sealed class LoopbackSession : IDisposable
    {
        public const byte EchoOperation = 1;
        public const byte AuthenticateOperation = 230;
        public const byte ApplicationIdParameter = 224;
        public const byte DataParameter = 245;

        public readonly RecordingListener Listener = new RecordingListener();
        public readonly ParleyPeer Peer;
        public readonly string Address;
        readonly bool pumpsDownloads;

        public LoopbackSession(ConnectionProtocol protocol)
        {
            string gameAddress = LoopbackServer.Start();
            Assert.IsNotNull(gameAddress, "the server runs");
            pumpsDownloads = protocol == ConnectionProtocol.Http;
            Address = pumpsDownloads ? LoopbackServer.HttpAddress() : gameAddress;
            Peer = new ParleyPeer(Listener, protocol);
        }

        public void Dispose()
        {
            if (!pumpsDownloads)
                Peer.StopThread();
            else if (Peer.PeerState != PeerConnectionState.Disconnected)
                Peer.Disconnect();
            LoopbackServer.Stop();
        }

        // Services the peer until the condition holds, at most 20 seconds.
        public void ServeUntil(Func<bool> condition, string what)
        {
            var clock = Stopwatch.StartNew();
            while (!condition())
            {
                if (clock.ElapsedMilliseconds > 20000)
                    Assert.Fail("Timed out waiting for " + what + "; calls: " + string.Join(" | ", Listener.Calls.ToArray()));
                Peer.Service();
                if (pumpsDownloads)
                    LoopbackServer.PumpDownloads();
                else
                    Thread.Sleep(1);
            }
        }

        public bool HasStatus(StatusCode status)
        {
            lock (Listener.Calls)
                return Listener.Statuses.Contains("status " + (int)status);
        }

        // The last statuses given, as many as asked for.
        public List<string> LastStatuses(int count)
        {
            List<string> statuses = Listener.Statuses;
            return statuses.Skip(Math.Max(0, statuses.Count - count)).ToList();
        }

        public void ConnectAndAuthenticate()
        {
            Assert.IsTrue(Peer.Connect(Address, "app"));
            Assert.AreEqual(PeerConnectionState.Connecting, Peer.PeerState);
            ServeUntil(() => HasStatus(StatusCode.Connected), "1024");
            Assert.AreEqual(PeerConnectionState.Connected, Peer.PeerState);
            Assert.IsTrue(Peer.OpCustom(AuthenticateOperation,
                                        new Dictionary<byte, object> {{ApplicationIdParameter, "app"}}, true));
            ServeUntil(() => Listener.Responses.Any(r => r.OperationCode == AuthenticateOperation), "the authentication");
            Assert.AreEqual((short)0, Listener.Responses.Last().ReturnCode);
        }

        public byte[] Echo(byte[] data, bool encrypt)
        {
            int before = Listener.Responses.Count;
            Assert.IsTrue(Peer.OpCustom(EchoOperation, new Dictionary<byte, object> {{DataParameter, data}}, true, 0,
                                        encrypt));
            ServeUntil(() => Listener.Responses.Count > before, "the echo");
            OperationResponse response = Listener.Responses[before];
            Assert.AreEqual(EchoOperation, response.OperationCode);
            return (byte[])response.Parameters[DataParameter];
        }

        // Connect and authenticate, a large echo, the key exchange and an encrypted echo, then
        // the disconnect with 1025.
        public void RunTheWholeSession()
        {
            ConnectAndAuthenticate();
            byte[] large = Enumerable.Range(0, 5000).Select(i => (byte)(i * 7)).ToArray();
            Assert.AreSequenceEqual(large, Echo(large, false), "5,000 bytes both ways");
            Assert.IsTrue(Peer.EstablishEncryption());
            ServeUntil(() => HasStatus(StatusCode.EncryptionReady), "1048");
            byte[] secret = {1, 2, 3, 4, 5};
            Assert.AreSequenceEqual(secret, Echo(secret, true));
            Peer.Disconnect();
            ServeUntil(() => HasStatus(StatusCode.Disconnected), "1025");
            Assert.AreEqual(PeerConnectionState.Disconnected, Peer.PeerState);
        }
    }
}
