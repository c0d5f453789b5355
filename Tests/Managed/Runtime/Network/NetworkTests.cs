using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Network
{
    // The facade, not this namespace.
    using Network = VektuEngine.Network;

    // The Network facade over a network manager of its own for each test.
    public class NetworkTests
    {
        static string Console(Action action)
        {
            return ConsoleCapture.Of(action, StreamProbe.BeginConsole, StreamProbe.EndConsole);
        }

        [Test]
        public void SettingsReadBackFromTheManager()
        {
            NetworkProbe.Around(() => {
                Network.sendRate = 0.5f;
                Assert.AreEqual(0.5f, Network.sendRate);
                Network.minimumAllocatableViewIDs = 300;
                Assert.AreEqual(300, Network.minimumAllocatableViewIDs);
                Assert.AreEqual(300, NetworkProbe.AllocatorMinimum());
                Network.logLevel = NetworkLogLevel.Informational;
                Assert.AreEqual(NetworkLogLevel.Informational, Network.logLevel);
                Network.incomingPassword = null;
                Assert.AreEqual("", Network.incomingPassword);
                Network.incomingPassword = "secret";
                Assert.AreEqual("secret", Network.incomingPassword);
                Network.useProxy = true;
                Assert.IsTrue(Network.useProxy);
                Network.useNat = true;
                Assert.IsTrue(Network.useNat);
                Network.useNat = false;
                Assert.IsFalse(Network.useNat);
                Network.proxyPassword = "relay";
                Assert.AreEqual("relay", Network.proxyPassword);
                Network.isMessageQueueRunning = false;
                Assert.IsFalse(Network.isMessageQueueRunning);
                Network.isMessageQueueRunning = true;
                Assert.IsTrue(Network.isMessageQueueRunning);
            });
        }

        [Test]
        public void AddressesKeepTheirPortsAndTextForms()
        {
            NetworkProbe.Around(() => {
                Network.proxyPort = 70000;
                Assert.AreEqual(4464, Network.proxyPort);
                Network.proxyIP = "10.1.2.3";
                Assert.AreEqual("10.1.2.3", Network.proxyIP);
                Assert.AreEqual(4464, Network.proxyPort);
                Network.proxyIP = "10.1.2.4:99";
                Assert.AreEqual("10.1.2.4", Network.proxyIP);
                Assert.AreEqual(99, Network.proxyPort);

                Network.natFacilitatorIP = "10.0.0.1:5000";
                Assert.AreEqual("10.0.0.1:5000", Network.natFacilitatorIP);
                Network.natFacilitatorPort = 5001;
                Assert.AreEqual("10.0.0.1:5001", Network.natFacilitatorIP);

                Assert.AreEqual(10737, Network.connectionTesterPort);
                Network.connectionTesterIP = "10.0.0.2";
                Assert.AreEqual("10.0.0.2", Network.connectionTesterIP);
                Assert.AreEqual(10737, Network.connectionTesterPort);
                Network.connectionTesterPort = 70001;
                Assert.AreEqual(4465, Network.connectionTesterPort);
                Assert.AreEqual("10.0.0.2", Network.connectionTesterIP);

                // A text that does not parse leaves the address as it was.
                Network.proxyIP = "10.1.2.5:notaport";
                Assert.AreEqual("10.1.2.4", Network.proxyIP);
            });
        }

        [Test]
        public void WithoutPeersNothingIsConnected()
        {
            NetworkProbe.Around(() => {
                NetworkPlayer[] connections = Network.connections;
                Assert.IsNotNull(connections);
                Assert.AreEqual(0, connections.Length);
                Assert.AreEqual(NetworkPeerRole.Unconnected, Network.peerType);
                Assert.IsFalse(Network.isClient);
                Assert.IsFalse(Network.isServer);
                Assert.AreEqual(NetworkViewID.unassigned, Network.AllocateViewID());
                Assert.AreEqual(NetworkConnectionError.EmptyAddressList,
                                Network.Connect((string[])null, 25000));
            });
        }

        [Test]
        public void RemovingBufferedCallsMatchesPlayerViewAndGroups()
        {
            var cases = new[] {
                new { name = "player", remove = (Action)(() => Network.RemoveRPCs(Arguments.Player(1))),
                      left = "2/0/0 2/7/1" },
                new { name = "player in group 33", remove = (Action)(() => Network.RemoveRPCs(Arguments.Player(1), 33)),
                      left = "1/0/0 2/0/0 2/7/1" },
                new { name = "view", remove = (Action)(() => Network.RemoveRPCs(Arguments.ViewID(0, 7, 0))),
                      left = "1/0/0 1/0/1 2/0/0" },
                new { name = "group 0", remove = (Action)(() => Network.RemoveRPCsInGroup(0)),
                      left = "1/0/1 2/7/1" },
            };
            foreach (var c in cases)
                NetworkProbe.Around(() => {
                    NetworkProbe.BufferRPC(1, 0, 0);
                    NetworkProbe.BufferRPC(1, 0, 1);
                    NetworkProbe.BufferRPC(2, 0, 0);
                    NetworkProbe.BufferRPC(2, 7, 1);
                    c.remove();
                    Assert.AreEqual(c.left, NetworkProbe.BufferedRPCs(), c.name);
                });
        }

        [Test]
        public void AClientConnectsWithThePasswordAndDisconnects()
        {
            NetworkProbe.Around(() => {
                int port = NetworkProbe.StartServer("pw");
                Assert.IsTrue(port > 0);
                string refused = Console(() => {
                    Assert.AreEqual(NetworkConnectionError.NoError, Network.Connect("127.0.0.1", port));
                    // The refusal comes within a few frames on loopback.
                    NetworkProbe.Pump(1000);
                });
                Assert.IsTrue(refused.Contains("did not set the correct password"), refused);
                Assert.IsFalse(Network.isClient);

                Assert.AreEqual(NetworkConnectionError.NoError, Network.Connect("127.0.0.1", port, "pw"));
                for (int i = 0; i < 100 && !Network.isClient; ++i)
                    NetworkProbe.Pump(20);
                Assert.IsTrue(Network.isClient);
                Assert.AreEqual(NetworkPeerRole.Client, Network.peerType);
                NetworkPlayer[] connections = Network.connections;
                Assert.AreEqual(1, connections.Length);
                Assert.AreEqual(0, connections[0].index, "the server");
                Assert.AreEqual(port, connections[0].port);
                Assert.AreEqual("127.0.0.1", connections[0].ipAddress);
                Assert.AreEqual(1, Network.player.index);
                Assert.AreEqual(1, NetworkProbe.ServerConnections());

                Network.Disconnect();
                Assert.AreEqual(NetworkPeerRole.Unconnected, Network.peerType);
                for (int i = 0; i < 100 && NetworkProbe.ServerConnections() > 0; ++i)
                    NetworkProbe.Pump(20);
                Assert.AreEqual(0, NetworkProbe.ServerConnections());
            });
        }

        [Test]
        public void DisconnectWaitsItsTwoHundredMillisecondsForAQuietServer()
        {
            NetworkProbe.Around(() => {
                NetworkProbe.StartServer("");
                int relay = NetworkProbe.StartRelay();
                Assert.AreEqual(NetworkConnectionError.NoError, Network.Connect("127.0.0.1", relay));
                for (int i = 0; i < 100 && !Network.isClient; ++i)
                    NetworkProbe.Pump(20);
                Assert.IsTrue(Network.isClient);
                NetworkProbe.SilenceRelay();
                var watch = System.Diagnostics.Stopwatch.StartNew();
                Network.Disconnect();
                watch.Stop();
                // The kit's clock counts whole milliseconds.
                double waited = watch.Elapsed.TotalMilliseconds;
                Assert.IsTrue(waited >= 199.0 && waited < 2000.0, waited + " ms");
                Assert.AreEqual(NetworkPeerRole.Unconnected, Network.peerType);
            });
        }

        [Test]
        public void AHostIsJoinedDirectlyUnlessItUsesNATAndHasAGUID()
        {
            NetworkProbe.Around(() => {
                int port = NetworkProbe.StartServer("");
                HostData host = new HostData();
                host.ip = new[] {"127.0.0.1"};
                host.port = port;
                host.guid = "12345";
                host.useNat = false;
                Assert.AreEqual(NetworkConnectionError.NoError, Network.Connect(host));
                for (int i = 0; i < 100 && !Network.isClient; ++i)
                    NetworkProbe.Pump(20);
                Assert.IsTrue(Network.isClient);
                Network.Disconnect();

                Assert.Throws<NullReferenceException>(() => Network.Connect(new HostData()));
            });
        }

        [Test]
        public void InstantiatingNothingRaisesAndDestroyingAnObjectWithoutViewIsReported()
        {
            NetworkProbe.Around(() => {
                NullReferenceException error = Assert.Throws<NullReferenceException>(
                    () => Network.Instantiate(null, Vector3.zero, Quaternion.identity, 0));
                Assert.AreEqual("", error.Message);

                GameObject plain = new GameObject("Plain");
                try
                {
                    string console = Console(() => Network.Destroy(plain));
                    Assert.IsTrue(console.Contains("has no network view"), console);
                    Assert.IsTrue(plain != null);
                    Network.Destroy((GameObject)null);
                }
                finally
                {
                    Object.DestroyImmediate(plain);
                }
            });
        }
    }
}
