using System;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // Bs over the engine's networking: a server alone on a loopback port, whose calls for all run
    // on its own objects at once.
    public partial class BsTests
    {
        GameObject loaderHolder;
        Loader loader;

        public BsTests()
        {
            foreach (Type type in new[] {typeof(Loader), typeof(NetScript), typeof(ParleyNetScript), typeof(ParleyView)})
                BaseProbe.RegisterRuntimeScript(type);
            NetScript.AllowAll();
            ParleyNetScript.AllowAll();
            NetScript.Clear();
        }

        void WithLoader(bool engine, Action test)
        {
            loaderHolder = new GameObject("Loader");
            loader = loaderHolder.AddComponent<Loader>();
            loader.vektuNetwork = engine;
            try
            {
                test();
            }
            finally
            {
                Bs._Loader = null;
                Object.DestroyImmediate(loaderHolder);
            }
        }

        // The test on a server of its own; its objects are destroyed after it.
        void OnServer(Action test)
        {
            BaseProbe.BeginNetwork();
            try
            {
                Assert.AreEqual(NetworkConnectionError.NoError, Network.InitializeServer(2, 0, false));
                WithLoader(true, test);
            }
            finally
            {
                Network.Disconnect();
                BaseProbe.EndNetwork();
            }
        }

        static NetScript Networked(string name)
        {
            var holder = new GameObject(name);
            NetworkView view = holder.AddComponent<NetworkView>();
            view.viewID = Network.AllocateViewID();
            return holder.AddComponent<NetScript>();
        }

        [Test]
        public void OnTheEngineOnlyCallRPCCountsAndEveryFormRunsOnTheServer()
        {
            OnServer(() => {
                NetScript bs = Networked("Caller");
                try
                {
                    Assert.IsTrue(bs.Master);
                    Assert.IsTrue(bs.IsMine);
                    Assert.IsTrue(bs.ViewID is NetworkViewID);
                    Assert.AreEqual(0, bs.owned2);
                    int before = ParleyView.sentRpcCount;
                    bs.CallRPC(bs.Greet, "all");
                    Assert.AreEqual(before + 1, ParleyView.sentRpcCount);
                    bs.CallRPCBuffered("Greet", new object[] {"buffered"});
                    bs.CallRPCTo(bs.Greet, "joiner");
                    bs.CallRPCTo2("Greet", bs.owner, new object[] {"owner"});
                    Assert.AreEqual(before + 1, ParleyView.sentRpcCount, "only CallRPC counts");
                    Assert.AreEqual("Greet(all) Greet(buffered)", string.Join(" ", NetScript.Calls.ToArray()));
                }
                finally
                {
                    Object.DestroyImmediate(bs.gameObject);
                }
            });
        }

        [Test]
        public void DelegateFormsSendTheSimpleNameAndExactlyTheirArguments()
        {
            OnServer(() => {
                NetScript bs = Networked("Caller");
                try
                {
                    NetworkViewID id = (NetworkViewID)bs.ViewID;
                    bs.CallRPC<int, NetworkViewID>(bs.SetLife, 30, id);
                    bs.CallRPC(bs.Nothing);
                    bs.CallRPC(bs.Three, 1, 2.5f, new Vector3(3, 0, 0));
                    Assert.AreEqual("SetLife(30, " + id.GetHashCode() + ") Nothing() Three(1, 2.5, 3)",
                                    string.Join(" ", NetScript.Calls.ToArray()));
                    Assert.AreEqual(3, NetScript.Arguments.Count);
                    Assert.AreEqual(2, NetScript.Arguments[0].Length);
                    Assert.AreEqual(30, (int)NetScript.Arguments[0][0]);
                    Assert.AreEqual(id, (NetworkViewID)NetScript.Arguments[0][1]);
                    Assert.AreEqual(0, NetScript.Arguments[1].Length);
                }
                finally
                {
                    Object.DestroyImmediate(bs.gameObject);
                }
            });
        }

        [Test]
        public void AnIdentityTurnsBackIntoItsComponentOnItsOwnBackEndOnly()
        {
            OnServer(() => {
                NetScript bs = Networked("Target");
                try
                {
                    Assert.IsTrue(ReferenceEquals(bs, Bs.ToObject<NetScript>(bs.ViewID)));
                    Assert.IsNull(Bs.ToObject<Loader>(bs.ViewID), "no such component");
                    Assert.IsNull(Bs.ToObject<NetScript>(new ParleyViewID(1001, null)), "the other back end's kind");
                    Assert.IsNull(Bs.ToObject<NetScript>(7), "not an identity");
                    Assert.IsNull(Bs.ToObject<NetScript>(null));
                    Assert.IsNull(Bs.ToObject<NetScript>(Network.AllocateViewID()), "no view carries it");
                    string console = BaseProbe.Console(() => bs.CallRPCTo2("Greet", new ParleyPlayer(false, 3, "p"), new object[] {"x"}));
                    Assert.IsTrue(console.Contains("CallRPCTo2 Greet: a ParleyPlayer is no engine player."), console);
                    Assert.AreEqual(0, NetScript.Calls.Count);
                }
                finally
                {
                    Object.DestroyImmediate(bs.gameObject);
                }
            });
        }

        [Test]
        public void IsHostHoldsForIdentitiesBelow100()
        {
            OnServer(() => {
                NetScript bs = Networked("Host");
                try
                {
                    NetworkView view = bs.GetComponent<NetworkView>();
                    bool saw99 = false, saw100 = false;
                    for (int i = 0; i < 300 && !(saw99 && saw100); ++i)
                    {
                        NetworkViewID id = Network.AllocateViewID();
                        if (id.GetHashCode() != 99 && id.GetHashCode() != 100)
                            continue;
                        view.viewID = id;
                        Assert.AreEqual(id.GetHashCode() == 99, bs.IsHost, "hash " + id.GetHashCode());
                        saw99 |= id.GetHashCode() == 99;
                        saw100 |= id.GetHashCode() == 100;
                    }
                    Assert.IsTrue(saw99 && saw100, "the allocator handed out 99 and 100");
                    Assert.IsFalse(bs.offlineMode);
                    ParleyNetwork.offlineMode = true;
                    Assert.IsFalse(bs.offlineMode, "always false on the engine back end");
                }
                finally
                {
                    ParleyNetwork.offlineMode = false;
                    Object.DestroyImmediate(bs.gameObject);
                }
            });
        }

        [Test]
        public void EachInstantiatedObjectTakesTheFirstFreeGroup()
        {
            OnServer(() => {
                Bs.networkGroups = new bool[32];
                NetScript prefab = Networked("Prefab");
                BaseProbe.AddPrefab(prefab.gameObject);
                var made = new GameObject[3];
                try
                {
                    made[0] = (GameObject)prefab.NetworkInstantiate(prefab.gameObject, Vector3.zero, Quaternion.identity, 9);
                    made[1] = (GameObject)prefab.NetworkInstantiate(prefab.gameObject, Vector3.zero, Quaternion.identity, 9);
                    Assert.AreEqual(1, made[0].GetComponent<NetworkView>().group, "the group argument is not used");
                    Assert.AreEqual(2, made[1].GetComponent<NetworkView>().group);
                    made[0].GetComponent<NetScript>().Destroy();
                    Assert.IsFalse(Bs.networkGroups[1], "freed by its owner");
                    made[2] = (GameObject)prefab.NetworkInstantiate(prefab.gameObject, Vector3.zero, Quaternion.identity, 0);
                    Assert.AreEqual(1, made[2].GetComponent<NetworkView>().group, "group 1 again");
                    for (int i = 0; i < 32; ++i)
                        Bs.networkGroups[i] = true;
                    Object full = null;
                    string console = BaseProbe.Console(() => full = prefab.NetworkInstantiate(prefab.gameObject, Vector3.zero, Quaternion.identity, 0));
                    Assert.IsNull(full);
                    Assert.IsTrue(console.Contains("all 31 groups are taken; nothing was created."), console);
                }
                finally
                {
                    foreach (GameObject copy in made)
                    {
                        if (copy != null)
                            Object.DestroyImmediate(copy);
                    }
                    Object.DestroyImmediate(prefab.gameObject);
                    Bs.networkGroups = new bool[32];
                }
            });
        }

        [Test]
        public void TheServerBringsEveryJoinerUpToDate()
        {
            OnServer(() => {
                NetScript bs = Networked("Joined");
                try
                {
                    Assert.AreEqual(default(NetworkPlayer), bs.lastNetworkPlayer, "the default player before any join");
                    bs.OnPlayerConnected(Network.player);
                    bs.OnPlayerConnected(Network.player);
                    Assert.AreEqual(2, bs.connected);
                    Assert.AreEqual(Network.player, bs.lastNetworkPlayer);
                    bs.OnParleyPlayerConnected(new ParleyPlayer(false, 2, "p"));
                    Assert.AreEqual(2, bs.lastParleyPlayer.ID, "remembered on every peer");
                }
                finally
                {
                    Object.DestroyImmediate(bs.gameObject);
                }
            });
        }

        // The view of the back end not in use is switched off, and only where there are two.
        [Test]
        public void AwakeDisablesTheViewNotInUse()
        {
            foreach (bool engine in new[] {true, false})
            {
                WithLoader(engine, () => {
                    var both = new GameObject("Both");
                    var one = new GameObject("One");
                    try
                    {
                        NetworkView networkView = both.AddComponent<NetworkView>();
                        ParleyView parleyView = both.AddComponent<ParleyView>();
                        both.AddComponent<NetScript>();
                        Assert.AreEqual(!engine, networkView.enabled == false, "engine " + engine);
                        Assert.AreEqual(engine, parleyView.enabled == false, "engine " + engine);
                        NetworkView alone = one.AddComponent<NetworkView>();
                        one.AddComponent<NetScript>();
                        Assert.IsTrue(alone.enabled);
                    }
                    finally
                    {
                        Object.DestroyImmediate(both);
                        Object.DestroyImmediate(one);
                    }
                });
            }
        }
    }
}
