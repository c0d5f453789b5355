using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Linq;
using System.Threading;
using Brindle.Client.Parley;
using VektuTesting;
using VektuTests.GameParley;
using static GameParleyTests.ServerMessages;

namespace GameParleyTests
{
    // Clients meet in rooms on the realtime server in this process: the facade's peer and peers of
    // their own go through the master to the game server, see each other's joins, properties and
    // leaves, follow the master client, come back to the lobby, and keep going when the server
    // sends them answers and events with missing or mistyped parameters.
    public class ParleyRoomEndToEndTests
    {
        const byte MessagePrefix = 0xF3;
        const byte ResponseMessage = 3;
        const byte EventMessage = 4;

        readonly LoopbackClients clients = new LoopbackClients();

        NetworkingPeer facade => clients.Facade;
        List<NetworkingPeer> peers => clients.Peers;
        Dictionary<NetworkingPeer, RecordingListener> listeners => clients.Listeners;

        void Close() => clients.Close();
        NetworkingPeer ConnectedClient(string name) => clients.ConnectedClient(name);
        void ConnectFacade() => clients.ConnectFacade();
        void ServeUntil(Func<bool> condition, string what) => clients.ServeUntil(condition, what);
        void Join(NetworkingPeer peer, string room) => clients.Join(peer, room);

        static int[] Numbers(IEnumerable<ParleyPlayer> players)
        {
            return players.Select(player => player.ID).OrderBy(number => number).ToArray();
        }

        [Test]
        public void TwoClientsMeetSeeEachOthersPropertiesAndTheOneWhoLeavesIsBackInTheLobby()
        {
            try
            {
                ConnectFacade();
                NetworkingPeer bee = ConnectedClient("bee");
                ParleyNetwork.CreateRoom("arena");
                ServeUntil(() => MessageRecorder.Received.Contains("OnJoinedRoom"), "the facade's join");
                Assert.AreEqual(1, ParleyNetwork.player.ID);
                Assert.IsTrue(ParleyNetwork.isMasterClient);
                Assert.AreEqual("arena", ParleyNetwork.room.name);
                Assert.IsTrue(MessageRecorder.Received.Contains("OnCreatedRoom"));
                ServeUntil(() => bee.gameList.ContainsKey("arena"), "the room in the lobby's list");

                Join(bee, "arena");
                ServeUntil(() => facade.actors.Count == 2, "the facade seeing the second player");
                Assert.AreSequenceEqual(new[] {2}, Numbers(ParleyNetwork.otherPlayers));
                Assert.AreEqual("bee", facade.GetPlayerWithID(2).name);
                Assert.IsTrue(MessageRecorder.Received.Contains("OnParleyPlayerConnected(2)"));
                Assert.AreEqual(2, bee.mLocalActor.ID);
                Assert.AreSequenceEqual(new[] {1}, Numbers(bee.otherPlayerListCopy));
                Assert.AreEqual("facade", bee.GetPlayerWithID(1).name);
                Assert.AreEqual(1, bee.masterClient.ID);
                Assert.AreEqual(2, bee.mCurrentGame.playerCount);

                facade.OpSetCustomPropertiesOfActor(1, new Hashtable {{"team", 1}}, true, 0);
                bee.OpSetCustomPropertiesOfGame(new Hashtable {{"round", 2}}, true, 0);
                bee.PlayerName = "renamed";
                ServeUntil(() => 1.Equals(bee.GetPlayerWithID(1).customProperties["team"]) &&
                                     2.Equals(facade.mCurrentGame.customProperties["round"]) &&
                                     facade.GetPlayerWithID(2).name == "renamed",
                           "the properties and the name across");

                ParleyNetwork.LeaveRoom();
                ServeUntil(() => facade.State == PeerState.LeavingGameServer, "the facade leaving");
                Assert.AreEqual(-1, ParleyNetwork.player.ID);
                Assert.AreSequenceEqual(new[] {-1}, Numbers(ParleyNetwork.playerList));
                Assert.AreEqual(0, ParleyNetwork.GetRoomList().Length, "no list until the lobby sends one");
                Assert.IsNull(ParleyNetwork.room);
                ServeUntil(() => facade.State == PeerState.InLobby && ParleyNetwork.GetRoomList().Length == 1 &&
                                     bee.masterClient != null && bee.masterClient.ID == 2,
                           "the facade back in the lobby with the list, the other the master");
                Assert.AreEqual(1, ParleyNetwork.GetRoomList()[0].playerCount);
                Assert.IsTrue(ReferenceEquals(bee.mLocalActor, bee.masterClient));
                Assert.AreSequenceEqual(new[] {2}, Numbers(bee.playerListCopy));
            }
            finally
            {
                Close();
            }
        }

        [Test]
        public void WithThreeClientsTheMasterClientMovesToTheLowestWhenItLeaves()
        {
            try
            {
                ConnectFacade();
                NetworkingPeer second = ConnectedClient("second");
                NetworkingPeer third = ConnectedClient("third");
                ParleyNetwork.CreateRoom("trio");
                ServeUntil(() => facade.State == PeerState.Joined && second.gameList.ContainsKey("trio"), "the room made");
                Join(second, "trio");
                Join(third, "trio");
                ServeUntil(() => peers.All(peer => peer.actors.Count == 3), "three players everywhere");
                foreach (NetworkingPeer peer in peers)
                {
                    Assert.AreSequenceEqual(new[] {1, 2, 3}, Numbers(peer.playerListCopy));
                    Assert.AreEqual(2, peer.otherPlayerListCopy.Count);
                    Assert.IsFalse(peer.otherPlayerListCopy.Contains(peer.mLocalActor));
                    Assert.AreEqual(1, peer.masterClient.ID);
                }

                ParleyNetwork.Disconnect();
                ServeUntil(() => second.actors.Count == 2 && third.actors.Count == 2, "the first gone");
                Assert.IsTrue(ReferenceEquals(second.mLocalActor, second.masterClient));
                Assert.AreEqual(2, third.masterClient.ID);
                second.OpLeave();
                ServeUntil(() => third.actors.Count == 1, "the second gone");
                Assert.IsTrue(ReferenceEquals(third.mLocalActor, third.masterClient));
                ServeUntil(() => second.State == PeerState.InLobby, "the second in the lobby");
                Assert.AreEqual(-1, second.mLocalActor.ID);
            }
            finally
            {
                Close();
            }
        }

        static byte[] Message(byte type, Action<BinaryWriter> write)
        {
            var stream = new MemoryStream();
            var writer = new BinaryWriter(stream);
            writer.Write(MessagePrefix);
            writer.Write(type);
            write(writer);
            writer.Flush();
            return stream.ToArray();
        }

        static byte[] EventBytes(EventData parleyEvent)
        {
            return Message(EventMessage, writer => Protocol.SerializeEventData(writer, parleyEvent, false));
        }

        static byte[] ResponseBytes(OperationResponse response)
        {
            return Message(ResponseMessage, writer => Protocol.SerializeOperationResponse(writer, response, false));
        }

        [Test]
        public void AnswersAndEventsWithBadParametersAreReportedAndTheClientsGoOn()
        {
            try
            {
                ConnectFacade();
                NetworkingPeer target = ConnectedClient("target");
                NetworkingPeer lobby = ConnectedClient("lobby");
                ParleyNetwork.CreateRoom("hostile");
                ServeUntil(() => facade.State == PeerState.Joined && target.gameList.ContainsKey("hostile"), "the room made");
                Join(target, "hostile");

                var hostile = new[]
                {
                    new {Bytes = EventBytes(Event(EventCode.Join, ParameterCode.ActorNr, 7)), Line = "parameter 249 is missing"},
                    new {Bytes = EventBytes(Event(EventCode.Join, ParameterCode.ActorNr, 8, ParameterCode.ActorProperties,
                                                  new Hashtable {{ActorProperties.PlayerName, 8}})),
                         Line = "parameter 255 is a Int32"},
                    new {Bytes = EventBytes(Event(EventCode.PropertiesChanged, ParameterCode.TargetActorNr, 0,
                                                  ParameterCode.Properties, "no table")),
                         Line = "parameter 251 is a String"},
                    new {Bytes = EventBytes(Event(EventCode.GameListUpdate)), Line = "parameter 222 is missing"},
                    new {Bytes = ResponseBytes(Response(OperationCode.GetProperties, 0, ParameterCode.GameProperties, 5)),
                         Line = "parameter 248 is a Int32"},
                };
                foreach (var message in hostile)
                {
                    Assert.AreEqual(1, GameProbe.SendToClients(2, message.Bytes));
                    ServeUntil(() => listeners[target].Debug.Any(line => line.StartsWith("Error:") && line.Contains(message.Line)),
                               "the report of " + message.Line);
                }
                Assert.AreSequenceEqual(new[] {1, 2}, Numbers(target.playerListCopy), "no player added");
                Assert.AreEqual(5, listeners[target].Debug.Count(line => line.StartsWith("Error:")), "each once");

                Assert.AreEqual(1, GameProbe.SendToClients(0, ResponseBytes(Response(OperationCode.CreateGame, 0,
                                                                                     ParameterCode.GameId, "nowhere"))),
                                "the one client on the master");
                ServeUntil(() => MessageRecorder.Received.Contains("OnParleyCreateRoomFailed"), "the create failure");
                Assert.AreEqual(PeerState.InLobby, lobby.State, "stays in the lobby");
                Assert.IsTrue(listeners[lobby].Debug.Any(line => line.Contains("Create response: parameter 230 is missing")));

                facade.OpSetCustomPropertiesOfGame(new Hashtable {{"after", true}}, true, 0);
                ServeUntil(() => true.Equals(target.mCurrentGame.customProperties["after"]), "a good event after the bad ones");
                lobby.OpJoin("hostile");
                ServeUntil(() => lobby.State == PeerState.Joined && target.actors.Count == 3, "a third player");
                Assert.AreEqual("lobby", target.GetPlayerWithID(3).name);
            }
            finally
            {
                Close();
            }
        }
    }
}
