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
        const byte EchoOperation = LoopbackSession.EchoOperation;
        const byte DataParameter = LoopbackSession.DataParameter;

        readonly LoopbackSession session = new LoopbackSession(ConnectionProtocol.Udp);
        readonly RecordingListener listener;
        readonly ParleyPeer peer;

        public EnetPeerLoopbackTests()
        {
            listener = session.Listener;
            peer = session.Peer;
        }

        public void Dispose()
        {
            session.Dispose();
        }

        [Test]
        public void ConnectsEchoesLargeAndEncryptedMessagesAndDisconnects()
        {
            session.RunTheWholeSession();
        }

        // Echoes 0 to count - 1, each in a send pass of its own, under the simulation as set; the
        // values answered.
        List<int> EchoesUnderSimulation(int count, bool reliable)
        {
            NetworkSimulationSet simulation = peer.NetworkSimulationSettings;
            simulation.IsSimulationEnabled = true;
            int before = listener.Responses.Count;
            for (int i = 0; i < count; ++i)
            {
                Assert.IsTrue(peer.OpCustom(EchoOperation, new Dictionary<byte, object> {{DataParameter, i}}, reliable));
                peer.Service();
            }
            session.ServeUntil(() => listener.Responses.Count >= before + count, count + " echoes");
            simulation.IsSimulationEnabled = false;
            return listener.Responses.Skip(before).Select(r => (int)r.Parameters[DataParameter]).ToList();
        }

        [Test]
        public void ReliableEchoesUnderLagJitterAndLossArriveOnceAndInOrder()
        {
            session.ConnectAndAuthenticate();
            NetworkSimulationSet simulation = peer.NetworkSimulationSettings;
            simulation.IncomingLag = simulation.OutgoingLag = 50;
            simulation.IncomingJitter = simulation.OutgoingJitter = 20;
            simulation.IncomingLossPercentage = simulation.OutgoingLossPercentage = 5;
            // Some of the datagrams, one per echo, are lost.
            Assert.AreSequenceEqual(Enumerable.Range(0, 200).ToList(), EchoesUnderSimulation(200, true));
            Assert.IsTrue(simulation.LostPackagesIn + simulation.LostPackagesOut > 0, "the simulator lost datagrams");
        }

        // Unreliable, so that nothing but the delayed datagrams themselves can bring the echoes:
        // each must leave as its send pass wrote it, whatever the passes after it write.
        [Test]
        public void DelayedDatagramsLeaveAsTheirPassesWroteThem()
        {
            session.ConnectAndAuthenticate();
            NetworkSimulationSet simulation = peer.NetworkSimulationSettings;
            simulation.IncomingLag = simulation.OutgoingLag = 30;
            simulation.IncomingLossPercentage = simulation.OutgoingLossPercentage = 0;
            Assert.AreSequenceEqual(Enumerable.Range(0, 20).ToList(), EchoesUnderSimulation(20, false));
        }

        [Test]
        public void SendsFromTheGameThreadAndAnAcknowledgementThreadAtOnce()
        {
            session.ConnectAndAuthenticate();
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
            session.ServeUntil(() => listener.Responses.Skip(before).Count(r => (int)r.Parameters[DataParameter] % 2 == 0) >= 150,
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
            session.ConnectAndAuthenticate();
            peer.peerBase.DisconnectTimeout = 1000;
            LoopbackServer.SilenceAll();
            Assert.IsTrue(peer.OpCustom(EchoOperation, new Dictionary<byte, object> {{DataParameter, 1}}, true));
            session.ServeUntil(() => session.HasStatus(StatusCode.Disconnected), "1025");
            List<string> statuses = listener.Statuses;
            Assert.AreSequenceEqual(new[] {"status 1040", "status 1025"}, statuses.Skip(statuses.Count - 2).ToList());
        }

        [Test]
        public void AServerDisconnectGivesItsReasonThenTheReset()
        {
            session.ConnectAndAuthenticate();
            LoopbackServer.DisconnectAll(1);
            session.ServeUntil(() => session.HasStatus(StatusCode.Disconnected), "1025");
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
