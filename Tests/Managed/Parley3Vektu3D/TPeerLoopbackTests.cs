using System;
using System.Collections.Generic;
using System.Linq;
using System.Threading;
using Brindle.Client.Parley;
using VektuTesting;
using VektuTests.Parley;

namespace ParleyTests
{
    // The TCP transport end to end against the realtime server in this process.
    public class TPeerLoopbackTests : IDisposable
    {
        readonly LoopbackSession session = new LoopbackSession(ConnectionProtocol.Tcp);

        public void Dispose()
        {
            session.Dispose();
        }

        [Test]
        public void ConnectsEchoesLargeAndEncryptedMessagesAndDisconnects()
        {
            session.RunTheWholeSession();
        }

        [Test]
        public void EchoesUnderLagAndJitterKeepTheirOrder()
        {
            session.ConnectAndAuthenticate();
            NetworkSimulationSet simulation = session.Peer.NetworkSimulationSettings;
            simulation.IncomingLag = simulation.OutgoingLag = 30;
            simulation.IncomingJitter = simulation.OutgoingJitter = 25;
            simulation.IncomingLossPercentage = simulation.OutgoingLossPercentage = 10;
            simulation.IsSimulationEnabled = true;
            int before = session.Listener.Responses.Count;
            for (int i = 0; i < 100; ++i)
            {
                Assert.IsTrue(session.Peer.OpCustom(LoopbackSession.EchoOperation,
                                                    new Dictionary<byte, object> {{LoopbackSession.DataParameter, i}}, true));
                session.Peer.Service();
            }
            session.ServeUntil(() => session.Listener.Responses.Count >= before + 100, "100 echoes");
            simulation.IsSimulationEnabled = false;
            List<int> answered = session.Listener.Responses.Skip(before)
                                     .Select(r => (int)r.Parameters[LoopbackSession.DataParameter]).ToList();
            Assert.AreSequenceEqual(Enumerable.Range(0, 100).ToList(), answered);
            Assert.AreEqual(0, simulation.LostPackagesIn + simulation.LostPackagesOut, "a stream loses nothing");
        }

        [Test]
        public void SendsFromTheGameThreadAndAnotherThreadAtOnceKeepEveryFrameWhole()
        {
            session.ConnectAndAuthenticate();
            var stop = new ManualResetEvent(false);
            var sender = new Thread(() => {
                while (!stop.WaitOne(0))
                    session.Peer.SendOutgoingCommands();
            });
            sender.Start();
            int before = session.Listener.Responses.Count;
            for (int i = 0; i < 300; ++i)
            {
                session.Peer.OpCustom(LoopbackSession.EchoOperation,
                                      new Dictionary<byte, object> {{LoopbackSession.DataParameter, i}}, true);
                if (i % 3 == 0)
                    session.Peer.SendOutgoingCommands();
                session.Peer.DispatchIncomingCommands();
            }
            session.ServeUntil(() => session.Listener.Responses.Count >= before + 300, "300 echoes");
            stop.Set();
            sender.Join();
            List<int> answered = session.Listener.Responses.Skip(before)
                                     .Select(r => (int)r.Parameters[LoopbackSession.DataParameter]).ToList();
            Assert.AreSequenceEqual(Enumerable.Range(0, 300).ToList(), answered);
            Assert.IsFalse(session.HasStatus(StatusCode.Disconnected), "the server read every frame");
        }

        [Test]
        public void AServerDisconnectGives1041ThenTheReset()
        {
            session.ConnectAndAuthenticate();
            LoopbackServer.DisconnectAll(1);
            session.ServeUntil(() => session.HasStatus(StatusCode.Disconnected), "1025");
            Assert.AreSequenceEqual(new[] {"status 1041", "status 1025"}, session.LastStatuses(2));
        }

        [Test]
        public void TheServersProxyAcceptsAndTheSessionGoesOn()
        {
            Assert.IsTrue(session.Peer.Connect(session.Address, "app", 5));
            session.ServeUntil(() => session.HasStatus(StatusCode.Connected), "1024");
            Assert.AreSequenceEqual(new[] {"status 1044", "status 1024"}, session.Listener.Statuses);
            byte[] data = {9, 8, 7};
            Assert.AreSequenceEqual(data, session.Echo(data, false));
            Assert.IsTrue(session.Peer.RoundTripTime < 300, "the init callback's ping measured the round trip");
            Assert.AreNotEqual(0, session.Peer.ServerTimeInMilliSeconds);
        }
    }
}
