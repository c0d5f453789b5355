using System.Collections;
using System.Linq;
using Brindle.Client.Parley;
using VektuTesting;
using VektuTests.GameParley;
using static GameParleyTests.ServerMessages;

namespace GameParleyTests
{
    // The server's events: joins and leaves, properties, the room lists, the queue, statistics,
    // node information, the master client's close request, unknown codes, and events whose
    // parameters are missing or of another type.
    public class NetworkingPeerEventsTests
    {
        readonly ScriptedNetworkingPeer peer;

        public NetworkingPeerEventsTests()
        {
            GameProbe.Peer();
            peer = new ScriptedNetworkingPeer();
            MessageRecorder.Listen();
        }

        void EnterRoom(int local)
        {
            peer.mRoomToGetInto = new Room("r", null) {IsLocalClientInside = true};
            peer.State = PeerState.Joined;
            peer.ChangeLocalID(local);
        }

        static EventData Join(int actor, object name)
        {
            return Event(EventCode.Join, ParameterCode.ActorNr, actor, ParameterCode.ActorProperties,
                         new Hashtable {{ActorProperties.PlayerName, name}, {"team", 2}});
        }

        [Test]
        public void JoinsAddNewPlayersAndTheLocalJoinTellsThatTheRoomIsEntered()
        {
            EnterRoom(1);
            peer.OnEvent(Join(1, "player"));
            Assert.AreEqual(1, peer.actors.Count, "no second local player");
            Assert.AreEqual("OnJoinedRoom", MessageRecorder.Names);
            peer.OnEvent(Join(4, "four"));
            Assert.AreEqual("OnJoinedRoom OnParleyPlayerConnected(4)", MessageRecorder.Names);
            ParleyPlayer joined = peer.GetPlayerWithID(4);
            Assert.IsTrue(ReferenceEquals(joined, MessageRecorder.Arguments.Last()));
            Assert.AreEqual("four", joined.name);
            Assert.AreEqual(2, joined.customProperties["team"]);
            Assert.IsFalse(joined.isLocal);
            Assert.AreSequenceEqual(new[] {joined}, peer.otherPlayerListCopy);
            Assert.AreEqual(2, peer.mCurrentGame.playerCount);
            peer.OnEvent(Join(4, "again"));
            Assert.AreEqual(2, peer.actors.Count, "a known player is not added again");

            peer.OnEvent(Event(EventCode.Leave, ParameterCode.ActorNr, 4));
            Assert.AreEqual("OnJoinedRoom OnParleyPlayerConnected(4) OnParleyPlayerConnected(4) OnParleyPlayerDisconnected(4)" +
                                " OnMasterClientSwitched(1)",
                            MessageRecorder.Names, "the first master is chosen at the leave");
            Assert.AreEqual(0, peer.otherPlayerListCopy.Count);
            Assert.AreEqual(4, peer.External.Events.Count, "every event forwarded");
        }

        [Test]
        public void PropertyEventsChangeTheRoomOrOnePlayer()
        {
            EnterRoom(1);
            peer.AddNewPlayer(2, new ParleyPlayer(false, 2, "two"));
            peer.OnEvent(Event(EventCode.PropertiesChanged, ParameterCode.TargetActorNr, 0, ParameterCode.Properties,
                               new Hashtable {{"round", 3}, {GameProperties.IsOpen, false}}));
            peer.OnEvent(Event(EventCode.PropertiesChanged, ParameterCode.TargetActorNr, 2, ParameterCode.Properties,
                               new Hashtable {{"score", 10}, {ActorProperties.PlayerName, "renamed"}}));
            Assert.AreEqual(3, peer.mCurrentGame.customProperties["round"]);
            Assert.IsFalse(peer.mCurrentGame.open);
            Assert.AreEqual(10, peer.GetPlayerWithID(2).customProperties["score"]);
            Assert.AreEqual("renamed", peer.GetPlayerWithID(2).name);
            Assert.IsFalse(peer.mLocalActor.customProperties.ContainsKey("score"));
        }

        [Test]
        public void AFullRoomListEntersEveryRoomAndAnUpdateRemovesTheRemovedOnes()
        {
            peer.State = PeerState.InLobby;
            var removed = new Hashtable {{GameProperties.Removed, true}};
            peer.gameList["stale"] = new Room("stale", null);
            peer.OnEvent(Event(EventCode.GameList, ParameterCode.GameList,
                               new Hashtable {{"a", new Hashtable {{GameProperties.PlayerCount, (byte)2}}}, {"gone", removed}}));
            Assert.AreSequenceEqual(new[] {"a", "gone"}, peer.gameList.Keys.OrderBy(name => name).ToArray());
            Assert.AreEqual(2, peer.gameList["a"].playerCount);
            peer.OnEvent(Event(EventCode.GameListUpdate, ParameterCode.GameList,
                               new Hashtable {{"gone", removed}, {"b", new Hashtable()},
                                              {"a", new Hashtable {{GameProperties.PlayerCount, (byte)3}}}}));
            Assert.AreSequenceEqual(new[] {"a", "b"}, peer.gameList.Keys.OrderBy(name => name).ToArray());
            Assert.AreEqual(3, peer.gameList["a"].playerCount, "replaced");
            Assert.AreEqual("OnReceivedRoomList OnReceivedRoomListUpdate", MessageRecorder.Names);
        }

        [Test]
        public void TheQueueStatisticsAndNodeInformationSetThePeersCounters()
        {
            peer.State = PeerState.QueuedOnMaster;
            peer.OnEvent(Event(EventCode.QueueState, ParameterCode.Position, 2));
            Assert.AreEqual(2, peer.mQueuePosition);
            Assert.AreEqual(PeerState.QueuedOnMaster, peer.State);
            peer.OnEvent(Event(EventCode.QueueState));
            Assert.AreEqual(2, peer.mQueuePosition, "a missing position stays");
            Assert.IsTrue(peer.External.Debug.Last().StartsWith("Error: Event 228: parameter 223 is missing"));
            peer.OnEvent(Event(EventCode.QueueState, ParameterCode.Position, 0));
            Assert.AreEqual(PeerState.Authenticated, peer.State);

            peer.OnEvent(Event(EventCode.AppStats, ParameterCode.PeerCount, 7, ParameterCode.GameCount, 2,
                               ParameterCode.MasterPeerCount, 5));
            Assert.AreEqual(7, peer.mPeerCount);
            Assert.AreEqual(2, peer.mGameCount);
            Assert.AreEqual(5, peer.mMasterCount);

            peer.OnEvent(Event(EventCode.NodeInfo, ParameterCode.CurrentNode, (byte)3, ParameterCode.TargetNode, (byte)3));
            Assert.AreEqual((byte)3, peer.node);
            Assert.AreEqual(0, peer.Disconnects);
            EnterRoom(1);
            peer.OnEvent(Event(EventCode.NodeInfo, ParameterCode.CurrentNode, (byte)3, ParameterCode.TargetNode, (byte)5));
            Assert.AreEqual((byte)5, peer.node);
            Assert.AreEqual(PeerState.LeavingGameServer, peer.State, "switched node");
            Assert.AreEqual("OnLeftRoom", MessageRecorder.Names);
        }

        [Test]
        public void OnlyTheMasterClientMaySendAPlayerAwayAndUnknownCodesAreErrors()
        {
            EnterRoom(2);
            peer.AddNewPlayer(1, new ParleyPlayer(false, 1, "one"));
            peer.AddNewPlayer(3, new ParleyPlayer(false, 3, "three"));
            peer.CheckMasterClient();
            GameProbe.BeginConsole();
            peer.OnEvent(Event(EventCode.CloseConnection, ParameterCode.ActorNr, 3));
            peer.OnEvent(Event(EventCode.CloseConnection));
            string refused = GameProbe.EndConsole();
            Assert.AreEqual(2, refused.Split('\n').Count(line => line.Contains("who is not the master client")), refused);
            Assert.IsFalse(refused.Contains("LeaveRoom()"), refused);
            GameProbe.BeginConsole();
            peer.OnEvent(Event(EventCode.CloseConnection, ParameterCode.ActorNr, 1));
            string obeyed = GameProbe.EndConsole();
            Assert.IsTrue(obeyed.Contains("LeaveRoom() refused: not in a room."), "the facade's leave: " + obeyed);

            GameProbe.BeginConsole();
            foreach (byte code in new byte[] {205, 209, 227, 99})
                peer.OnEvent(Event(code));
            string unknown = GameProbe.EndConsole();
            Assert.AreEqual(4, unknown.Split('\n').Count(line => line.Contains("Unexpected event")), unknown);
            Assert.AreEqual(7, peer.External.Events.Count, "every event forwarded");
        }

        [Test]
        public void EventsWithMissingOrMistypedParametersAreReportedOnceAndSkipped()
        {
            var cases = new[]
            {
                new {Event = Event(EventCode.Join, ParameterCode.ActorNr, 5), Line = "Event 255: parameter 249 is missing"},
                new {Event = Event(EventCode.Join, ParameterCode.ActorNr, 5, ParameterCode.ActorProperties, "props"),
                     Line = "Event 255: parameter 249 is a String"},
                new {Event = Join(5, 17), Line = "Event 255 player properties: parameter 255 is a Int32"},
                new {Event = Event(EventCode.Join, ParameterCode.ActorNr, "5", ParameterCode.ActorProperties, new Hashtable()),
                     Line = "Event 255: parameter 254 is a String"},
                new {Event = Event(EventCode.GameList), Line = "Event 230: parameter 222 is missing"},
                new {Event = Event(EventCode.GameListUpdate, ParameterCode.GameList, new[] {1}),
                     Line = "Event 229: parameter 222 is a Int32[]"},
                new {Event = Event(EventCode.PropertiesChanged, ParameterCode.TargetActorNr, 0, ParameterCode.Properties, "x"),
                     Line = "Event 253: parameter 251 is a String"},
                new {Event = Event(EventCode.PropertiesChanged, ParameterCode.Properties, new Hashtable()),
                     Line = "Event 253: parameter 253 is missing"},
                new {Event = Event(EventCode.AppStats, ParameterCode.PeerCount, 1L, ParameterCode.GameCount, 1,
                                   ParameterCode.MasterPeerCount, 1),
                     Line = "Event 226: parameter 229 is a Int64"},
                new {Event = Event(EventCode.NodeInfo, ParameterCode.CurrentNode, 3, ParameterCode.TargetNode, (byte)3),
                     Line = "Event 210: parameter 209 is a Int32"},
                new {Event = Event(EventCode.RemoteCall, ParameterCode.Data, new byte[0]), Line = "Event 200: parameter 245 is a Byte[]"},
                new {Event = Event(EventCode.Destroy, ParameterCode.Data, new Hashtable {{(byte)1, 4}}),
                     Line = "Event 204 content: parameter 0 is missing"},
            };
            foreach (var hostile in cases)
            {
                var scripted = new ScriptedNetworkingPeer();
                scripted.mRoomToGetInto = new Room("r", null) {IsLocalClientInside = true};
                scripted.State = PeerState.Joined;
                scripted.gameList["kept"] = new Room("kept", null);
                MessageRecorder.Received.Clear();
                scripted.OnEvent(hostile.Event);
                string what = hostile.Event.ToStringFull();
                string[] errors = scripted.External.Debug.Where(line => line.StartsWith("Error:")).ToArray();
                Assert.AreEqual(1, errors.Length, what + ": " + string.Join(" | ", errors));
                Assert.IsTrue(errors[0].StartsWith("Error: " + hostile.Line), what + ": " + errors[0]);
                Assert.AreEqual("", MessageRecorder.Names, what);
                Assert.AreEqual(1, scripted.actors.Count, what + ": no player added");
                Assert.IsTrue(scripted.gameList.ContainsKey("kept"), what + ": the room list stays");
                Assert.AreEqual(1, scripted.External.Events.Count, what + ": forwarded");
            }

            peer.State = PeerState.InLobby;
            peer.OnEvent(Event(EventCode.GameList, ParameterCode.GameList,
                               new Hashtable {{"ok", new Hashtable()}, {"bad", 3}, {4, new Hashtable()}}));
            Assert.AreSequenceEqual(new[] {"ok"}, peer.gameList.Keys.ToArray(), "the good entries stay");
            Assert.AreEqual(2, peer.External.Debug.Count(line => line.StartsWith("Error: Event 230: skipped")));
            Assert.AreEqual("OnReceivedRoomList", MessageRecorder.Names);
        }
    }
}
