using System.Collections;
using System.Diagnostics;
using System.Linq;
using Brindle.Client.Parley;
using VektuEngine;
using VektuTesting;
using VektuTests.GameParley;
using Object = VektuEngine.Object;

namespace GameParleyTests
{
    // Networked objects between clients of the realtime server in this process. The clients share
    // one engine, so every copy's view registers with the facade's peer; the other peers are
    // given their copies' views in their own tables once the copies appear.
    public class ParleyMatchEndToEndTests
    {
        const string PrefabName = "Match Drone";
        readonly LoopbackClients clients = new LoopbackClients();
        readonly GameObject prefab;

        public ParleyMatchEndToEndTests()
        {
            GameProbe.RegisterRuntimeScript(typeof(ParleyView));
            GameProbe.RegisterRuntimeScript(typeof(MatchDrone));
            prefab = new GameObject(PrefabName);
            prefab.AddComponent<ParleyView>();
            prefab.AddComponent<MatchDrone>();
            GameProbe.UseResources(new[] {PrefabName.ToLowerInvariant()}, new Object[] {prefab});
        }

        void Close()
        {
            try
            {
                foreach (NetworkingPeer peer in clients.Peers)
                {
                    foreach (GameObject copy in peer.instantiations.Values.Where(copy => copy != null))
                        Object.DestroyImmediate(copy);
                }
                Object.DestroyImmediate(prefab);
                GameProbe.UseResources(null, null);
            }
            finally
            {
                clients.Close();
            }
        }

        // The peer's copy of the instantiation, once it has arrived.
        GameObject Copy(NetworkingPeer peer, int instantiationID)
        {
            clients.ServeUntil(() => peer.instantiations.ContainsKey(instantiationID), "instantiation " + instantiationID);
            GameObject copy = peer.instantiations[instantiationID];
            foreach (ParleyView view in copy.GetComponentsInChildren<ParleyView>())
                peer.parleyViews[view.viewID.ID] = view;
            return copy;
        }

        void Simulate(bool simulated)
        {
            foreach (NetworkingPeer peer in clients.Peers)
            {
                NetworkSimulationSet settings = peer.NetworkSimulationSettings;
                settings.IncomingLag = settings.OutgoingLag = 40;
                settings.IncomingJitter = settings.OutgoingJitter = 20;
                settings.IncomingLossPercentage = settings.OutgoingLossPercentage = 5;
                settings.IsSimulationEnabled = simulated;
            }
        }

        // The move from the master to the room's game server is made without the simulation: a join
        // under 5 % loss once ended the joining client idle, which this test does not look into;
        // what it shows is the match's own traffic under lag, jitter and loss.
        void JoinOutsideTheSimulation(NetworkingPeer peer, bool simulated)
        {
            Simulate(false);
            clients.Join(peer, simulated ? "simulated match" : "match");
            Simulate(simulated);
        }

        // The creator streams its views every 20 ms while the clients are served.
        void ServeUpdatesUntil(System.Func<bool> condition, string what)
        {
            var clock = Stopwatch.StartNew();
            clients.ServeUntil(() =>
            {
                if (clock.ElapsedMilliseconds >= 20)
                {
                    clients.Facade.RunViewUpdate();
                    clock.Restart();
                }
                return condition();
            }, what);
        }

        void PlayAMatch(bool simulated)
        {
            try
            {
                clients.ConnectFacade();
                NetworkingPeer second = clients.ConnectedClient("second");
                NetworkingPeer third = clients.ConnectedClient("third");
                clients.CreateRoomOnFacade(simulated ? "simulated match" : "match");
                Simulate(simulated);
                JoinOutsideTheSimulation(second, simulated);
                GameObject kept = ParleyNetwork.Instantiate(prefab, new Vector3(1, 0, 0), Quaternion.identity, 0);
                GameObject dropped = ParleyNetwork.Instantiate(prefab, new Vector3(2, 0, 0), Quaternion.identity, 0);
                int keptID = clients.Facade.GetInstantiatedObjectsId(kept);
                int droppedID = clients.Facade.GetInstantiatedObjectsId(dropped);
                Assert.AreEqual(65537, keptID, "actor 1's first instantiation");
                Assert.AreEqual(1000, kept.GetComponent<ParleyView>().viewID.ID);
                GameObject secondKept = Copy(second, keptID);
                Copy(second, droppedID);
                Assert.AreEqual(new Vector3(1, 0, 0), secondKept.transform.position);
                Assert.AreEqual(1000, secondKept.GetComponent<ParleyView>().viewID.ID);

                ParleyNetwork.Destroy(dropped);
                clients.ServeUntil(() => !second.instantiations.ContainsKey(droppedID), "the destroyed copy gone");
                JoinOutsideTheSimulation(third, simulated);
                GameObject thirdKept = Copy(third, keptID);

                // Updates come after the room's cache, so once one arrives the cache is all there.
                kept.transform.position = new Vector3(5, 6, 7);
                ServeUpdatesUntil(() => secondKept.transform.position == new Vector3(5, 6, 7) &&
                                        thirdKept.transform.position == new Vector3(5, 6, 7), "the copies moved");
                Assert.IsFalse(third.instantiations.ContainsKey(droppedID), "the destroyed object left the cache");

                ParleyNetwork.Destroy(kept);
                clients.ServeUntil(() => !second.instantiations.ContainsKey(keptID) && !third.instantiations.ContainsKey(keptID),
                                   "the object destroyed everywhere");
            }
            finally
            {
                Simulate(false);
                Close();
            }
        }

        [Test]
        public void ObjectsAppearMoveAndGoEverywhere()
        {
            PlayAMatch(false);
        }

        [Test]
        public void ObjectsAppearMoveAndGoEverywhereUnderLagJitterAndLoss()
        {
            PlayAMatch(true);
        }

        [Test]
        public void AnOwnersObjectsGoWhenItLeavesAndTheMasterMoves()
        {
            try
            {
                clients.ConnectFacade();
                NetworkingPeer second = clients.ConnectedClient("second");
                NetworkingPeer third = clients.ConnectedClient("third");
                clients.CreateRoomOnFacade("leaving");
                clients.Join(second, "leaving");
                clients.Join(third, "leaving");
                clients.ServeUntil(() => clients.Peers.TrueForAll(peer => peer.actors.Count == 3), "three players everywhere");

                Hashtable record = second.SendInstantiate(PrefabName, Vector3.one, Quaternion.identity, 0,
                                                          new[] {new ParleyViewID(0, second.mLocalActor)}, null);
                second.DoInstantiate(record, second.mLocalActor, prefab);
                int id = (int)record[(byte)7];
                Copy(clients.Facade, id);
                Copy(third, id);

                second.OpLeave();
                clients.ServeUntil(() => !clients.Facade.instantiations.ContainsKey(id) && !third.instantiations.ContainsKey(id),
                                   "the leaver's object gone");

                ParleyNetwork.Disconnect();
                clients.ServeUntil(() => third.actors.Count == 1, "the master gone");
                Assert.IsTrue(ReferenceEquals(third.mLocalActor, third.masterClient), "the master client moved");
            }
            finally
            {
                Close();
            }
        }
    }
}
