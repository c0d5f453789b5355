using System.Linq;
using System.Net;
using System.Net.Sockets;
using Brindle.Client.Parley;
using VektuTesting;

namespace ParleyTests
{
    // The TCP transport's socket and receive thread: connecting, refusing what cannot connect,
    // starting once and sending nothing once stopped.
    public class TConnectTests
    {
        readonly RecordingListener listener = new RecordingListener();

        static int ClosedPort()
        {
            var probe = new TcpListener(IPAddress.Loopback, 0);
            probe.Start();
            int port = ((IPEndPoint)probe.LocalEndpoint).Port;
            probe.Stop();
            return port;
        }

        [Test]
        public void APortWithoutAListenerGives1023()
        {
            var peer = new TPeer(listener);
            Assert.IsFalse(peer.Connect("127.0.0.1:" + ClosedPort(), "app", 0));
            Assert.AreSequenceEqual(new[] {"status 1023"}, listener.Statuses, "at once, on the calling thread");
            Assert.IsTrue(listener.Debug.Any(call => call.StartsWith("debug Error: Cannot connect to 127.0.0.1:")));
            Assert.AreEqual(PeerConnectionState.Disconnected, peer.peerConnectionState);
            Assert.IsNull(peer.rt);
        }

        [Test]
        public void AddressesNeedAPortAndAnIPv4Host()
        {
            foreach (string bad in new[] {"127.0.0.1", "127.0.0.1:0", "127.0.0.1:65536", "127.0.0.1:-5", "[::1]:5055",
                                          "ip6-localhost:5055", null})
            {
                var calls = new RecordingListener();
                var peer = new TPeer(calls);
                Assert.IsFalse(peer.Connect(bad, "app", 0), bad);
                Assert.AreEqual(0, calls.Statuses.Count, bad);
                Assert.IsTrue(calls.Debug.Any(call => call.Contains("Cannot connect to '" + bad + "'")), bad);
                Assert.AreEqual(PeerConnectionState.Disconnected, peer.peerConnectionState, bad);
            }
        }

        [Test]
        public void AConnectionStartsOnceAndSendsNothingOnceStopped()
        {
            using (var server = new ScriptedTcpServer())
            {
                server.Connect();
                TConnect connection = server.Peer.rt;
                Assert.IsFalse(connection.StartConnection());
                Assert.IsTrue(server.Listener.Debug.Any(call => call.Contains("running already")));
                Assert.IsFalse(server.Peer.Connect(server.Address, "app", 0), "a connected peer does not connect again");

                server.Peer.DebugOut = DebugLevel.Info;
                connection.StopConnection();
                Assert.IsTrue(server.PeerClosed());
                connection.SendTcp(new byte[] {1, 2, 3});
                Assert.IsTrue(server.Listener.Debug.Any(call => call.StartsWith("debug Info: Not sending 3 bytes") &&
                                                                 call.Contains("SendTcp")),
                              "with the stack that sent");
                server.DispatchUntil(() => server.Listener.Statuses.Contains("status 1025"), "the end of the loop");
                Assert.IsFalse(connection.IsRunning);
                Assert.IsFalse(server.Listener.Statuses.Contains("status 1041"), "a stop asked for is no error");
            }
        }

        [Test]
        public void TheEndOfAnEarlierConnectionLeavesALaterOneAlone()
        {
            using (var server = new ScriptedTcpServer())
            {
                server.Connect();
                TConnect earlier = server.Peer.rt;
                server.Peer.ConnectionEnded(new TConnect(server.Peer, server.Address));
                Assert.IsTrue(ReferenceEquals(earlier, server.Peer.rt));
                Assert.AreEqual(PeerConnectionState.Connected, server.Peer.peerConnectionState);
            }
        }
    }
}
