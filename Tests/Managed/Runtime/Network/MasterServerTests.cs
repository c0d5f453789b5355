using System;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Network
{
    // The facade, not this namespace.
    using Network = VektuEngine.Network;

    public class MasterServerTests
    {
        [Test]
        public void SettingsReadBackFromTheInterface()
        {
            NetworkProbe.Around(() => {
                Assert.AreEqual(23466, MasterServer.port);
                MasterServer.ipAddress = "10.0.0.9:1234";
                Assert.AreEqual("10.0.0.9", MasterServer.ipAddress);
                Assert.AreEqual(1234, MasterServer.port);
                MasterServer.port = 70000;
                Assert.AreEqual(4464, MasterServer.port);
                Assert.AreEqual("10.0.0.9", MasterServer.ipAddress);
                Assert.AreEqual(10, MasterServer.updateRate);
                MasterServer.updateRate = 0;
                Assert.AreEqual(0, MasterServer.updateRate);
                Assert.IsFalse(MasterServer.dedicatedServer);
                MasterServer.dedicatedServer = true;
                Assert.IsTrue(MasterServer.dedicatedServer);
                HostData[] hosts = MasterServer.PollHostList();
                Assert.IsNotNull(hosts);
                Assert.AreEqual(0, hosts.Length);
            });
        }

        [Test]
        public void AHostRegistersWithAnEmptyCommentAndIsListed()
        {
            NetworkProbe.Around(() => {
                Assert.IsTrue(NetworkProbe.StartMasterServer() > 0);
                Assert.AreEqual(NetworkConnectionError.NoError, Network.InitializeServer(4, 0, false));
                MasterServer.RegisterHost("Demo type", "Arena");
                HostData[] hosts = new HostData[0];
                for (int i = 0; i < 100 && hosts.Length == 0; ++i)
                {
                    NetworkProbe.Pump(20);
                    if (i % 10 == 5)
                        MasterServer.RequestHostList("Demo type");
                    hosts = MasterServer.PollHostList();
                }
                Assert.AreEqual(1, hosts.Length);
                HostData host = hosts[0];
                Assert.AreEqual("Demo type", host.gameType);
                Assert.AreEqual("Arena", host.gameName);
                Assert.AreEqual("", host.comment);
                Assert.AreEqual(1, host.connectedPlayers);
                Assert.AreEqual(5, host.playerLimit);
                Assert.IsFalse(host.useNat);
                Assert.IsFalse(host.passwordProtected);
                Assert.IsTrue(host.ip.Length > 0);
                Assert.IsTrue(host.guid.Length > 0);
                // The list is a copy: the script may change it freely.
                host.gameName = "Changed";
                Assert.AreEqual("Arena", MasterServer.PollHostList()[0].gameName);
                MasterServer.ClearHostList();
                Assert.AreEqual(0, MasterServer.PollHostList().Length);
                MasterServer.UnregisterHost();
                Network.Disconnect();
            });
        }
    }
}
