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
    // The UDP transport end to end against the realtime server in this process.
    public class EnetPeerLoopbackTests : IDisposable
    {
        const byte EchoOperation = 1;
        const byte AuthenticateOperation = 230;
        const byte ApplicationIdParameter = 224;
        const byte DataParameter = 245;

        readonly RecordingListener listener = new RecordingListener();
        readonly ParleyPeer peer;
        readonly string address = LoopbackServer.Start();

        public EnetPeerLoopbackTests()
        {
            Assert.IsNotNull(address, "the server runs");
            peer = new ParleyPeer(listener, ConnectionProtocol.Udp);
        }

        public void Dispose()
        {
            peer.StopThread();
            LoopbackServer.Stop();
        }

        // Services the peer as a game loop does until the condition holds, at most 20 seconds.
        void ServeUntil(Func<bool> condition, string what)
        {
            var clock = Stopwatch.StartNew();
            while (!condition())
            {
                if (clock.ElapsedMilliseconds > 20000)
                    Assert.Fail("Timed out waiting for " + what + "; calls: " + string.Join(" | ", listener.Calls.ToArray()));
                peer.Service();
                Thread.Sleep(1);
            }
        }

        bool HasStatus(StatusCode status)
        {
            lock (listener.Calls)
                return listener.Statuses.Contains("status " + (int)status);
        }

        void ConnectAndAuthenticate()
        {
            Assert.IsTrue(peer.Connect(address, "app"));
            Assert.AreEqual(PeerConnectionState.Connecting, peer.PeerState);
            ServeUntil(() => HasStatus(StatusCode.Connected), "1024");
            Assert.AreEqual(PeerConnectionState.Connected, peer.PeerState);
            Assert.IsTrue(peer.OpCustom(AuthenticateOperation,
                                        new Dictionary<byte, object> {{ApplicationIdParameter, "app"}}, true));
            ServeUntil(() => listener.Responses.Any(r => r.OperationCode == AuthenticateOperation), "the authentication");
            Assert.AreEqual((short)0, listener.Responses.Last().ReturnCode);
        }

        byte[] Echo(byte[] data, bool encrypt)
        {
            int before = listener.Responses.Count;
            Assert.IsTrue(peer.OpCustom(EchoOperation, new Dictionary<byte, object> {{DataParameter, data}}, true, 0,
                                        encrypt));
            ServeUntil(() => listener.Responses.Count > before, "the echo");
            OperationResponse response = listener.Responses[before];
            Assert.AreEqual(EchoOperation, response.OperationCode);
            return (byte[])response.Parameters[DataParameter];
        }

        [Test]
        public void ConnectsEchoesLargeAndEncryptedMessagesAndDisconnects()
        {
            ConnectAndAuthenticate();
            byte[] large = Enumerable.Range(0, 5000).Select(i => (byte)(i * 7)).ToArray();
            Assert.AreSequenceEqual(large, Echo(large, false), "fragments both ways");
            Assert.IsTrue(peer.EstablishEncryption());
            ServeUntil(() => HasStatus(StatusCode.EncryptionReady), "1048");
            byte[] secret = {1, 2, 3, 4, 5};
            Assert.AreSequenceEqual(secret, Echo(secret, true));
            peer.Disconnect();
            ServeUntil(() => HasStatus(StatusCode.Disconnected), "1025");
            Assert.AreEqual(PeerConnectionState.Disconnected, peer.PeerState);
        }

        [Test]
        public void ReliableEchoesUnderLagJitterAndLossArriveOnceAndInOrder()
        {
            ConnectAndAuthenticate();
            NetworkSimulationSet simulation = peer.NetworkSimulationSettings;
            simulation.IncomingLag = simulation.OutgoingLag = 50;
            simulation.IncomingJitter = simulation.OutgoingJitter = 20;
            simulation.IncomingLossPercentage = simulation.OutgoingLossPercentage = 5;
            simulation.IsSimulationEnabled = true;
            int before = listener.Responses.Count;
            // One echo per frame, so that each leaves in a datagram of its own and some are lost.
            for (int i = 0; i < 200; ++i)
            {
                Assert.IsTrue(peer.OpCustom(EchoOperation, new Dictionary<byte, object> {{DataParameter, i}}, true));
                peer.Service();
            }
            ServeUntil(() => listener.Responses.Count >= before + 200, "200 echoes");
            simulation.IsSimulationEnabled = false;
            List<int> answered = listener.Responses.Skip(before).Select(r => (int)r.Parameters[DataParameter]).ToList();
            Assert.AreSequenceEqual(Enumerable.Range(0, 200).ToList(), answered);
            Assert.IsTrue(simulation.LostPackagesIn + simulation.LostPackagesOut > 0, "the simulator lost datagrams");
        }

        [Test]
        public void SendsFromTheGameThreadAndAnAcknowledgementThreadAtOnce()
        {
            ConnectAndAuthenticate();
            var stop = new ManualResetEvent(false);
            var acknowledger = new Thread(() => {
                while (!stop.WaitOne(0))
                {
                    peer.SendOutgoingCommands();
                    Thread.Sleep(0);
                }
            });
            acknowledger.Start();
            int before = listener.Responses.Count;
            for (int i = 0; i < 300; ++i)
            {
                peer.OpCustom(EchoOperation, new Dictionary<byte, object> {{DataParameter, i}}, i % 2 == 0);
                peer.DispatchIncomingCommands();
            }
            ServeUntil(() => listener.Responses.Skip(before).Count(r => (int)r.Parameters[DataParameter] % 2 == 0) >= 150,
                       "the reliable echoes");
            stop.Set();
            acknowledger.Join();
            List<int> reliable = listener.Responses.Skip(before).Select(r => (int)r.Parameters[DataParameter])
                                     .Where(i => i % 2 == 0).ToList();
            Assert.AreSequenceEqual(Enumerable.Range(0, 150).Select(i => i * 2).ToList(), reliable);
        }

        [Test]
        public void ASilentServerEndsInATimeout()
        {
            ConnectAndAuthenticate();
            peer.peerBase.DisconnectTimeout = 1000;
            LoopbackServer.SilenceAll();
            Assert.IsTrue(peer.OpCustom(EchoOperation, new Dictionary<byte, object> {{DataParameter, 1}}, true));
            ServeUntil(() => HasStatus(StatusCode.Disconnected), "1025");
            List<string> statuses = listener.Statuses;
            Assert.AreSequenceEqual(new[] {"status 1040", "status 1025"}, statuses.Skip(statuses.Count - 2).ToList());
        }

        [Test]
        public void AServerDisconnectGivesItsReasonThenTheReset()
        {
            ConnectAndAuthenticate();
            LoopbackServer.DisconnectAll(1);
            ServeUntil(() => HasStatus(StatusCode.Disconnected), "1025");
            List<string> statuses = listener.Statuses;
            Assert.AreSequenceEqual(new[] {"status 1043", "status 1025"}, statuses.Skip(statuses.Count - 2).ToList());
        }

        [Test]
        public void AddressesNeedAPortAndAnIPv4Host()
        {
            foreach (string bad in new[] {"127.0.0.1", "127.0.0.1:0", "127.0.0.1:65536", "127.0.0.1:-5", "[::1]:5055"})
                Assert.Throws<ArgumentException>(() => new ParleyPeer(listener, ConnectionProtocol.Udp).Connect(bad, "app"), bad);
            Assert.IsFalse(new ParleyPeer(listener, ConnectionProtocol.Udp).Connect("ip6-localhost:5055", "app"));
        }
    }
}
