using System.Collections;
using VektuTesting;
using VektuTests.GameParley;

namespace GameParleyTests
{
    // Rooms: their defaults, the property tables the server sends, and settings written on them.
    public class RoomTests
    {
        readonly ScriptedNetworkingPeer peer;

        public RoomTests()
        {
            GameProbe.Peer();
            peer = new ScriptedNetworkingPeer();
        }

        [Test]
        public void ARoomTakesTheWellKnownKeysAndOnlyTheStringKeysAsCustomProperties()
        {
            var room = new Room("r", new Hashtable
            {
                {GameProperties.MaxPlayers, (byte)8}, {GameProperties.IsOpen, false}, {GameProperties.IsVisible, false},
                {GameProperties.PlayerCount, (byte)3}, {"map", "dock"}, {(byte)7, "unknown byte key"},
            });
            Assert.AreEqual((byte)8, room.maxPlayers);
            Assert.IsFalse(room.open);
            Assert.IsFalse(room.visible);
            Assert.AreEqual(3, room.playerCount);
            Assert.AreEqual(1, room.customProperties.Count);
            Assert.AreEqual("dock", room.customProperties["map"]);
            Assert.AreEqual(100f, room.sortRank);
            Assert.AreEqual(0, room.propertiesListedInLobby.Length);
            Assert.IsFalse(room.IsLocalClientInside);

            var fromArguments = new Room("a", new Hashtable {{GameProperties.MaxPlayers, (byte)8}}, true, false, 2);
            Assert.AreEqual((byte)2, fromArguments.maxPlayers, "the arguments win");
            Assert.IsFalse(fromArguments.open);
            Hashtable all = fromArguments.GetAllGameProperties();
            Assert.AreEqual(false, all[GameProperties.IsOpen]);
            Assert.AreEqual(true, all[GameProperties.IsVisible]);
            Assert.AreEqual((byte)2, all[GameProperties.MaxPlayers]);
        }

        [Test]
        public void ARemovedRoomKeepsItsDefaultsAndWrongTypesAreSkipped()
        {
            var removed = new Room("gone", new Hashtable
            {
                {GameProperties.Removed, true}, {GameProperties.MaxPlayers, (byte)4}, {"map", "x"},
            });
            Assert.IsTrue(removed.removedFromList);
            Assert.AreEqual((byte)0, removed.maxPlayers);
            Assert.AreEqual(0, removed.customProperties.Count);

            GameProbe.BeginConsole();
            var typed = new Room("t", new Hashtable
            {
                {GameProperties.MaxPlayers, "eight"}, {GameProperties.IsOpen, 1}, {GameProperties.PlayerCount, 3},
                {GameProperties.Removed, new Hashtable()}, {"map", "kept"},
            });
            string console = GameProbe.EndConsole();
            Assert.AreEqual((byte)0, typed.maxPlayers);
            Assert.IsTrue(typed.open);
            Assert.AreEqual(0, typed.playerCount);
            Assert.AreEqual("kept", typed.customProperties["map"]);
            foreach (string skipped in new[] {"property 255: a String", "property 253: a Int32", "property 252: a Int32",
                                              "property 251: a Hashtable"})
                Assert.IsTrue(console.Contains(skipped), skipped + " in " + console);
            typed.CacheProperties(null);
            typed.CacheProperties(new Hashtable());
        }

        // The operation's own log line shows each set-properties request.
        [Test]
        public void OnlyTheCurrentRoomSendsItsSettingsAndOnlyChangedOnes()
        {
            NetworkingPeer facadePeer = ParleyNetwork.networkingPeer;
            facadePeer.DebugOut = Brindle.Client.Parley.DebugLevel.Info;
            ParleyNetwork.logVerbosity = 1;
            var current = new Room("current", null) {IsLocalClientInside = true};
            try
            {
                var listed = new Room("listed", null);
                GameProbe.BeginConsole();
                listed.open = false;
                listed.maxPlayers = 5;
                string console = GameProbe.EndConsole();
                Assert.IsFalse(listed.open, "the object still changes");
                Assert.AreEqual((byte)5, listed.maxPlayers);
                Assert.IsTrue(console.Contains("'listed' is not the current room"), console);
                Assert.IsFalse(console.Contains("OpSetPropertiesOfGame"), console);

                facadePeer.mRoomToGetInto = current;
                Assert.IsTrue(ReferenceEquals(current, ParleyNetwork.room));
                GameProbe.BeginConsole();
                current.visible = true;
                current.visible = false;
                console = GameProbe.EndConsole();
                Assert.IsFalse(current.visible);
                Assert.AreEqual(1, console.Split(new[] {"OpSetPropertiesOfGame()"}, System.StringSplitOptions.None).Length - 1,
                                console);
            }
            finally
            {
                facadePeer.mRoomToGetInto = null;
                facadePeer.DebugOut = Brindle.Client.Parley.DebugLevel.Error;
                ParleyNetwork.logVerbosity = 0;
            }
        }

        [Test]
        public void ThePeerReadsOutRoomAndPlayerProperties()
        {
            var current = new Room("r", null) {IsLocalClientInside = true};
            peer.mRoomToGetInto = current;
            var other = new ParleyPlayer(false, 3, "three");
            peer.actors[3] = other;
            peer.readoutStandardProperties(new Hashtable {{GameProperties.PlayerCount, (byte)2}},
                                           new Hashtable {{3, new Hashtable {{ActorProperties.PlayerName, "renamed"}}}}, 0);
            Assert.AreEqual(2, current.playerCount);
            Assert.AreEqual("renamed", other.name);

            peer.readoutStandardProperties(null, new Hashtable {{"score", 7}}, 3);
            Assert.AreEqual(7, other.customProperties["score"], "a target's own table");
            peer.readoutStandardProperties(null, new Hashtable {{3, new Hashtable {{"score", 9}}}}, 3);
            Assert.AreEqual(9, other.customProperties["score"], "a table under the target's number");
            GameProbe.BeginConsole();
            peer.readoutStandardProperties(null, new Hashtable {{"not a number", new Hashtable()}, {4, "not a table"}}, 0);
            Assert.IsTrue(GameProbe.EndConsole().Contains("Skipped the player properties"));
        }
    }
}
