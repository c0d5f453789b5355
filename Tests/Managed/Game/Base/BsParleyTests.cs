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
    // A listener that keeps nothing: the tests read the peers' own state.
    sealed class QuietListener : IParleyPeerListener
    {
        public void DebugReturn(DebugLevel level, string message)
        {
        }

        public void OnOperationResponse(OperationResponse operationResponse)
        {
        }

        public void OnStatusChanged(StatusCode statusCode)
        {
        }

        public void OnEvent(EventData eventData)
        {
        }
    }

    // Bs over Parley: offline, where the client is master of a local room, and on the realtime
    // server in this process, where another client made the room.
    public partial class BsTests
    {
        static NetworkingPeer Facade()
        {
            BaseProbe.RegisterRuntimeScript(typeof(ParleyHandler));
            return ParleyNetwork.networkingPeer;
        }

        void Offline(Action test)
        {
            NetworkingPeer peer = Facade();
            ParleyNetwork.offlineMode = true;
            try
            {
                ParleyNetwork.CreateRoom("base");
                WithLoader(false, test);
            }
            finally
            {
                ParleyNetwork.offlineMode = false;
                peer.parleyViews.Clear();
            }
        }

        // An object whose view belongs to the player, numbered 1 among the player's views.
        static ParleyNetScript ParleyNetworked(string name, ParleyPlayer owner, int number)
        {
            var holder = new GameObject(name);
            ParleyView view = holder.AddComponent<ParleyView>();
            view.viewID = new ParleyViewID(number, owner);
            return holder.AddComponent<ParleyNetScript>();
        }

        [Test]
        public void OnParleyEveryFormCountsOnce()
        {
            Offline(() => {
                ParleyNetScript bs = ParleyNetworked("Caller", ParleyNetwork.player, 1);
                try
                {
                    Assert.IsTrue(bs.Master);
                    Assert.IsTrue(bs.IsMine);
                    Assert.IsTrue(bs.IsHost, "owned by the master client");
                    Assert.AreEqual(1001, bs.ViewID2);
                    Assert.AreEqual(1, bs.owned2);
                    Assert.IsTrue(ReferenceEquals(ParleyNetwork.player, bs.MyNetworkPlayer));
                    bs.OnParleyPlayerConnected(ParleyNetwork.player);
                    Assert.AreEqual(1, bs.connected, "the master brings the joiner up to date");
                    int before = ParleyView.sentRpcCount;
                    bs.CallRPC(bs.Greet, "all");
                    bs.CallRPCBuffered("Greet", new object[] {"buffered"});
                    bs.CallRPCTo(bs.Greet, "joiner");
                    bs.CallRPCTo2("Greet", bs.owner, new object[] {"owner"});
                    Assert.AreEqual(before + 4, ParleyView.sentRpcCount);
                    Assert.AreEqual("Greet(all) Greet(buffered) Greet(joiner) Greet(owner)",
                                    string.Join(" ", NetScript.Calls.ToArray()));
                    string console = BaseProbe.Console(() => bs.CallRPCTo2("Greet", default(NetworkPlayer), new object[] {"x"}));
                    Assert.IsTrue(console.Contains("CallRPCTo2 Greet: a NetworkPlayer is no Parley player."), console);
                    Assert.AreEqual(before + 4, ParleyView.sentRpcCount, "nothing sent");
                }
                finally
                {
                    Object.DestroyImmediate(bs.gameObject);
                }
            });
        }

        [Test]
        public void OnParleyDelegateFormsSendExactlyTheirArguments()
        {
            Offline(() => {
                ParleyNetScript bs = ParleyNetworked("Caller", ParleyNetwork.player, 1);
                try
                {
                    bs.CallRPC(bs.SetLife, 30, (ParleyViewID)bs.ViewID);
                    bs.CallRPC(bs.Nothing);
                    Assert.AreEqual("SetLife(30, 1001) Nothing()", string.Join(" ", NetScript.Calls.ToArray()));
                    Assert.AreEqual(2, NetScript.Arguments[0].Length);
                    Assert.AreEqual(30, (int)NetScript.Arguments[0][0]);
                    Assert.IsTrue(ReferenceEquals(bs.ViewID, NetScript.Arguments[0][1]));
                    Assert.IsNotNull(NetScript.Arguments[1], "an empty array, not null");
                    Assert.AreEqual(0, NetScript.Arguments[1].Length);
                    Assert.IsTrue(ReferenceEquals(bs, Bs.ToObject<ParleyNetScript>(bs.ViewID)));
                    Assert.IsNull(Bs.ToObject<ParleyNetScript>(default(NetworkViewID)), "the other back end's kind");
                    Assert.IsNull(Bs.ToObject<ParleyNetScript>(new ParleyViewID(7, null)), "no view carries it");
                }
                finally
                {
                    Object.DestroyImmediate(bs.gameObject);
                }
            });
        }

        // The cached answer follows a transfer of the view to another player.
        [Test]
        public void IsMineFollowsAnOwnershipChange()
        {
            Offline(() => {
                ParleyNetScript bs = ParleyNetworked("Owned", ParleyNetwork.player, 2);
                try
                {
                    Assert.IsTrue(bs.IsMine);
                    var other = new ParleyPlayer(false, 2, "other");
                    bs.GetComponent<ParleyView>().viewID = new ParleyViewID(2, other);
                    Assert.IsFalse(bs.IsMine, "asked again after the transfer");
                    Assert.IsFalse(bs.IsHost);
                    bs.offlineMode = false;
                    Assert.IsFalse(ParleyNetwork.offlineMode, "written through");
                }
                finally
                {
                    Object.DestroyImmediate(bs.gameObject);
                }
            });
        }

        // Parley gets the group as it is; the engine's private groups are its own.
        [Test]
        public void OnParleyInstantiationPassesTheGroupThrough()
        {
            Offline(() => {
                var prefab = new GameObject("Drone");
                prefab.AddComponent<ParleyView>();
                prefab.AddComponent<ParleyNetScript>();
                BaseProbe.UseResources(new[] {"drone"}, new Object[] {prefab});
                ParleyNetScript bs = ParleyNetworked("Maker", ParleyNetwork.player, 3);
                GameObject made = null;
                try
                {
                    Bs.networkGroups = new bool[32];
                    made = (GameObject)bs.NetworkInstantiate(prefab, Vector3.zero, Quaternion.identity, 7);
                    Assert.IsNotNull(made);
                    Assert.AreEqual(7, made.GetComponent<ParleyView>().group);
                    Assert.IsFalse(Bs.networkGroups[1], "no engine group taken");
                }
                finally
                {
                    if (made != null)
                        Object.DestroyImmediate(made);
                    Object.DestroyImmediate(bs.gameObject);
                    Object.DestroyImmediate(prefab);
                    BaseProbe.UseResources(null, null);
                }
            });
        }


        // Another client made the room, so the facade is not its master: a join is remembered but
        // brings nobody up to date, and the other client's call for the facade's object passes
        // the guard only where its rule lets it.
        [Test]
        public void OnTheServerANonMasterRemembersJoinersAndTheGuardFiltersCalls()
        {
            NetworkingPeer facade = Facade();
            int port = BaseProbe.StartParleyServer();
            Assert.AreNotEqual(0, port, "the server runs");
            var other = new NetworkingPeer(new QuietListener(), "other", "1.0", ConnectionProtocol.Udp);
            var peers = new[] {facade, other};
            var objects = new List<GameObject>();
            facade.masterServerAddress = null;
            try
            {
                WithLoader(false, () => {
                    other.Connect("127.0.0.1:" + port, "app", 0);
                    ParleyNetwork.Connect("127.0.0.1", port, "app");
                    ParleyServing.ServeUntil(peers, () => other.State == PeerState.InLobby && facade.State == PeerState.InLobby, "both in the lobby");
                    other.OpCreateGame("base", true, true, 4, null);
                    ParleyServing.ServeUntil(peers, () => other.State == PeerState.Joined, "the room made");
                    ParleyServing.ServeUntil(peers, () => facade.gameList.ContainsKey("base"), "the room listed");
                    facade.OpJoin("base");
                    ParleyServing.ServeUntil(peers, () => facade.State == PeerState.Joined && other.actors.Count > 1, "the join");

                    ParleyNetScript bs = ParleyNetworked("Facade's", ParleyNetwork.player, 1);
                    objects.Add(bs.gameObject);
                    Assert.IsFalse(bs.Master, "the other client made the room");
                    Assert.IsFalse(bs.IsHost, "the master is the other client");
                    bs.OnParleyPlayerConnected(ParleyNetwork.masterClient);
                    Assert.AreEqual(0, bs.connected, "only the master brings joiners up to date");
                    Assert.IsTrue(ReferenceEquals(ParleyNetwork.masterClient, bs.lastParleyPlayer));

                    var copyHolder = new GameObject("Other's copy");
                    objects.Add(copyHolder);
                    ParleyView copy = copyHolder.AddComponent<ParleyView>();
                    copy.viewID = new ParleyViewID(bs.ViewID2, null);
                    other.parleyViews[bs.ViewID2] = copy;
                    RemoteCallRules.Add(typeof(ParleyNetScript), "Greet", RemoteCallRule.Owner, CheckGreeting);
                    int otherNumber = other.mLocalActor.ID;
                    int dropped = RemoteCallRules.DropsFrom(otherNumber);
                    BaseProbe.FreshReportWindow();
                    string console = BaseProbe.Console(() => {
                        other.RPC(copy, "Greet", ParleyTargets.Others, new object[] {"hostile"});
                        ParleyServing.ServeUntil(peers, () => RemoteCallRules.DropsFrom(otherNumber) > dropped, "the drop");
                    });
                    Assert.AreEqual(0, NetScript.Calls.Count, "the call did not run");
                    Assert.IsTrue(console.Contains("Dropped remote call ParleyNetScript.Greet from player " + otherNumber +
                                                   ": only the owner may send it"), console);
                    RemoteCallRules.Add(typeof(ParleyNetScript), "Greet", RemoteCallRule.Anyone, CheckGreeting);
                    other.RPC(copy, "Greet", ParleyTargets.Others, new object[] {"friendly"});
                    ParleyServing.ServeUntil(peers, () => NetScript.Calls.Count > 0, "the friendly call");
                    Assert.AreEqual("Greet(friendly)", NetScript.Calls[0]);
                });
            }
            finally
            {
                ParleyNetScript.AllowAll();
                foreach (GameObject made in objects)
                    Object.DestroyImmediate(made);
                ParleyServing.End(facade, other);
            }
        }

        static string CheckGreeting(MonoBehaviour target, object[] args, int sender)
        {
            return RemoteCallRules.Expect(args, typeof(string));
        }
    }
}
