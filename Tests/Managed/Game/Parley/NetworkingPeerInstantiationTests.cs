using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using Brindle.Client.Parley;
using VektuEngine;
using VektuTesting;
using VektuTests.GameParley;
using Object = VektuEngine.Object;

namespace GameParleyTests
{
    public class NetworkingPeerInstantiationTests
    {
        readonly ScriptedNetworkingPeer peer = new ScriptedNetworkingPeer();
        readonly List<GameObject> made = new List<GameObject>();
        readonly ParleyPlayer three = new ParleyPlayer(false, 3, "three");
        readonly ParleyPlayer four = new ParleyPlayer(false, 4, "four");

        public NetworkingPeerInstantiationTests()
        {
            GameProbe.Peer();
            foreach (Type script in new[] {typeof(ParleyView), typeof(SpawnRecorder)})
                GameProbe.RegisterRuntimeScript(script);
            SpawnRecorder.Infos.Clear();
            SpawnRecorder.Views.Clear();
            // The local player is 2; players 3 and 4 are in the room, 4 is the master client.
            peer.ChangeLocalID(2);
            peer.AddNewPlayer(3, three);
            peer.AddNewPlayer(4, four);
            peer.masterClient = four;
            peer.Connected = true;
        }

        void Clean()
        {
            foreach (GameObject gameObject in made.Concat(peer.instantiations.Values))
            {
                if (gameObject != null)
                    Object.DestroyImmediate(gameObject);
            }
        }

        // A prefab of a root view with the spawn recorder, an inactive child view and an active one.
        GameObject Prefab()
        {
            var root = new GameObject("Drone");
            made.Add(root);
            root.AddComponent<ParleyView>();
            root.AddComponent<SpawnRecorder>();
            var hidden = new GameObject("hidden");
            hidden.transform.parent = root.transform;
            hidden.AddComponent<ParleyView>();
            hidden.active = false;
            var arm = new GameObject("arm");
            arm.transform.parent = root.transform;
            arm.AddComponent<ParleyView>();
            return root;
        }

        static Hashtable Record(int id, params int[] viewIDs)
        {
            return new Hashtable
            {
                {(byte)0, "Drone"}, {(byte)1, new Vector3(1, 2, 3)}, {(byte)2, Quaternion.identity}, {(byte)3, 5},
                {(byte)4, viewIDs.Select(v => new ParleyViewID(v, null)).ToArray()}, {(byte)5, new object[] {"d"}},
                {(byte)6, 4200}, {(byte)7, id},
            };
        }

        List<Dictionary<byte, object>> Raised(byte eventCode)
        {
            var raised = new List<Dictionary<byte, object>>();
            for (int i = 0; i < peer.Operations.Count; ++i)
            {
                if (peer.Operations[i] == 253 && (byte)peer.Parameters[i][244] == eventCode)
                    raised.Add(peer.Parameters[i]);
            }
            return raised;
        }

        static string Keys(Hashtable record)
        {
            return string.Join(" ", record.Keys.Cast<byte>().OrderBy(key => key).Select(key => key.ToString()).ToArray());
        }

        [Test]
        public void RecordsCarryTheirKeysByThePresenceRules()
        {
            var ids = new[] {new ParleyViewID(0, peer.mLocalActor)};
            var cases = new[]
            {
                new {Position = Vector3.zero, Group = 0, IDs = ids, Data = (object[])null, Keys = "0 2 4 6 7"},
                new {Position = new Vector3(0, 0.5f, 0), Group = 2, IDs = new ParleyViewID[0], Data = new object[0],
                     Keys = "0 1 2 3 5 6 7"},
                new {Position = Vector3.zero, Group = 0, IDs = (ParleyViewID[])null, Data = new object[] {1}, Keys = "0 2 5 6 7"},
            };
            int expectedID = 2 * 65536;
            foreach (var item in cases)
            {
                Hashtable record = peer.SendInstantiate("Drone", item.Position, Quaternion.identity, item.Group, item.IDs, item.Data);
                Assert.AreEqual(item.Keys, Keys(record));
                Assert.AreEqual(++expectedID, record[(byte)7], "actor 2's counter");
                Dictionary<byte, object> raised = Raised(202).Last();
                Assert.IsTrue(ReferenceEquals(record, raised[245]));
                Assert.AreEqual((byte)4, raised[247], "kept in the room's cache");
                Assert.AreEqual("reliable 0", peer.Sends.Last());
            }
        }

        [Test]
        public void TheCreatorsOwnCopyHearsItsSpawnWithItselfAsSender()
        {
            try
            {
                GameObject prefab = Prefab();
                var ids = new[] {new ParleyViewID(1, peer.mLocalActor), new ParleyViewID(2, peer.mLocalActor)};
                Hashtable record = peer.SendInstantiate("Drone", Vector3.zero, Quaternion.identity, 0, ids, null);
                GameObject created = peer.DoInstantiate(record, peer.mLocalActor, prefab);
                Assert.IsTrue(ReferenceEquals(created, peer.instantiations[(int)record[(byte)7]]));
                Assert.IsTrue(ReferenceEquals(peer.mLocalActor, SpawnRecorder.Infos[0].sender));
                Assert.AreEqual(record[(byte)6], SpawnRecorder.Infos[0].timeMs, "the time the receivers get");
                Assert.AreEqual("2001 0 0 registered|2002 0 0 registered|0 0 null unregistered",
                                string.Join("|", SpawnRecorder.Views.ToArray()), "no data is an empty array");
            }
            finally
            {
                Clean();
            }
        }

        [Test]
        public void TheCounterWarnsWrapsAndPassesOverLiveObjects()
        {
            try
            {
                peer.lastInstantiationNumber = 32766;
                GameProbe.BeginConsole();
                int warned = peer.AllocateInstantiationId();
                string console = GameProbe.EndConsole();
                Assert.AreEqual(2 * 65536 + 32767, warned);
                Assert.IsTrue(console.Contains("The instantiation counter reached 32767"), console);

                var live = new GameObject("live");
                made.Add(live);
                peer.instantiations[2 * 65536 + 1] = live;
                peer.instantiations[2 * 65536 + 2] = null;
                peer.lastInstantiationNumber = 65535;
                Assert.AreEqual(2 * 65536, peer.AllocateInstantiationId(), "wraps to 0");
                Assert.AreEqual(2 * 65536 + 2, peer.AllocateInstantiationId(), "the live object's ID is passed over");
            }
            finally
            {
                Clean();
            }
        }

        [Test]
        public void ReceiversCreateTheObjectWithTheCreatorsViewIDs()
        {
            try
            {
                GameObject prefab = Prefab();
                int id = 3 * 65536 + 1;
                GameObject created = peer.DoInstantiate(Record(id, 3001, 3002, 3003), three, prefab);
                Assert.IsNotNull(created);
                Assert.AreEqual(new Vector3(1, 2, 3), created.transform.position);
                Assert.IsTrue(ReferenceEquals(created, peer.instantiations[id]));
                Assert.AreEqual(id, peer.GetInstantiatedObjectsId(created));
                // Inactive views are counted as the creator counted them.
                Assert.AreEqual("3001 5 1 registered|3002 5 1 registered|3003 5 1 registered",
                                string.Join("|", SpawnRecorder.Views.ToArray()));
                Assert.IsTrue(ReferenceEquals(three, SpawnRecorder.Infos[0].sender));
                Assert.AreEqual(4200, SpawnRecorder.Infos[0].timeMs);
                Assert.IsNull(SpawnRecorder.Infos[0].parleyView);

                // Fewer IDs than views leave the last views unregistered.
                SpawnRecorder.Views.Clear();
                peer.DoInstantiate(Record(id + 1, 3004), three, prefab);
                Assert.AreEqual("3004 5 1 registered|0 0 null unregistered|0 0 null unregistered",
                                string.Join("|", SpawnRecorder.Views.ToArray()));

                // A group switched off creates nothing; an unknown prefab is an error.
                peer.SetReceivingEnabled(5, false);
                Assert.IsNull(peer.DoInstantiate(Record(id + 2, 3005), three, prefab));
                peer.SetReceivingEnabled(5, true);
                Hashtable unknown = Record(id + 3);
                unknown[(byte)0] = "No Such Prefab";
                GameProbe.BeginConsole();
                Assert.IsNull(peer.DoInstantiate(unknown, three, null));
                string console = GameProbe.EndConsole();
                Assert.IsTrue(console.Contains("Cannot instantiate \"No Such Prefab\": no such resource"), console);
                Assert.AreEqual(2, peer.instantiations.Count);
            }
            finally
            {
                Clean();
            }
        }

        [Test]
        public void HostileRecordsAreRefusedWithOneError()
        {
            try
            {
                GameObject prefab = Prefab();
                int id = 3 * 65536 + 1;
                Assert.IsNotNull(peer.DoInstantiate(Record(id, 3001), three, prefab));
                Func<byte, object, Hashtable> with = (key, value) =>
                {
                    Hashtable record = Record(id + 1, 3002);
                    if (value == null)
                        record.Remove(key);
                    else
                        record[key] = value;
                    return record;
                };
                var cases = new[]
                {
                    new {Record = with(0, 12), Sender = three, Error = "Dropped a malformed instantiation"},
                    new {Record = with(1, Quaternion.identity), Sender = three, Error = "Dropped a malformed instantiation"},
                    new {Record = with(2, null), Sender = three, Error = "Dropped a malformed instantiation"},
                    new {Record = with(3, "five"), Sender = three, Error = "Dropped a malformed instantiation"},
                    new {Record = with(4, new[] {3002}), Sender = three, Error = "Dropped a malformed instantiation"},
                    new {Record = with(5, "data"), Sender = three, Error = "Dropped a malformed instantiation"},
                    new {Record = with(6, 1.5), Sender = three, Error = "Dropped a malformed instantiation"},
                    new {Record = with(7, (short)1), Sender = three, Error = "Dropped a malformed instantiation"},
                    new {Record = Record(id, 3009), Sender = three, Error = "its instantiation ID is in use"},
                    new {Record = Record(id + 1, 3002, 2001), Sender = three, Error = "view ID 2001 is not actor 3's"},
                    new {Record = Record(id + 1, 5), Sender = three, Error = "view ID 5 is not actor 3's"},
                    new {Record = Record(id + 1, 3002), Sender = four, Error = "it comes from actor 4, not its creator 3"},
                };
                foreach (var item in cases)
                {
                    GameProbe.BeginConsole();
                    GameObject created = peer.DoInstantiate(item.Record, item.Sender, prefab);
                    string console = GameProbe.EndConsole();
                    Assert.IsNull(created, item.Error);
                    Assert.AreEqual(1, console.Split(new[] {item.Error}, StringSplitOptions.None).Length - 1, console);
                }
                Assert.AreEqual(1, peer.instantiations.Count);
                Assert.AreEqual(3001, ParleyView.Find(3001).viewID.ID, "the first object keeps its views");
                // A record whose creator has left is still created, from the room's cache.
                Assert.IsNotNull(peer.DoInstantiate(Record(5 * 65536 + 1, 5001), null, prefab));
            }
            finally
            {
                Clean();
            }
        }

        [Test]
        public void DestroyingAnObjectRaisesOneEventPerViewAndOneCacheRemoval()
        {
            try
            {
                GameObject prefab = Prefab();
                prefab.transform.Find("hidden").gameObject.active = true;
                int id = 2 * 65536 + 1;
                foreach (int number in new[] {1, 2, 3})
                    peer.allocatedViewIds[number] = new ParleyViewID(number, peer.mLocalActor);
                peer.allocatedViewIds[4] = new ParleyViewID(4, peer.mLocalActor);
                GameObject created = peer.DoInstantiate(Record(id, 2001, 2002, 2003), peer.mLocalActor, prefab);
                peer.Operations.Clear();
                peer.Parameters.Clear();
                peer.RemoveInstantiatedGO(created);

                List<Dictionary<byte, object>> destroys = Raised(204);
                Assert.AreEqual("2003 2002 2001",
                                string.Join(" ", destroys.Select(p => ((Hashtable)p[245])[(byte)0].ToString()).ToArray()));
                List<Dictionary<byte, object>> removals = Raised(202);
                Assert.AreEqual(1, removals.Count);
                Assert.AreEqual(id, ((Hashtable)removals[0][245])[(byte)7]);
                Assert.AreEqual((byte)6, removals[0][247]);
                Assert.AreEqual(2, ((int[])removals[0][252])[0], "the owner's cache");
                Assert.AreEqual("4", string.Join(" ", peer.allocatedViewIds.Keys.Select(k => k.ToString()).ToArray()),
                                "the three view IDs are released");
                Assert.IsFalse(peer.instantiations.ContainsKey(id));

                // An object that is not networked changes nothing.
                peer.Operations.Clear();
                peer.RemoveInstantiatedGO(prefab);
                peer.RemoveInstantiatedGO(null);
                Assert.AreEqual(0, peer.Operations.Count);
            }
            finally
            {
                Clean();
            }
        }

        static EventData DestroyEvent(int viewID, int actor)
        {
            return new EventData
            {
                Code = 204,
                Parameters = new Dictionary<byte, object> {{245, new Hashtable {{(byte)0, viewID}}}, {254, actor}},
            };
        }

        [Test]
        public void DestroyEventsAreObeyedFromTheControllerOrTheMasterClientOnly()
        {
            try
            {
                GameObject prefab = Prefab();
                // Views register with the facade's peer; this one gets them as well.
                for (int i = 1; i <= 3; ++i)
                {
                    GameObject created = peer.DoInstantiate(Record(3 * 65536 + i, 3000 + i), three, prefab);
                    peer.parleyViews[3000 + i] = created.GetComponent<ParleyView>();
                }
                peer.External.Debug.Clear();
                peer.OnEvent(DestroyEvent(3001, 2));
                Assert.IsTrue(peer.instantiations.ContainsKey(3 * 65536 + 1), "not from another player");
                Assert.IsTrue(peer.External.Debug.Any(line => line.Contains("who neither controls it nor is the master client")),
                              string.Join(" | ", peer.External.Debug.ToArray()));
                peer.OnEvent(DestroyEvent(3001, 3));
                peer.OnEvent(DestroyEvent(3002, 4));
                peer.OnEvent(DestroyEvent(3003, 9));
                Assert.IsFalse(peer.instantiations.ContainsKey(3 * 65536 + 1), "from its owner");
                Assert.IsFalse(peer.instantiations.ContainsKey(3 * 65536 + 2), "from the master client");
                Assert.IsTrue(peer.instantiations.ContainsKey(3 * 65536 + 3), "not from an unknown player");
            }
            finally
            {
                Clean();
            }
        }

        [Test]
        public void APlayersObjectsAndSceneViewsWithItsIDsGoWhenItLeaves()
        {
            try
            {
                GameObject prefab = Prefab();
                peer.DoInstantiate(Record(3 * 65536 + 1, 3001), three, prefab);
                peer.DoInstantiate(Record(4 * 65536 + 1, 4001), four, prefab);
                var placed = new GameObject("placed");
                made.Add(placed);
                placed.AddComponent<ParleyView>().viewID = new ParleyViewID(3005, null);
                peer.DebugOut = DebugLevel.All;
                peer.External.Debug.Clear();
                peer.DestroyPlayerObjects(three);
                Assert.IsFalse(peer.instantiations.ContainsKey(3 * 65536 + 1));
                Assert.IsTrue(peer.instantiations.ContainsKey(4 * 65536 + 1), "another player's object stays");
                Assert.IsTrue(peer.External.Debug.Any(line => line.Contains("Destroying the object of view 3005: placed")),
                              string.Join(" | ", peer.External.Debug.ToArray()));
                Assert.AreEqual(1, Raised(202).Count(p => p.ContainsKey(247) && (byte)p[247] == 6));

                peer.RemoveAllInstantiatedObjects();
                Assert.AreEqual(0, peer.instantiations.Count);
            }
            finally
            {
                Clean();
            }
        }

        [Test]
        public void RandomHostileGameEventsNeverThrowOutOfTheDispatch()
        {
            try
            {
                GameObject prefab = Prefab();
                peer.DoInstantiate(Record(3 * 65536 + 1, 3001), three, prefab);
                var random = new System.Random(112);
                object[] values = {null, 0, 3001, -1, 3 * 65536 + 2, "Drone", "", (byte)1, (short)2, 2.5, 1.5f,
                                   new object[0], new object[] {1, "x"}, new Hashtable(), new Hashtable {{(byte)0, 3001}},
                                   new Hashtable {{(byte)0, Vector3.one}, {(byte)1, Vector3.one}}, new int[] {3001},
                                   new ParleyViewID[] {null}, new[] {new ParleyViewID(3002, null)}, Vector3.one,
                                   Quaternion.identity};
                byte[] codes = {201, 202, 204};
                for (int i = 0; i < 2000; ++i)
                {
                    var record = new Hashtable();
                    int keys = random.Next(9);
                    for (int k = 0; k < keys; ++k)
                        record[(byte)random.Next(9)] = values[random.Next(values.Length)];
                    var parleyEvent = new EventData
                    {
                        Code = codes[random.Next(codes.Length)],
                        Parameters = new Dictionary<byte, object> {{245, random.Next(8) == 0 ? (object)"no table" : record},
                                                                   {254, random.Next(2, 5)}},
                    };
                    GameProbe.BeginConsole();
                    peer.OnEvent(parleyEvent);
                    GameProbe.EndConsole();
                }
            }
            finally
            {
                Clean();
            }
        }
    }
}
