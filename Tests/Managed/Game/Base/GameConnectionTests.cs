using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Threading;
using Brindle.Client.Parley;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // The match controller's lobby callback on the realtime server in this process: devices of
    // one version meet in the room named by it, whether another made it first or not.
    public class GameConnectionTests
    {
        const string Version = "7.1";

        public GameConnectionTests()
        {
            foreach (Type type in new[] {typeof(Loader), typeof(Game), typeof(ParleyHandler), typeof(ParleyView)})
                BaseProbe.RegisterRuntimeScript(type);
        }


        // The facade in the lobby of a new server, where a second client may have made the room
        // of the version first and the lobby lists it; then a game controller of a map without
        // geometry, whose lobby callback alone is tested, gets the callback.
        void Connected(bool otherMakesRoom, Action<Game, NetworkingPeer, NetworkingPeer[]> test)
        {
            NetworkingPeer facade = ParleyNetwork.networkingPeer;
            int port = BaseProbe.StartParleyServer();
            Assert.AreNotEqual(0, port, "the server runs");
            var other = new NetworkingPeer(new QuietListener(), "other", "1.0", ConnectionProtocol.Udp);
            var peers = new[] {facade, other};
            var holder = new GameObject("Match");
            facade.masterServerAddress = null;
            try
            {
                Loader loader = holder.AddComponent<Loader>();
                loader.version = Version;
                string roomName = "Match " + Version;
                other.Connect("127.0.0.1:" + port, "app", 0);
                ParleyServing.ServeUntil(peers, () => other.State == PeerState.InLobby, "the other in the lobby");
                if (otherMakesRoom)
                {
                    other.OpCreateGame(roomName, true, true, 10, null);
                    ParleyServing.ServeUntil(peers, () => other.State == PeerState.Joined, "the other's room");
                }
                ParleyNetwork.Connect("127.0.0.1", port, "app");
                ParleyServing.ServeUntil(peers, () => facade.State == PeerState.InLobby && facade.gameList.ContainsKey(roomName) == otherMakesRoom,
                           "the facade in the lobby");
                Game game = null;
                BaseProbe.Console(() => game = holder.AddComponent<Game>());
                Assert.AreEqual(roomName, game.RoomName);
                game.SendMessage("OnJoinedLobby", SendMessageOptions.ReceiverExpected);
                ParleyServing.ServeUntil(peers, () => ParleyNetwork.room != null, "the facade in a room");
                test(game, other, peers);
            }
            finally
            {
                Bs._Loader = null;
                Bs._Game = null;
                Object.DestroyImmediate(holder);
                ParleyServing.End(facade, other);
            }
        }

        [Test]
        public void WithoutTheRoomListedTheDeviceOpensIt()
        {
            Connected(false, (game, other, peers) => {
                Assert.AreEqual(game.RoomName, ParleyNetwork.room.name);
                Assert.IsTrue(ParleyNetwork.isMasterClient);
                Assert.IsFalse(ParleyNetwork.room.visible);
            });
        }

        // A device that starts the map while the room exists joins it rather than waiting.
        [Test]
        public void ARoomOfTheVersionAlreadyListedIsJoined()
        {
            Connected(true, (game, other, peers) => {
                ParleyServing.ServeUntil(peers, () => other.actors.Count > 1, "the join");
                Assert.AreEqual(game.RoomName, ParleyNetwork.room.name);
                Assert.IsFalse(ParleyNetwork.isMasterClient, "the other client made it");
            });
        }
    }
}
