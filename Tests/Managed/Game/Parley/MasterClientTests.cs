using System.Collections;
using System.Linq;
using Brindle.Client.Parley;
using Brindle.Client.Parley.Lite;
using VektuTesting;
using VektuTests.GameParley;
using static GameParleyTests.ServerMessages;

namespace GameParleyTests
{
    // The players' table and lists, the local player's number and name, and the master client:
    // the lowest actor number, kept while it stays, whose successor clears a leaver's cached events.
    public class MasterClientTests
    {
        readonly ScriptedNetworkingPeer peer;

        public MasterClientTests()
        {
            GameProbe.Peer();
            peer = new ScriptedNetworkingPeer();
            MessageRecorder.Listen();
        }

        void EnterPlayers(int local, params int[] others)
        {
            peer.ChangeLocalID(local);
            foreach (int number in others)
                peer.AddNewPlayer(number, new ParleyPlayer(false, number, "player " + number));
        }

        [Test]
        public void TheLowestNumberIsMasterUntilItLeavesAndItsSuccessorClearsTheLeaversCache()
        {
            foreach (bool cleanUp in new[] {true, false})
            {
                var scripted = new ScriptedNetworkingPeer();
                ParleyNetwork.cleanUpPlayerObjects = cleanUp;
                try
                {
                    MessageRecorder.Received.Clear();
                    scripted.ChangeLocalID(2);
                    scripted.AddNewPlayer(3, new ParleyPlayer(false, 3, "three"));
                    scripted.AddNewPlayer(1, new ParleyPlayer(false, 1, "one"));
                    scripted.CheckMasterClient();
                    scripted.CheckMasterClient();
                    Assert.AreEqual(1, scripted.masterClient.ID);
                    Assert.AreEqual("OnMasterClientSwitched(1)", MessageRecorder.Names, "sent once");

                    MessageRecorder.Received.Clear();
                    MessageRecorder.Arguments.Clear();
                    scripted.HandleEventLeave(1);
                    Assert.AreEqual("OnParleyPlayerDisconnected(1) OnMasterClientSwitched(2)", MessageRecorder.Names);
                    Assert.IsTrue(ReferenceEquals(scripted.mLocalActor, MessageRecorder.Arguments[1]), "the player itself");
                    Assert.IsTrue(ReferenceEquals(scripted.mLocalActor, scripted.masterClient));
                    int removals = scripted.Operations.Count(code => code == OperationCode.RaiseEvent);
                    Assert.AreEqual(cleanUp ? 1 : 0, removals, "cleanUp " + cleanUp);
                    if (cleanUp)
                    {
                        var parameters = scripted.Parameters.Last();
                        Assert.AreEqual((byte)0, parameters[ParameterCode.Code], "every event code");
                        Assert.AreEqual((byte)EventCaching.RemoveMatchingFromCache, parameters[ParameterCode.Cache]);
                        Assert.AreSequenceEqual(new[] {1}, (int[])parameters[ParameterCode.ActorList]);
                    }

                    MessageRecorder.Received.Clear();
                    scripted.HandleEventLeave(3);
                    Assert.AreEqual("OnParleyPlayerDisconnected(3)", MessageRecorder.Names, "no switch");
                    Assert.AreSequenceEqual(new[] {2}, scripted.playerListCopy.Select(player => player.ID).ToArray());
                    Assert.AreEqual(0, scripted.otherPlayerListCopy.Count);
                }
                finally
                {
                    ParleyNetwork.cleanUpPlayerObjects = true;
                }
            }
        }

        [Test]
        public void ALeaverWhoIsNotThereChangesNothing()
        {
            peer.DebugOut = DebugLevel.Warning;
            EnterPlayers(1, 2);
            peer.CheckMasterClient();
            MessageRecorder.Received.Clear();
            foreach (int number in new[] {7, -1})
                peer.HandleEventLeave(number);
            Assert.AreEqual("", MessageRecorder.Names);
            Assert.AreEqual(2, peer.actors.Count);
            Assert.AreEqual(2, peer.External.Debug.Count(line => line.StartsWith("Warning: A player left who is not")));
            peer.actors.Clear();
            peer.masterClient = null;
            peer.CheckMasterClient();
            Assert.IsNull(peer.masterClient, "no players, no master");
            Assert.AreEqual("", MessageRecorder.Names);
        }

        [Test]
        public void ASecondPlayerUnderANumberIsRefusedAndTheLocalPlayerIsNeverAnOtherPlayer()
        {
            EnterPlayers(4, 5);
            ParleyPlayer first = peer.actors[5];
            GameProbe.BeginConsole();
            peer.AddNewPlayer(5, new ParleyPlayer(false, 5, "impostor"));
            string console = GameProbe.EndConsole();
            Assert.IsTrue(console.Contains("actor number 5 is in the room already"), console);
            Assert.IsTrue(ReferenceEquals(first, peer.actors[5]));
            Assert.AreEqual(2, peer.playerListCopy.Count);
            Assert.AreSequenceEqual(new[] {5}, peer.otherPlayerListCopy.Select(player => player.ID).ToArray());

            peer.ChangeLocalID(9);
            Assert.IsFalse(peer.actors.ContainsKey(4));
            Assert.IsTrue(ReferenceEquals(peer.mLocalActor, peer.actors[9]));
            Assert.AreEqual(1, peer.playerListCopy.Count(player => ReferenceEquals(player, peer.mLocalActor)));
            Assert.IsFalse(peer.otherPlayerListCopy.Any(player => player.isLocal));
        }

        [Test]
        public void ANameSetWhileJoiningGoesOutOnceTheRoomIsEntered()
        {
            peer.PlayerName = "outside";
            Assert.AreEqual(0, peer.Operations.Count, "not in a room");
            Assert.AreEqual("outside", peer.mLocalActor.name);

            peer.OpJoin("r");
            peer.State = PeerState.Joining;
            peer.PlayerName = "joining";
            Assert.IsTrue(peer.nameUpdatePending);
            Assert.AreEqual(OperationCode.JoinGame, peer.Operations.Last(), "nothing sent yet");
            peer.OnOperationResponse(Response(OperationCode.JoinGame, 0, ParameterCode.ActorNr, 2));
            Assert.AreEqual(OperationCode.SetProperties, peer.Operations.Last());
            var parameters = peer.Parameters.Last();
            Assert.AreEqual(2, parameters[ParameterCode.ActorNr]);
            Assert.AreEqual("joining", ((Hashtable)parameters[ParameterCode.Properties])[ActorProperties.PlayerName]);
            Assert.AreEqual(true, parameters[ParameterCode.Broadcast]);
            Assert.IsFalse(peer.nameUpdatePending);

            int sent = peer.Operations.Count;
            peer.PlayerName = "joining";
            peer.PlayerName = "";
            Assert.AreEqual(sent, peer.Operations.Count, "unchanged and empty names are ignored");
            peer.PlayerName = "inside";
            Assert.AreEqual(sent + 1, peer.Operations.Count, "sent at once inside the room");
        }
    }
}
