using System.Linq;
using Brindle.Client.Parley;
using VektuTesting;

namespace ParleyTests
{
    // Datagrams handed straight to a connected peer, as its receive thread hands them over:
    // sequencing, fragments and the checks of what the network sends.
    public class EnetPeerReceivingTests
    {
        readonly ScriptedUdpServer server = new ScriptedUdpServer();
        EnetPeer Peer
        {
            get { return server.Peer; }
        }

        public EnetPeerReceivingTests()
        {
            Peer.InitPeerBase();
            Peer.peerConnectionState = PeerConnectionState.Connected;
            Peer.ApplicationIsInitialized = true;
            Peer.DebugOut = DebugLevel.Error;
        }

        void Receive(params NCommand[] commands)
        {
            Peer.receiveIncomingCommands(ScriptedUdpServer.Datagram(Peer.challenge, 0, commands));
        }

        string DispatchAll()
        {
            while (Peer.DispatchIncomingCommands())
            {
            }
            return string.Join(" ", server.Listener.Calls.Where(c => c.StartsWith("event")).ToArray());
        }

        [Test]
        public void ReliableCommandsAreDeliveredInOrderOnePerDispatch()
        {
            Receive(server.Reliable(0, 1, ScriptedUdpServer.EventMessage(1)), server.Reliable(0, 3, ScriptedUdpServer.EventMessage(3)));
            Receive(server.Reliable(0, 2, ScriptedUdpServer.EventMessage(2)));
            Assert.IsTrue(Peer.DispatchIncomingCommands());
            Assert.AreEqual(1, server.Listener.Events.Count, "one message per call");
            Assert.AreEqual("event 1 event 2 event 3", DispatchAll());
            Receive(server.Reliable(0, 2, ScriptedUdpServer.EventMessage(2)));
            Assert.AreEqual("event 1 event 2 event 3", DispatchAll(), "a late copy is dropped");
        }

        [Test]
        public void UnreliableCommandWaitsForTheReliableOneItFollows()
        {
            Receive(server.Unreliable(0, 2, 1, ScriptedUdpServer.EventMessage(9)));
            Receive(server.Reliable(0, 1, ScriptedUdpServer.EventMessage(1)));
            Assert.AreEqual("event 1", DispatchAll());
            Receive(server.Reliable(0, 2, ScriptedUdpServer.EventMessage(2)));
            Assert.AreEqual("event 1 event 2 event 9", DispatchAll());
            Receive(server.Unreliable(0, 2, 1, ScriptedUdpServer.EventMessage(8)));
            Assert.AreEqual("event 1 event 2 event 9", DispatchAll(), "an old unreliable number is dropped");
        }

        [Test]
        public void FragmentsAreDeliveredWholeOnceComplete()
        {
            byte[] event7 = ScriptedUdpServer.EventMessage(7);
            byte[] big = Wire.Concat(event7, new byte[2500]);
            int count = 3, size = (big.Length + 2) / 3;
            Receive(server.Fragment(0, 1, 1, count, big, size), server.Fragment(0, 1, 2, count, big, size));
            Receive(server.Reliable(1, 1, event7));
            Assert.AreEqual("event 7", DispatchAll(), "later channels are served while the first fragment is missing");
            Receive(server.Fragment(0, 1, 0, count, big, size));
            Assert.AreEqual("event 7 event 7", DispatchAll());
            Assert.AreEqual(big.Length, Peer.ByteCountCurrentDispatch);
            Assert.AreEqual(0, Peer.QueuedIncomingCommands);
        }

        [Test]
        public void AMissingFragmentHoldsItsChannelWithoutFailing()
        {
            byte[] big = Wire.Concat(ScriptedUdpServer.EventMessage(7), new byte[3000]);
            int size = 1200;
            Receive(server.Fragment(0, 1, 0, 3, big, size), server.Fragment(0, 1, 1, 3, big, size));
            Receive(server.Reliable(1, 1, ScriptedUdpServer.EventMessage(7)));
            Assert.IsFalse(Peer.DispatchIncomingCommands(), "the channel waits and serves no later one");
            Assert.AreEqual(3, Peer.QueuedIncomingCommands);
        }

        [Test]
        public void HostileFragmentsAreDropped()
        {
            byte[] big = new byte[3000];
            var cases = new[] {
                new {Field = "number = count", Change = (System.Action<NCommand>)(f => f.fragmentNumber = f.fragmentCount)},
                new {Field = "count 0", Change = (System.Action<NCommand>)(f => f.fragmentCount = 0)},
                new {Field = "offset past total", Change = (System.Action<NCommand>)(f => f.fragmentOffset = 3000)},
                new {Field = "total above 1 MiB", Change = (System.Action<NCommand>)(f => f.totalLength = 2 << 20)},
                new {Field = "negative offset", Change = (System.Action<NCommand>)(f => f.fragmentOffset = -5)},
            };
            foreach (var c in cases)
            {
                NCommand fragment = server.Fragment(0, 1, 1, 3, big, 1200);
                c.Change(fragment);
                Receive(fragment);
                Peer.DispatchIncomingCommands();
                Assert.AreEqual(0, Peer.QueuedIncomingCommands, c.Field);
            }
            NCommand disagreeing = server.Fragment(0, 1, 1, 3, big, 1200);
            disagreeing.totalLength = 2999;
            Receive(server.Fragment(0, 1, 0, 3, big, 1200), disagreeing, server.Fragment(0, 1, 2, 3, big, 1200));
            Receive(server.Reliable(0, 4, ScriptedUdpServer.EventMessage(4)));
            Assert.AreEqual("event 4", DispatchAll(), "a set that disagrees is dropped and the channel goes on");
        }

        [Test]
        public void MalformedDatagramsAreDroppedFromTheBadCommandOn()
        {
            byte[] good = ScriptedUdpServer.Datagram(Peer.challenge, 0, server.Reliable(0, 1, ScriptedUdpServer.EventMessage(1)));
            byte[] bad = Wire.Concat(good, Wire.Bytes("06 00 01 04 00 00 01 00 00 00 00 02"));
            bad[3] = 2;
            byte[] overCounted = (byte[])good.Clone();
            overCounted[3] = 200;
            foreach (byte[] datagram in new[] {Wire.Bytes("00 01 02"), bad, overCounted})
                Peer.receiveIncomingCommands(datagram);
            Assert.AreEqual("event 1", DispatchAll());
            Assert.AreEqual(3, server.Listener.Debug.Count(d => d.Contains("Dropped malformed datagram: ")),
                            "once per datagram");
        }

        [Test]
        public void WrongChallengeAndFarAheadCommandsChangeNothing()
        {
            Peer.receiveIncomingCommands(ScriptedUdpServer.Datagram(Peer.challenge + 1, 0,
                                                                    server.Reliable(0, 1, ScriptedUdpServer.EventMessage(1))));
            Receive(server.Reliable(0, 1 + EnetPeer.ReliableWindow, ScriptedUdpServer.EventMessage(2)));
            Peer.DispatchIncomingCommands();
            Assert.AreEqual(0, Peer.QueuedIncomingCommands);
            Assert.AreEqual(0, server.Listener.Events.Count);
        }

        [Test]
        public void LimitOfUnreliableCommandsKeepsTheNewest()
        {
            Peer.LimitOfUnreliableCommands = 2;
            Receive(server.Unreliable(0, 0, 3, ScriptedUdpServer.EventMessage(3)),
                    server.Unreliable(0, 0, 1, ScriptedUdpServer.EventMessage(1)),
                    server.Unreliable(0, 0, 2, ScriptedUdpServer.EventMessage(2)));
            Assert.AreEqual("event 1 event 2", DispatchAll());
        }
    }
}
