using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.GameParley;

namespace GameParleyTests
{
    // Remote calls between clients of the realtime server in this process: each client has its
    // own object for the same view, named after the client, whose greeter records what reaches it.
    public class ParleyRpcEndToEndTests
    {
        const int ViewID = 1001;
        const int RoomViewID = 5;
        readonly LoopbackClients clients = new LoopbackClients();
        readonly Dictionary<NetworkingPeer, ParleyView> views = new Dictionary<NetworkingPeer, ParleyView>();

        public ParleyRpcEndToEndTests()
        {
            GameProbe.RegisterRuntimeScript(typeof(ParleyView));
            GameProbe.RegisterRuntimeScript(typeof(RpcGreeter));
            RpcCalls.Calls.Clear();
        }

        // The facade's object takes the ID first, through the view; the others' objects find the
        // facade's table taken and are entered in their own peer's table directly. The facade's
        // object is destroyed first, so the others find no entry of the ID to remove.
        // By default the facade's first view; another number names a view of the room, which no
        // player's departure takes away.
        void GiveView(NetworkingPeer peer, string name, int id = ViewID)
        {
            var holder = new GameObject(name);
            ParleyView view = holder.AddComponent<ParleyView>();
            holder.AddComponent<RpcGreeter>();
            if (ReferenceEquals(peer, clients.Facade))
            {
                view.viewID = id == ViewID ? new ParleyViewID(1, peer.mLocalActor) : new ParleyViewID(id, null);
            }
            else
            {
                view.viewID = new ParleyViewID(id, null);
                peer.parleyViews[id] = view;
            }
            views[peer] = view;
        }

        void Close()
        {
            try
            {
                foreach (ParleyView view in views.Values)
                {
                    if (view != null)
                        Object.DestroyImmediate(view.gameObject);
                }
                RpcCalls.Calls.Clear();
            }
            finally
            {
                clients.Close();
            }
        }

        bool Received(string call)
        {
            return RpcCalls.Calls.Contains(call);
        }

        [Test]
        public void ABufferedCallReachesALateJoinerUntilTheViewsCallsAreRemoved()
        {
            try
            {
                clients.ConnectFacade();
                NetworkingPeer second = clients.ConnectedClient("second");
                NetworkingPeer third = clients.ConnectedClient("third");
                clients.CreateRoomOnFacade("calls");
                GiveView(clients.Facade, "facade");
                GiveView(second, "second");
                GiveView(third, "third");
                Assert.AreEqual(ViewID, views[clients.Facade].viewID.ID);

                views[clients.Facade].RPC("Greet", ParleyTargets.AllBuffered, "hello");
                Assert.AreEqual("facade:hello from 1", string.Join(" ", RpcCalls.Calls.ToArray()), "run inside the call");
                clients.Join(second, "calls");
                clients.ServeUntil(() => Received("second:hello from 1"), "the cached call at the joiner");

                ParleyNetwork.RemoveRPCs(views[clients.Facade]);
                // A live call after the removal: once it arrives, anything cached would have come first.
                views[clients.Facade].RPC("Greet", ParleyTargets.Others, "live");
                clients.ServeUntil(() => Received("second:live from 1"), "the live call");
                clients.Join(third, "calls");
                views[clients.Facade].RPC("Greet", ParleyTargets.Others, "after");
                clients.ServeUntil(() => Received("third:after from 1"), "the call after the third's join");
                Assert.IsFalse(Received("third:hello from 1"), string.Join(" ", RpcCalls.Calls.ToArray()));
                Assert.IsFalse(Received("third:live from 1"));
            }
            finally
            {
                Close();
            }
        }

        [Test]
        public void CallsToTheMasterClientFollowItWhenItLeaves()
        {
            try
            {
                clients.ConnectFacade();
                NetworkingPeer second = clients.ConnectedClient("second");
                NetworkingPeer third = clients.ConnectedClient("third");
                clients.CreateRoomOnFacade("master");
                clients.Join(second, "master");
                clients.Join(third, "master");
                clients.ServeUntil(() => clients.Peers.TrueForAll(peer => peer.actors.Count == 3), "three players everywhere");
                // The leaving master's own objects go with it, so the calls go through the room's.
                GiveView(clients.Facade, "facade", RoomViewID);
                GiveView(second, "second", RoomViewID);
                GiveView(third, "third", RoomViewID);

                third.RPC(views[third], "Greet", ParleyTargets.MasterClient, new object[] {"to master"});
                clients.ServeUntil(() => Received("facade:to master from 3"), "the master's call");
                views[clients.Facade].RPC("Greet", ParleyTargets.MasterClient, "own");
                Assert.IsTrue(Received("facade:own from 1"), "the master runs its own call at once");
                second.RPC(views[second], "Greet", ParleyTargets.All, new object[] {"marker"});
                clients.ServeUntil(() => Received("third:marker from 2") && Received("facade:marker from 2"), "the marker");
                Assert.AreEqual(0, RpcCalls.Calls.FindAll(call => call.Contains("master") && !call.StartsWith("facade")).Count,
                                string.Join(" ", RpcCalls.Calls.ToArray()));
                Assert.IsFalse(Received("second:own from 1") || Received("third:own from 1"));

                ParleyNetwork.Disconnect();
                clients.ServeUntil(() => second.actors.Count == 2 && third.actors.Count == 2, "the master gone");
                third.RPC(views[third], "Greet", ParleyTargets.MasterClient, new object[] {"to new master"});
                clients.ServeUntil(() => Received("second:to new master from 3"), "the new master's call");
                Assert.IsFalse(Received("third:to new master from 3"));
            }
            finally
            {
                Close();
            }
        }
    }
}
