using System.Diagnostics;
using System.Threading;
using Brindle.Client.Parley;
using VektuEngine;
using VektuTesting;
using VektuTests.GameParley;

namespace GameParleyTests
{
    // The static facade: what its initialisation made, the send rates, the offline mode, the
    // refusals of bad arguments and the acknowledgement thread of a paused queue.
    public class ParleyNetworkTests
    {
        // Longer than any wait of a loaded machine: only a thread that never ends reaches it.
        const int HangLimitMs = 20000;
        readonly NetworkingPeer peer = GameProbe.Peer();

        [Test]
        public void TheInitialisationMakesTheHiddenHandlerAndTheNamedPeer()
        {
            Assert.AreEqual(1000, ParleyNetwork.MaxViewIds);
            Assert.IsNull(ParleyNetwork.serverSettings, "no settings among the resources");
            ParleyHandler handler = ParleyNetwork.parleyMono;
            Assert.IsNotNull(handler);
            Assert.AreEqual(HideFlags.Hidden, handler.gameObject.hideFlags);
            Assert.IsTrue(ReferenceEquals(handler, ParleyHandler.instance));
            Assert.IsTrue(GameProbe.SurvivesLevelLoads(handler.gameObject));
            string name = ParleyNetwork.playerName;
            Assert.IsTrue(name.StartsWith("Guest"), name);
            int number = int.Parse(name.Substring("Guest".Length));
            Assert.IsTrue(number >= 1 && number <= 9998, name);
            Assert.AreEqual(20, peer.LimitOfUnreliableCommands);
            Assert.AreEqual(PeerState.Idle, ParleyNetwork.connectionStateDetailed);
            Assert.AreEqual(ConnectionState.Disconnected, ParleyNetwork.connectionState);
            Assert.IsFalse(ParleyNetwork.connected);
            Assert.IsTrue(ReferenceEquals(peer.mLocalActor, ParleyNetwork.player));
            Assert.AreEqual(0, ParleyNetwork.GetRoomList().Length);
            Assert.IsTrue(ParleyNetwork.cleanUpPlayerObjects);
        }

        [Test]
        public void TheSerializationRateNeverExceedsTheSendRateAndRatesStayWithinBounds()
        {
            try
            {
                Assert.AreEqual(20, ParleyNetwork.sendRate);
                Assert.AreEqual(10, ParleyNetwork.sendRateOnSerialize);
                ParleyNetwork.sendRate = 5;
                Assert.AreEqual(5, ParleyNetwork.sendRateOnSerialize);
                Assert.AreEqual(200, ParleyNetwork.parleyMono.sendIntervalMs);
                GameProbe.BeginConsole();
                ParleyNetwork.sendRateOnSerialize = 30;
                Assert.IsTrue(GameProbe.EndConsole().Contains("sendRateOnSerialize 30 is above sendRate 5"));
                Assert.AreEqual(5, ParleyNetwork.sendRateOnSerialize);
                foreach (int bad in new[] {0, -3, 1001})
                {
                    GameProbe.BeginConsole();
                    ParleyNetwork.sendRate = bad;
                    ParleyNetwork.sendRateOnSerialize = bad;
                    string console = GameProbe.EndConsole();
                    Assert.IsTrue(console.Contains("sendRate " + bad + " refused") &&
                                      console.Contains("sendRateOnSerialize " + bad + " refused"), console);
                    Assert.AreEqual(5, ParleyNetwork.sendRate);
                }
                ParleyNetwork.sendRate = 1000;
                Assert.AreEqual(1, ParleyNetwork.parleyMono.sendIntervalMs);
            }
            finally
            {
                ParleyNetwork.sendRate = 20;
                ParleyNetwork.sendRateOnSerialize = 10;
            }
            Assert.AreEqual(100, ParleyNetwork.parleyMono.serializeIntervalMs);
        }

        [Test]
        public void OfflineTheClientIsConnectedMasterAndPlaysInALocalRoom()
        {
            ParleyNetwork.offlineMode = true;
            try
            {
                Assert.IsTrue(ParleyNetwork.connected);
                Assert.AreEqual(ConnectionState.Connected, ParleyNetwork.connectionState);
                Assert.AreEqual(PeerState.ConnectedToMaster, ParleyNetwork.connectionStateDetailed);
                Assert.IsTrue(ParleyNetwork.isMasterClient);
                Assert.IsTrue(ReferenceEquals(peer.mLocalActor, ParleyNetwork.masterClient));
                Assert.AreEqual(1, ParleyNetwork.player.ID);
                Assert.IsTrue(ReferenceEquals(ParleyNetwork.player, peer.GetPlayerWithID(1)));
                Assert.IsNull(ParleyNetwork.room);
                GameProbe.BeginConsole();
                ParleyNetwork.CreateRoom("");
                ParleyNetwork.JoinRoom("");
                ParleyNetwork.LeaveRoom();
                string console = GameProbe.EndConsole();
                Assert.IsTrue(console.Contains("CreateRoom() refused: a room needs a name."), console);
                Assert.IsTrue(console.Contains("JoinRoom() refused: a room needs a name."), console);
                Assert.IsTrue(console.Contains("LeaveRoom() refused: not in a room."), console);
                ParleyNetwork.CreateRoom("r");
                Room first = ParleyNetwork.room, second = ParleyNetwork.room;
                Assert.IsNotNull(first);
                Assert.IsFalse(ReferenceEquals(first, second), "a new room at every read");
                Assert.AreEqual(first.name, second.name);
                Assert.IsTrue(ParleyNetwork.isNonMasterClientInGame == false);
                GameProbe.BeginConsole();
                ParleyNetwork.JoinRandomRoom();
                Assert.IsTrue(GameProbe.EndConsole().Contains("already in a room"));
                Assert.AreEqual(0, ParleyNetwork.GetRoomList().Length);
                ParleyNetwork.LeaveRoom();
                Assert.IsNull(ParleyNetwork.room);
                ParleyNetwork.JoinRandomRoom();
                Assert.IsNotNull(ParleyNetwork.room);
                ParleyNetwork.LeaveRoom();
                Assert.IsTrue(ParleyNetwork.VerifyCanUseNetwork());
            }
            finally
            {
                ParleyNetwork.offlineMode = false;
                peer.masterClient = null;
                peer.ChangeLocalID(-1);
            }
            Assert.IsFalse(ParleyNetwork.connected);
            GameProbe.BeginConsole();
            Assert.IsFalse(ParleyNetwork.VerifyCanUseNetwork());
            ParleyNetwork.InitializeSecurity();
            ParleyNetwork.SendOutgoingCommands();
            string refusals = GameProbe.EndConsole();
            Assert.IsTrue(refusals.Contains("The network cannot be used"), refusals);
            Assert.IsTrue(refusals.Contains("InitializeSecurity() needs a connection."), refusals);
        }

        // A client that played offline and then joins another's room must not think itself master.
        [Test]
        public void LeavingOfflineModeLeavesNoMasterAndNoRoom()
        {
            try
            {
                ParleyNetwork.offlineMode = true;
                ParleyNetwork.CreateRoom("offline");
                ParleyNetwork.offlineMode = false;
                Assert.IsNull(ParleyNetwork.masterClient);
                Assert.IsFalse(ParleyNetwork.isMasterClient);
                ParleyNetwork.offlineMode = true;
                Assert.IsNull(ParleyNetwork.room, "the local room went with the mode");
            }
            finally
            {
                ParleyNetwork.offlineMode = false;
                peer.ChangeLocalID(-1);
            }
        }

        [Test]
        public void ConnectRefusesABadPortOrAddressAndConnectUsingSettingsNeedsTheAsset()
        {
            var cases = new[]
            {
                new {Address = "127.0.0.1", Port = 0, Line = "Connect() refused: port 0."},
                new {Address = "127.0.0.1", Port = -1, Line = "Connect() refused: port -1."},
                new {Address = "ab", Port = 5055, Line = "Connect() refused: server address 'ab'."},
            };
            foreach (var refused in cases)
            {
                GameProbe.BeginConsole();
                ParleyNetwork.Connect(refused.Address, refused.Port, "app");
                string console = GameProbe.EndConsole();
                Assert.IsTrue(console.Contains(refused.Line), console);
                Assert.AreEqual(PeerState.Idle, ParleyNetwork.connectionStateDetailed);
            }
            GameProbe.BeginConsole();
            ParleyNetwork.ConnectUsingSettings();
            Assert.IsTrue(GameProbe.EndConsole().Contains("No server settings at " + NetworkingPeer.serverSettingsAssetPath));
        }

        [Test]
        public void ConnectLeavesOfflineModeResumesTheQueueAndOnlyWarnsWhileConnecting()
        {
            int port = GameProbe.StartServer();
            try
            {
                ParleyNetwork.offlineMode = true;
                ParleyNetwork.isMessageQueueRunning = false;
                GameProbe.BeginConsole();
                ParleyNetwork.Connect("127.0.0.1", port, "app");
                string console = GameProbe.EndConsole();
                Assert.IsTrue(console.Contains("Connect() turned offline mode off."), console);
                Assert.IsTrue(console.Contains("Connect() resumed the message queue."), console);
                Assert.IsFalse(ParleyNetwork.offlineMode);
                Assert.IsTrue(ParleyNetwork.isMessageQueueRunning);
                Assert.AreEqual(PeerState.ConnectingToMaster, ParleyNetwork.connectionStateDetailed);
                GameProbe.BeginConsole();
                ParleyNetwork.Connect("127.0.0.1", port, "app");
                Assert.IsTrue(GameProbe.EndConsole().Contains("Connect() ignored: the peer is Connecting."));
            }
            finally
            {
                ParleyNetwork.offlineMode = false;
                peer.StopThread();
                var clock = Stopwatch.StartNew();
                while (peer.State != PeerState.Idle && clock.ElapsedMilliseconds < HangLimitMs)
                {
                    peer.Service();
                    Thread.Sleep(1);
                }
                peer.masterClient = null;
                GameProbe.StopServer();
            }
            Assert.AreEqual(PeerState.Idle, peer.State);
        }

        [Test]
        public void CloseConnectionNeedsANetworkAndAPlayer()
        {
            ParleyNetwork.offlineMode = true;
            try
            {
                GameProbe.BeginConsole();
                ParleyNetwork.CloseConnection(null);
                string console = GameProbe.EndConsole();
                Assert.IsTrue(console.Contains("CloseConnection() needs a player."), console);
                Assert.IsFalse(console.Contains("obeyed only from the master client"), "offline the client is the master");
                Assert.AreEqual(Time.time, ParleyNetwork.time, "offline time is the engine's");
            }
            finally
            {
                ParleyNetwork.offlineMode = false;
                peer.masterClient = null;
            }
            GameProbe.BeginConsole();
            ParleyNetwork.CloseConnection(new ParleyPlayer(false, 2, "two"));
            Assert.IsTrue(GameProbe.EndConsole().Contains("The network cannot be used"));
        }

        [Test]
        public void ServerSettingsPointAtTheCloudOrAnOwnServer()
        {
            GameProbe.RegisterRuntimeScript(typeof(ServerSettings));
            var settings = ScriptableObject.CreateInstance<ServerSettings>();
            settings.UseMyServer("10.0.0.2", 6000, null);
            Assert.AreEqual(ServerHostingOption.OwnServer, settings.hostingOption);
            Assert.AreEqual("10.0.0.2", settings.serverAddress);
            Assert.AreEqual(6000, settings.serverPort);
            Assert.AreEqual(ServerSettings.DefaultAppID, settings.appId);
            settings.UseCloud("game");
            Assert.AreEqual(ServerHostingOption.Cloud, settings.hostingOption);
            Assert.AreEqual(ServerSettings.DefaultCloudServerUrl, settings.serverAddress);
            Assert.AreEqual(ServerSettings.DefaultMasterPort, settings.serverPort);
            Assert.AreEqual("game", settings.appId);
            Assert.IsTrue(settings.ToString().Contains(ServerSettings.DefaultCloudServerUrl));
            Object.DestroyImmediate(settings);
        }

        [Test]
        public void APausedQueueIsAcknowledgedByOneThreadThatEndsOnceItRunsAgain()
        {
            ParleyNetwork.isMessageQueueRunning = false;
            Thread acknowledger = ParleyHandler.Acknowledger;
            Assert.IsNotNull(acknowledger);
            Assert.IsTrue(peer.IsSendingOnlyAcks);
            ParleyNetwork.isMessageQueueRunning = true;
            Assert.IsFalse(peer.IsSendingOnlyAcks);
            ParleyNetwork.isMessageQueueRunning = false;
            Thread repauseAcknowledger = ParleyHandler.Acknowledger;
            // A starved test may leave the thread its look at the short run before the second
            // pause: it then ends and the pause starts the next one. Two never acknowledge at once.
            Assert.IsTrue(ReferenceEquals(acknowledger, repauseAcknowledger) || acknowledger.Join(HangLimitMs),
                          "a quick pause keeps the one thread");
            ParleyNetwork.isMessageQueueRunning = true;
            Assert.IsTrue(repauseAcknowledger.Join(HangLimitMs), "the thread ends");
            Assert.IsNull(ParleyHandler.Acknowledger);
        }
    }
}
