using System.Collections;
using VektuTesting;
using VektuTests.GameParley;

namespace GameParleyTests
{
    public class ParleyPlayerTests
    {
        public ParleyPlayerTests()
        {
            GameProbe.Peer();
        }

        [Test]
        public void APlayerTakesItsNameAndOnlyStringKeys()
        {
            var player = new ParleyPlayer(false, 4, "four");
            player.CacheProperties(new Hashtable {{ActorProperties.PlayerName, "renamed"}, {"team", 2}, {(byte)9, "x"}});
            Assert.AreEqual("renamed", player.name);
            Assert.AreEqual("renamed", player.ToString());
            Assert.AreEqual("renamed", player.guid);
            Assert.AreEqual(1, player.customProperties.Count);
            Assert.AreEqual(2, player.customProperties["team"]);
            GameProbe.BeginConsole();
            player.CacheProperties(new Hashtable {{ActorProperties.PlayerName, new Hashtable()}});
            Assert.IsTrue(GameProbe.EndConsole().Contains("Skipped player 4's name"));
            Assert.AreEqual("renamed", player.name);
            Assert.AreEqual(-1, player.port);
            Assert.AreEqual(-1, player.externalPort);
            Assert.AreEqual(player.ipAddress, player.externalIP);
        }

        [Test]
        public void PlayersAreEqualByActorNumberAndOnlyTheLocalOneChangesIt()
        {
            var a = new ParleyPlayer(false, 3, "a");
            var b = new ParleyPlayer(true, 3, "b");
            Assert.IsTrue(a.Equals(b));
            Assert.AreEqual(3, a.GetHashCode());
            Assert.IsFalse(a.Equals("a"));
            Assert.IsFalse(a.Equals(new ParleyPlayer(false, 4, "a")));
            GameProbe.BeginConsole();
            a.ChangeLocalID(9);
            Assert.IsTrue(GameProbe.EndConsole().Contains("Only the local player's actor number changes"));
            Assert.AreEqual(3, a.ID);
            b.ChangeLocalID(9);
            Assert.AreEqual(9, b.ID);
        }

        [Test]
        public void TheMasterClientAndFindComeFromTheFacadesPeer()
        {
            NetworkingPeer peer = ParleyNetwork.networkingPeer;
            var player = new ParleyPlayer(false, 5, "five");
            peer.masterClient = player;
            try
            {
                Assert.IsTrue(player.isMasterClient);
                Assert.IsFalse(new ParleyPlayer(false, 5, "copy").isMasterClient, "the same object only");
                peer.playerListCopy.Add(player);
                Assert.IsTrue(ReferenceEquals(player, ParleyPlayer.Find(5)));
                Assert.IsNull(ParleyPlayer.Find(6));
            }
            finally
            {
                peer.masterClient = null;
                peer.playerListCopy.Remove(player);
            }
        }
    }
}
