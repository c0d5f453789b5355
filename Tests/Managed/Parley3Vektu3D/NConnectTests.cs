using System;
using System.Linq;
using Brindle.Client.Parley;
using VektuTesting;

namespace ParleyTests
{
    // The UDP socket and its receive thread, against a scripted server socket on loopback.
    public class NConnectTests
    {
        [Test]
        public void PortsRunFromOneTo65535()
        {
            var peer = new EnetPeer(new RecordingListener());
            foreach (string address in new[] {"127.0.0.1:1", "127.0.0.1:40000", "127.0.0.1:65535"})
                Assert.IsNotNull(new NConnect(peer, address), address);
            foreach (string address in new[] {"127.0.0.1:", "127.0.0.1:+80", "127.0.0.1:1x", ":5055", "127.0.0.1 5055"})
                Assert.Throws<ArgumentException>(() => new NConnect(peer, address), address);
        }

        [Test]
        public void AHostThatDoesNotResolveDoesNotConnect()
        {
            var listener = new RecordingListener();
            var peer = new EnetPeer(listener);
            Assert.IsFalse(peer.Connect("no-such-host.invalid:5055", "app", 0));
            Assert.AreEqual(PeerConnectionState.Disconnected, peer.peerConnectionState);
            Assert.AreEqual(0, listener.Statuses.Count, "no status for an address that does not resolve");
        }

        [Test]
        public void StoppingBeforeAnyDatagramEndsWithoutAReceiveFailure()
        {
            using (var server = new ScriptedUdpServer())
            {
                server.StartConnecting();
                NConnect connection = server.Peer.rt;
                Assert.IsFalse(connection.StartConnection(), "a running connection is not started twice");
                server.Peer.StopConnection();
                ScriptedUdpServer.WaitFor(() => { server.Peer.DispatchIncomingCommands(); return server.Listener.Statuses.Count > 0; },
                                          "the reset");
                Assert.AreSequenceEqual(new[] {"status 1025"}, server.Listener.Statuses);
                Assert.IsFalse(connection.IsRunning);
            }
        }

        [Test]
        public void AnUnreachableServerLeavesTheDecisionToTheTimeout()
        {
            using (var server = new ScriptedUdpServer())
            {
                server.StartConnecting();
                server.Socket.Close();
                server.Now = 400;
                server.Peer.SendOutgoingCommands();
                server.Now = 1000;
                server.Peer.SendOutgoingCommands();
                server.Peer.DispatchIncomingCommands();
                Assert.IsTrue(server.Peer.rt.IsRunning, "a refused datagram does not end the thread");
                Assert.IsFalse(server.Listener.Statuses.Contains("status 1026"));
            }
        }
    }
}
