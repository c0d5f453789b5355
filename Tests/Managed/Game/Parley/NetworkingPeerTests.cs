using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.Linq;
using System.Threading;
using Brindle.Client.Parley;
using VektuEngine;
using VektuTesting;
using VektuTests.GameParley;

namespace GameParleyTests
{
    // The state machine above the transport: its transitions on the transport's statuses, the
    // server switch's connects, the room requests' bookkeeping and the clean-up after a room.
    public class NetworkingPeerTests
    {
        readonly ScriptedNetworkingPeer peer;

        public NetworkingPeerTests()
        {
            GameProbe.Peer();
            peer = new ScriptedNetworkingPeer();
        }

        [Test]
        public void TheTransportsStatusesMoveTheStateAndReachTheExternalListenerLast()
        {
            var cases = new[]
            {
                new {From = PeerState.ConnectingToMaster, Status = 1024, To = PeerState.ConnectedToMaster, Connect = "",
                     Authenticates = true},
                new {From = PeerState.ConnectingToGameServer, Status = 1024, To = PeerState.ConnectedToGameServer,
                     Connect = "", Authenticates = true},
                new {From = PeerState.ReconnectingToMaster, Status = 1024, To = PeerState.ReconnectedToMaster,
                     Connect = "", Authenticates = true},
                new {From = PeerState.InLobby, Status = 1024, To = PeerState.ReconnectedToMaster, Connect = "",
                     Authenticates = true},
                new {From = PeerState.LeavingMaster, Status = 1025, To = PeerState.ConnectingToGameServer,
                     Connect = "game:2 app 4", Authenticates = false},
                new {From = PeerState.LeavingGameServer, Status = 1025, To = PeerState.ReconnectingToMaster,
                     Connect = "master:1 app 0", Authenticates = false},
                new {From = PeerState.Joined, Status = 1025, To = PeerState.Idle, Connect = "", Authenticates = false},
                new {From = PeerState.Disconnecting, Status = 1025, To = PeerState.Idle, Connect = "", Authenticates = false},
                new {From = PeerState.ConnectingToGameServer, Status = 1040, To = PeerState.Idle, Connect = "",
                     Authenticates = false},
                new {From = PeerState.Joined, Status = 1043, To = PeerState.Idle, Connect = "", Authenticates = false},
                new {From = PeerState.LeavingMaster, Status = 1039, To = PeerState.Idle, Connect = "", Authenticates = false},
                new {From = PeerState.ConnectingToMaster, Status = 1023, To = PeerState.Idle, Connect = "",
                     Authenticates = false},
                new {From = PeerState.Joined, Status = 1026, To = PeerState.Idle, Connect = "", Authenticates = false},
                new {From = PeerState.Joined, Status = 1030, To = PeerState.Joined, Connect = "", Authenticates = false},
                new {From = PeerState.Joined, Status = 1048, To = PeerState.Joined, Connect = "", Authenticates = false},
            };
            foreach (var transition in cases)
            {
                var scripted = new ScriptedNetworkingPeer();
                scripted.Connect("master:1", "app", 0);
                scripted.Connects.Clear();
                scripted.mGameserver = "game:2";
                scripted.node = 4;
                scripted.State = transition.From;
                scripted.OnStatusChanged((StatusCode)transition.Status);
                string what = transition.From + " + " + transition.Status;
                Assert.AreEqual(transition.To, scripted.State, what);
                Assert.AreEqual(transition.Connect, string.Join("|", scripted.Connects.ToArray()), what);
                Assert.AreEqual(transition.Authenticates, scripted.Operations.Contains(OperationCode.Authenticate), what);
                Assert.AreEqual((StatusCode)transition.Status, scripted.External.Statuses.Last(), what);
            }
        }

        [Test]
        public void AuthenticationCarriesTheApplicationAndItsVersion()
        {
            peer.Connect("master:1", "app", 0);
            peer.OnStatusChanged(StatusCode.Connected);
            Assert.AreSequenceEqual(new[] {OperationCode.Authenticate}, peer.Operations);
            Assert.AreEqual("app", peer.Parameters[0][ParameterCode.ApplicationId]);
            Assert.AreEqual("1.0", peer.Parameters[0][ParameterCode.AppVersion]);
        }

        [Test]
        public void StatusesOutsideTheTableAreErrorsOrInformation()
        {
            foreach (int status in new[] {1034, 1000, 1050})
                peer.OnStatusChanged((StatusCode)status);
            Assert.AreEqual(3, peer.External.Debug.Count(line => line.StartsWith("Error: Unexpected status")));
            peer.OnStatusChanged(StatusCode.EncryptionReady);
            peer.OnStatusChanged(StatusCode.ProxyRefused2);
            Assert.IsTrue(peer.External.Debug.Any(line => line.StartsWith("Info: Encryption: EncryptionReady")));
            Assert.IsTrue(peer.External.Debug.Any(line => line.StartsWith("Error: The proxy refused")));
        }

        [Test]
        public void TheFirstConnectFixesTheMasterServer()
        {
            Assert.IsTrue(peer.Connect("first:1", "app", 0));
            Assert.AreEqual(PeerState.ConnectingToMaster, peer.State);
            peer.State = PeerState.Idle;
            peer.Connect("second:2", "other", 3);
            Assert.AreSequenceEqual(new[] {"first:1 app 0", "second:2 other 3"}, peer.Connects);
            Assert.AreEqual("first:1", peer.masterServerAddress);
            Assert.AreEqual("other", peer.appId);
            peer.State = PeerState.LeavingGameServer;
            peer.OnStatusChanged(StatusCode.Disconnected);
            Assert.AreEqual("first:1 other 0", peer.Connects.Last(), "back to the first master after a room");

            peer.State = PeerState.Disconnecting;
            Assert.IsFalse(peer.Connect("third:3", "app", 0), "still disconnecting");
            Assert.AreEqual(3, peer.Connects.Count);
        }

        [Test]
        public void RoomRequestsKeepTheRoomBeingEntered()
        {
            Assert.IsTrue(peer.OpCreateGame("made", false, true, 3, new Hashtable {{"k", 1}}));
            Room made = peer.mRoomToGetInto;
            Assert.AreEqual("made", made.name);
            Assert.IsFalse(made.visible);
            Assert.AreEqual((byte)3, made.maxPlayers);
            Assert.AreEqual(1, made.customProperties["k"]);
            Assert.IsNull(peer.mCurrentGame, "not entered yet");
            Assert.AreEqual("player", ((Hashtable)peer.Parameters.Last()[ParameterCode.ActorProperties])[(byte)255]);

            peer.OpJoin("joined");
            Assert.AreEqual("joined", peer.mRoomToGetInto.name);
            peer.OpJoinRandom(new Hashtable {{"mode", 2}});
            Assert.IsNull(peer.mRoomToGetInto.name);
            Assert.AreEqual(2, peer.mRoomToGetInto.customProperties["mode"]);
            peer.mRoomToGetInto.IsLocalClientInside = true;
            Assert.IsTrue(ReferenceEquals(peer.mRoomToGetInto, peer.mCurrentGame));

            int sent = peer.Operations.Count;
            Assert.IsFalse(peer.OpLeave(), "only from inside a room");
            Assert.AreEqual(sent, peer.Operations.Count);
            Assert.IsTrue(peer.External.Debug.Any(line => line.StartsWith("Error: OpLeave() refused")));
            peer.State = PeerState.Joined;
            Assert.IsTrue(peer.OpLeave());
            Assert.AreEqual(OperationCode.Leave, peer.Operations.Last());
            Assert.IsNull(peer.Parameters.Last());
            Assert.IsNull(peer.mRoomToGetInto);
        }

        [Test]
        public void LeavingTheGameServerCleansUpAndDestroysInstantiatedObjectsWhenAsked()
        {
            foreach (bool cleanUp in new[] {true, false})
            {
                ParleyNetwork.cleanUpPlayerObjects = cleanUp;
                var instantiated = new GameObject("instantiated");
                peer.instantiations[1] = instantiated;
                peer.mRoomToGetInto = new Room("r", null);
                peer.gameList["r"] = peer.mRoomToGetInto;
                peer.masterClient = peer.mLocalActor;
                peer.DisconnectFromGameServer();
                Assert.AreEqual(PeerState.LeavingGameServer, peer.State);
                Assert.IsNull(peer.mRoomToGetInto);
                Assert.IsNull(peer.masterClient);
                Assert.AreEqual(0, peer.gameList.Count);
                Assert.AreEqual(cleanUp ? 0 : 1, peer.instantiations.Count);
                Object.DestroyImmediate(instantiated);
            }
            ParleyNetwork.cleanUpPlayerObjects = true;
            Assert.AreEqual(2, peer.Disconnects);
        }

        [Test]
        public void NoEventIsRaisedOffline()
        {
            ParleyNetwork.offlineMode = true;
            try
            {
                Assert.IsFalse(peer.OpRaiseEvent(1, null, true, 0));
                Assert.IsFalse(peer.OpRaiseEvent(1, null, true, 0, new[] {2}));
                Assert.AreEqual(0, peer.Operations.Count);
            }
            finally
            {
                ParleyNetwork.offlineMode = false;
            }
            Assert.IsTrue(peer.OpRaiseEvent(1, null, true, 0));
        }

        [Test]
        public void AFacadeConnectReachesTheMasterAndADisconnectEndsIdle()
        {
            int port = GameProbe.StartServer();
            Assert.AreNotEqual(0, port, "the server runs");
            NetworkingPeer facadePeer = ParleyNetwork.networkingPeer;
            facadePeer.masterServerAddress = null;
            try
            {
                ParleyNetwork.Connect("127.0.0.1", port, "app");
                Assert.AreEqual(PeerState.ConnectingToMaster, ParleyNetwork.connectionStateDetailed);
                ServeUntil(facadePeer, () => facadePeer.State == PeerState.ConnectedToMaster);
                Assert.AreEqual(ConnectionState.Connected, ParleyNetwork.connectionState);
                Assert.AreEqual("127.0.0.1:" + port, facadePeer.masterServerAddress);
                GameProbe.BeginConsole();
                ParleyNetwork.offlineMode = true;
                Assert.IsTrue(GameProbe.EndConsole().Contains("Offline mode cannot be turned on while connected."));
                Assert.IsFalse(ParleyNetwork.offlineMode);
                ParleyNetwork.Disconnect();
                Assert.AreEqual(PeerState.Disconnecting, facadePeer.State);
                ServeUntil(facadePeer, () => facadePeer.State == PeerState.Idle);
                Assert.AreEqual(ConnectionState.Disconnected, ParleyNetwork.connectionState);
            }
            finally
            {
                facadePeer.StopThread();
                GameProbe.StopServer();
            }
        }

        static void ServeUntil(NetworkingPeer served, System.Func<bool> condition)
        {
            var clock = Stopwatch.StartNew();
            while (!condition())
            {
                if (clock.ElapsedMilliseconds > 20000)
                    Assert.Fail("Timed out in state " + served.State + ".");
                served.Service();
                Thread.Sleep(1);
            }
        }
    }
}
