using VektuEngine;
using VektuTesting;

namespace VektuTests.Network
{
    // The facade, not this namespace.
    using Network = VektuEngine.Network;

    public class NetworkPlayerTests
    {
        [Test]
        public void PlayersCompareByIndexAndPrintIt()
        {
            Assert.AreEqual("-1", NetworkPlayer.unassigned.ToString());
            Assert.AreEqual("4", Arguments.Player(4).ToString());
            Assert.AreEqual(4, Arguments.Player(4).GetHashCode());
            Assert.IsTrue(Arguments.Player(4) == Arguments.Player(4));
            Assert.IsTrue(Arguments.Player(4) != Arguments.Player(5));
            Assert.IsTrue(Arguments.Player(4).Equals((object)Arguments.Player(4)));
            Assert.IsFalse(Arguments.Player(4).Equals((object)4), "a boxed number is no player");
            Assert.IsFalse(Arguments.Player(4).Equals(null));
        }

        [Test]
        public void APlayerMadeFromAnAddressIsPlayerZeroWithAnError()
        {
            NetworkPlayer player = new NetworkPlayer();
            string console = ConsoleCapture.Of(() => player = new NetworkPlayer("10.0.0.1", 25000),
                                               StreamProbe.BeginConsole, StreamProbe.EndConsole);
            Assert.AreEqual(0, player.index);
            Assert.IsTrue(console.Contains("NetworkPlayer cannot be made from an address"), console);
        }

        [Test]
        public void TheLocalPlayerAnswersFromTheLocalPeer()
        {
            NetworkProbe.Around(() => {
                // Unconnected, the local peer is player -1: its address is the device's own, not
                // a connection's (which would be empty).
                NetworkPlayer self = Network.player;
                Assert.AreEqual(-1, self.index);
                Assert.IsTrue(self.ipAddress.Length > 0, self.ipAddress);
                Assert.AreEqual("", Arguments.Player(3).ipAddress);
                Assert.AreEqual(Arguments.Player(3).externalIP, self.externalIP);
                Assert.AreEqual(Arguments.Player(3).externalPort, self.externalPort);
            });
        }
    }
}
