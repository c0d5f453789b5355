using System.Collections;
using System.Linq;
using Brindle.Client.Parley;
using VektuTesting;
using VektuTests.GameParley;
using static GameParleyTests.ServerMessages;

namespace GameParleyTests
{
    // The answers to the peer's operations: authentication and the queue, the master's hand-over
    // to a game server, entering the room there, the failures and their messages, and answers
    // whose parameters are missing or of another type.
    public class NetworkingPeerResponsesTests
    {
        readonly ScriptedNetworkingPeer peer;

        public NetworkingPeerResponsesTests()
        {
            GameProbe.Peer();
            peer = new ScriptedNetworkingPeer();
            MessageRecorder.Listen();
        }

        [Test]
        public void AuthenticationOnTheMasterQueuesOrJoinsTheLobby()
        {
            var cases = new[]
            {
                new {From = PeerState.ConnectedToMaster, Position = (object)null, To = PeerState.Authenticated, Lobby = true},
                new {From = PeerState.ConnectedToMaster, Position = (object)3, To = PeerState.QueuedOnMaster, Lobby = false},
                new {From = PeerState.ReconnectedToMaster, Position = (object)2, To = PeerState.QueuedAgain, Lobby = false},
                new {From = PeerState.ReconnectedToMaster, Position = (object)0, To = PeerState.Authenticated, Lobby = true},
                new {From = PeerState.ConnectedToMaster, Position = (object)-1, To = PeerState.Authenticated, Lobby = true},
                new {From = PeerState.ConnectedToMaster, Position = (object)"3", To = PeerState.Authenticated, Lobby = true},
                new {From = PeerState.InLobby, Position = (object)null, To = PeerState.InLobby, Lobby = false},
            };
            foreach (var authentication in cases)
            {
                var scripted = new ScriptedNetworkingPeer();
                scripted.State = authentication.From;
                OperationResponse response = authentication.Position == null
                                                 ? Response(OperationCode.Authenticate, 0)
                                                 : Response(OperationCode.Authenticate, 0, ParameterCode.Position,
                                                            authentication.Position);
                scripted.OnOperationResponse(response);
                string what = authentication.From + " + " + authentication.Position;
                Assert.AreEqual(authentication.To, scripted.State, what);
                Assert.AreEqual(authentication.Lobby, scripted.Operations.Contains(OperationCode.JoinLobby), what);
                Assert.IsTrue(ReferenceEquals(response, scripted.External.Responses.Single()), what + ": forwarded");
                bool mistyped = authentication.Position is string;
                Assert.AreEqual(mistyped ? 1 : 0, scripted.External.Debug.Count(line => line.StartsWith("Error:")), what);
                if (mistyped)
                    Assert.IsTrue(scripted.External.Debug.Any(line => line.Contains("parameter 223 is a String")), what);
            }
            peer.State = PeerState.ConnectedToMaster;
            peer.OnOperationResponse(Response(OperationCode.Authenticate, 0, ParameterCode.Position, 3));
            Assert.AreEqual(3, peer.mQueuePosition);
            peer.OnEvent(Event(EventCode.QueueState, ParameterCode.Position, 0));
            Assert.AreEqual(PeerState.Authenticated, peer.State, "the queue's end");
            Assert.IsFalse(peer.Operations.Contains(OperationCode.JoinLobby), "without a lobby join");
        }

        [Test]
        public void AuthenticationOnTheGameServerCreatesOrJoinsTheRoomByTheLastJoinType()
        {
            foreach (int joinType in new[] {0, 1, 2})
            {
                var scripted = new ScriptedNetworkingPeer();
                scripted.mRoomToGetInto = new Room("r", new Hashtable {{"mode", 2}}, false, true, 4);
                scripted.lastJoinType = joinType;
                scripted.State = PeerState.ConnectedToGameServer;
                scripted.OnOperationResponse(Response(OperationCode.Authenticate, 0));
                Assert.AreEqual(PeerState.Joining, scripted.State);
                Assert.AreEqual(joinType == 0 ? OperationCode.CreateGame : OperationCode.JoinGame, scripted.Operations.Last());
                Assert.AreEqual("r", scripted.Parameters.Last()[ParameterCode.GameId]);
                if (joinType != 0)
                    continue;
                var properties = (Hashtable)scripted.Parameters.Last()[ParameterCode.GameProperties];
                Assert.AreEqual((byte)4, properties[GameProperties.MaxPlayers]);
                Assert.AreEqual(false, properties[GameProperties.IsVisible]);
                Assert.AreEqual(2, properties["mode"]);
            }
        }

        [Test]
        public void AFailedAuthenticationDisconnectsAndLaterResponsesAreDropped()
        {
            peer.State = PeerState.ConnectedToMaster;
            peer.OnOperationResponse(Response(OperationCode.Authenticate, 1));
            Assert.AreEqual(PeerState.Disconnecting, peer.State);
            Assert.IsTrue(peer.External.Debug.Any(line => line.StartsWith("Error: Authentication failed")));
            Assert.AreEqual(1, peer.External.Responses.Count);
            peer.OnOperationResponse(Response(OperationCode.JoinLobby, 0));
            Assert.AreEqual(PeerState.Disconnecting, peer.State);
            Assert.AreEqual(1, peer.External.Responses.Count, "not forwarded while disconnecting");
            Assert.AreEqual("", MessageRecorder.Names);
        }

        [Test]
        public void TheMastersAnswersHandTheRoomToItsGameServer()
        {
            var cases = new[]
            {
                new {Code = OperationCode.CreateGame, ServerName = (object)"named", Name = "named", JoinType = 0},
                new {Code = OperationCode.CreateGame, ServerName = (object)"", Name = "asked", JoinType = 0},
                new {Code = OperationCode.CreateGame, ServerName = (object)5, Name = "asked", JoinType = 0},
                new {Code = OperationCode.JoinGame, ServerName = (object)"ignored", Name = "asked", JoinType = 1},
                new {Code = OperationCode.JoinRandomGame, ServerName = (object)"found", Name = "found", JoinType = 2},
            };
            foreach (var answer in cases)
            {
                var scripted = new ScriptedNetworkingPeer();
                scripted.mRoomToGetInto = new Room("asked", null);
                scripted.lastJoinType = -1;
                scripted.State = PeerState.InLobby;
                scripted.OnOperationResponse(Response(answer.Code, 0, ParameterCode.GameId, answer.ServerName,
                                                      ParameterCode.Address, "game:2"));
                string what = answer.Code + " " + answer.ServerName;
                Assert.AreEqual(PeerState.LeavingMaster, scripted.State, what);
                Assert.AreEqual("game:2", scripted.mGameserver, what);
                Assert.AreEqual(answer.JoinType, scripted.lastJoinType, what);
                Assert.AreEqual(answer.Name, scripted.mRoomToGetInto.name, what);
                Assert.AreEqual(1, scripted.Disconnects, what);
            }
            Assert.AreEqual("", MessageRecorder.Names);
        }

        [Test]
        public void FailuresOnTheMasterSendTheirMessagesAndStayThere()
        {
            var cases = new[]
            {
                new {Response = Response(OperationCode.CreateGame, 32766), Message = "OnParleyCreateRoomFailed", Line = "failed"},
                new {Response = Response(OperationCode.JoinGame, 32758), Message = "OnParleyJoinRoomFailed", Line = "failed"},
                new {Response = Response(OperationCode.JoinRandomGame, 32760), Message = "OnParleyRandomJoinFailed", Line = "failed"},
                new {Response = Response(OperationCode.CreateGame, 0, ParameterCode.GameId, "r"),
                     Message = "OnParleyCreateRoomFailed", Line = "parameter 230 is missing"},
                new {Response = Response(OperationCode.JoinGame, 0, ParameterCode.Address, 7),
                     Message = "OnParleyJoinRoomFailed", Line = "parameter 230 is a Int32"},
                new {Response = Response(OperationCode.JoinRandomGame, 0, ParameterCode.Address, "game:2"),
                     Message = "OnParleyRandomJoinFailed", Line = "parameter 255 is missing"},
            };
            foreach (var failure in cases)
            {
                var scripted = new ScriptedNetworkingPeer();
                scripted.State = PeerState.InLobby;
                MessageRecorder.Received.Clear();
                scripted.OnOperationResponse(failure.Response);
                string what = failure.Response.ToStringFull();
                Assert.AreEqual(failure.Message, MessageRecorder.Names, what);
                Assert.AreEqual(PeerState.InLobby, scripted.State, what);
                Assert.AreEqual(0, scripted.Disconnects, what);
                Assert.IsTrue(scripted.External.Debug.Any(line => line.StartsWith("Error:") && line.Contains(failure.Line)),
                              what + ": " + string.Join(" | ", scripted.External.Debug.ToArray()));
                Assert.AreEqual(1, scripted.External.Responses.Count, what);
            }
        }

        // The join response names every player, the joiner too: it must stay the local player.
        [Test]
        public void EnteringTheRoomMakesItCurrentWithItsPlayersAndMasterClient()
        {
            peer.OpCreateGame("r", true, true, 0, null);
            peer.State = PeerState.Joining;
            var players = new Hashtable {{2, new Hashtable {{(byte)255, "other"}}}, {3, new Hashtable {{(byte)255, "player"}, {"team", 1}}}};
            peer.OnOperationResponse(Response(OperationCode.CreateGame, 0, ParameterCode.ActorNr, 3,
                                              ParameterCode.GameProperties, new Hashtable {{GameProperties.MaxPlayers, (byte)4}},
                                              ParameterCode.ActorProperties, players));
            Assert.AreEqual(PeerState.Joined, peer.State);
            Assert.IsNotNull(peer.mCurrentGame);
            Assert.AreEqual((byte)4, peer.mCurrentGame.maxPlayers);
            Assert.AreEqual(3, peer.mLocalActor.ID);
            Assert.AreEqual(1, peer.mLocalActor.customProperties["team"]);
            Assert.AreSequenceEqual(new[] {2}, peer.otherPlayerListCopy.Select(player => player.ID).ToArray());
            Assert.AreEqual(2, peer.playerListCopy.Count);
            Assert.IsTrue(peer.playerListCopy.All(player => player.isLocal == (player.ID == 3)));
            Assert.AreEqual(2, peer.masterClient.ID);
            Assert.AreEqual("OnMasterClientSwitched(2) OnCreatedRoom", MessageRecorder.Names);
            peer.OnEvent(Event(EventCode.Join, ParameterCode.ActorNr, 3, ParameterCode.ActorProperties,
                               new Hashtable {{(byte)255, "player"}}));
            Assert.AreEqual("OnMasterClientSwitched(2) OnCreatedRoom OnJoinedRoom", MessageRecorder.Names);
            Assert.AreEqual(2, peer.actors.Count);
            Assert.AreEqual(2, peer.mCurrentGame.playerCount);
        }

        [Test]
        public void FailuresOnTheGameServerLeaveIt()
        {
            var cases = new[]
            {
                new {Response = Response(OperationCode.CreateGame, 32766),
                     Messages = "OnParleyCreateRoomFailed OnLeftRoom", Console = ""},
                new {Response = Response(OperationCode.JoinGame, ErrorCode.GameDoesNotExist),
                     Messages = "OnParleyJoinRoomFailed OnLeftRoom", Console = "does not exist"},
                new {Response = Response(OperationCode.JoinGame, 32765),
                     Messages = "OnParleyJoinRoomFailed OnLeftRoom", Console = ""},
                new {Response = Response(OperationCode.JoinGame, 0, ParameterCode.GameProperties, new Hashtable()),
                     Messages = "OnParleyJoinRoomFailed OnLeftRoom", Console = ""},
                new {Response = Response(OperationCode.CreateGame, 0, ParameterCode.ActorNr, "1"),
                     Messages = "OnParleyCreateRoomFailed OnLeftRoom", Console = ""},
            };
            foreach (var failure in cases)
            {
                var scripted = new ScriptedNetworkingPeer();
                scripted.OpJoin("r");
                scripted.State = PeerState.Joining;
                MessageRecorder.Received.Clear();
                GameProbe.BeginConsole();
                scripted.OnOperationResponse(failure.Response);
                string console = GameProbe.EndConsole();
                string what = failure.Response.ToStringFull();
                Assert.AreEqual(failure.Messages, MessageRecorder.Names, what);
                Assert.AreEqual(PeerState.LeavingGameServer, scripted.State, what);
                Assert.IsNull(scripted.mRoomToGetInto, what);
                Assert.AreEqual(-1, scripted.mLocalActor.ID, what);
                Assert.AreEqual(failure.Console != "", console.Contains("does not exist"), what + ": " + console);
                Assert.IsTrue(scripted.External.Debug.Any(line => line.StartsWith("Error: Entering the room")), what);
            }
        }

        [Test]
        public void TheLobbyLeavingAndPropertyAnswersAndEveryOtherAnswerIsForwarded()
        {
            peer.State = PeerState.Authenticated;
            peer.OnOperationResponse(Response(OperationCode.JoinLobby, 0));
            Assert.AreEqual(PeerState.InLobby, peer.State);
            peer.OnOperationResponse(Response(OperationCode.LeaveLobby, 0));
            Assert.AreEqual(PeerState.Authenticated, peer.State);
            Assert.AreEqual("OnJoinedLobby OnLeftLobby", MessageRecorder.Names);

            peer.mRoomToGetInto = new Room("r", null) {IsLocalClientInside = true};
            peer.State = PeerState.Joined;
            peer.OnOperationResponse(Response(OperationCode.GetProperties, 0, ParameterCode.GameProperties,
                                              new Hashtable {{"round", 2}}, ParameterCode.ActorProperties, "no table"));
            Assert.AreEqual(2, peer.mCurrentGame.customProperties["round"]);
            Assert.IsTrue(peer.External.Debug.Any(line => line.Contains("parameter 249 is a String")));
            int lines = peer.External.Debug.Count;
            peer.OnOperationResponse(Response(OperationCode.SetProperties, 0));
            peer.OnOperationResponse(Response(OperationCode.RaiseEvent, 0));
            Assert.AreEqual(PeerState.Joined, peer.State, "set properties and raise event are only forwarded");
            Assert.AreEqual(lines, peer.External.Debug.Count);
            peer.OnOperationResponse(Response(99, 0));
            Assert.IsTrue(peer.External.Debug.Last().StartsWith("Error: Unexpected response"));
            peer.OnOperationResponse(Response(OperationCode.Leave, 0));
            Assert.AreEqual(PeerState.LeavingGameServer, peer.State);
            Assert.IsNull(peer.mCurrentGame);
            Assert.AreEqual("OnJoinedLobby OnLeftLobby OnLeftRoom", MessageRecorder.Names);
            Assert.AreEqual(7, peer.External.Responses.Count);
        }
    }
}
