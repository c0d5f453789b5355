using System;
using System.Text.RegularExpressions;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // A subclass of a behaviour with rules, which the rules of its base cover.
    public class DerivedNetScript : ParleyNetScript
    {
    }

    // The guard in front of every remote call: rules by class and method, who may send, the
    // arguments, and the drops it counts and logs. Parley offline gives a room whose master is
    // the local player 1.
    public class RemoteCallRulesTests
    {
        const int Master = 1;

        public RemoteCallRulesTests()
        {
            foreach (Type type in new[] {typeof(Loader), typeof(NetScript), typeof(ParleyNetScript),
                                         typeof(DerivedNetScript), typeof(ParleyView), typeof(ParleyHandler)})
                BaseProbe.RegisterRuntimeScript(type);
            ParleyNetScript.AllowAll();
            NetScript.AllowAll();
            NetScript.Clear();
        }

        static void Offline(Action test)
        {
            NetworkingPeer peer = ParleyNetwork.networkingPeer;
            ParleyNetwork.offlineMode = true;
            try
            {
                ParleyNetwork.CreateRoom("rules");
                test();
            }
            finally
            {
                ParleyNetwork.offlineMode = false;
                peer.parleyViews.Clear();
            }
        }

        static T Owned<T>(string name, ParleyViewID id) where T : Component
        {
            var holder = new GameObject(name);
            holder.AddComponent<ParleyView>().viewID = id;
            return holder.AddComponent(typeof(T)) as T;
        }

        static string Check(MonoBehaviour target, string method, int sender, params object[] args)
        {
            string reason = null;
            BaseProbe.Console(() => reason = RemoteCallRules.Check(target, method, args, sender));
            return reason;
        }

        [Test]
        public void OnlyMethodsWithARuleAreRemoteCallsAndARuleCoversSubclasses()
        {
            Offline(() => {
                var derived = Owned<DerivedNetScript>("Derived", new ParleyViewID(1, ParleyNetwork.player));
                try
                {
                    Assert.IsNull(Check(derived, "Greet", Master, "hi"), "the base's rule");
                    Assert.AreEqual("not a remote call", Check(derived, "Unlisted", Master, 1));
                    Assert.AreEqual("not a remote call", Check(derived, "", Master));
                    Assert.AreEqual("not a remote call", Check(derived, null, Master));
                    Assert.AreEqual("no target", Check(null, "Greet", Master, "hi"));
                    Assert.IsNull(RemoteCallRules.Check(derived, "Nothing", null, Master), "no arguments are none");
                }
                finally
                {
                    Object.DestroyImmediate(derived.gameObject);
                }
            });
        }

        // Player 2 owns the first object but is not in the room; the second is a scene object,
        // which belongs to the master.
        [Test]
        public void EachRuleLetsOnlyItsSendersThrough()
        {
            Offline(() => {
                var absent = Owned<ParleyNetScript>("Absent's", new ParleyViewID(2005, null));
                var scene = Owned<ParleyNetScript>("Scene", new ParleyViewID(7, null));
                try
                {
                    var cases = new[] {
                        new {who = RemoteCallRule.Anyone, target = absent, sender = 9, passes = true},
                        new {who = RemoteCallRule.Owner, target = absent, sender = 2, passes = true},
                        new {who = RemoteCallRule.Owner, target = absent, sender = Master, passes = false},
                        new {who = RemoteCallRule.Owner, target = scene, sender = Master, passes = true},
                        new {who = RemoteCallRule.Master, target = absent, sender = Master, passes = true},
                        new {who = RemoteCallRule.Master, target = absent, sender = 2, passes = false},
                        new {who = RemoteCallRule.OwnerOrMaster, target = absent, sender = 2, passes = true},
                        new {who = RemoteCallRule.OwnerOrMaster, target = absent, sender = Master, passes = true},
                        new {who = RemoteCallRule.OwnerOrMaster, target = absent, sender = 3, passes = false},
                        new {who = RemoteCallRule.Controller, target = absent, sender = Master, passes = true},
                        new {who = RemoteCallRule.Controller, target = absent, sender = 3, passes = false},
                        new {who = RemoteCallRule.Controller, target = absent, sender = -1, passes = false},
                    };
                    foreach (var row in cases)
                    {
                        RemoteCallRules.Add(typeof(ParleyNetScript), "Nothing", row.who);
                        string reason = Check(row.target, "Nothing", row.sender);
                        Assert.AreEqual(row.passes, reason == null,
                                        row.who + " on " + row.target.name + " from " + row.sender + ": " + reason);
                    }
                }
                finally
                {
                    ParleyNetScript.AllowAll();
                    Object.DestroyImmediate(absent.gameObject);
                    Object.DestroyImmediate(scene.gameObject);
                }
            });
        }

        [Test]
        public void TheBasesCallsCheckTheirArguments()
        {
            Offline(() => {
                var bs = Owned<ParleyNetScript>("Grouped", new ParleyViewID(1, ParleyNetwork.player));
                try
                {
                    var cases = new[] {
                        new {method = "SetGroup", args = new object[] {5}, reason = (string)null},
                        new {method = "SetGroup", args = new object[] {0}, reason = (string)null},
                        new {method = "SetGroup", args = new object[] {31}, reason = (string)null},
                        new {method = "SetGroup", args = new object[] {32}, reason = "group 32 is outside 0 to 31"},
                        new {method = "SetGroup", args = new object[] {-1}, reason = "group -1 is outside 0 to 31"},
                        new {method = "SetGroup", args = new object[] {"5"}, reason = "argument 0 is String, not Int32"},
                        new {method = "SetGroup", args = new object[] {5f}, reason = "argument 0 is Single, not Int32"},
                        new {method = "SetGroup", args = new object[] {null}, reason = "argument 0 is null, not Int32"},
                        new {method = "SetGroup", args = new object[0], reason = "takes 1 argument(s), got 0"},
                        new {method = "SetGroup", args = new object[] {1, 2}, reason = "takes 1 argument(s), got 2"},
                        new {method = "Destroy", args = new object[0], reason = (string)null},
                        new {method = "Destroy", args = new object[] {1}, reason = "takes 0 argument(s), got 1"},
                    };
                    foreach (var row in cases)
                        Assert.AreEqual(row.reason, Check(bs, row.method, Master, row.args),
                                        row.method + "(" + string.Join(", ", Array.ConvertAll(row.args, a => a == null ? "null" : a.ToString())) + ")");
                    Assert.AreEqual("only the owner or the master may send it", Check(bs, "SetGroup", 4, 5));
                }
                finally
                {
                    Object.DestroyImmediate(bs.gameObject);
                }
            });
        }

        [Test]
        public void ArgumentChecksAnswerWithAReason()
        {
            Offline(() => {
                var bs = Owned<ParleyNetScript>("Checked", new ParleyViewID(1, ParleyNetwork.player));
                try
                {
                    Assert.AreEqual("x is not finite", RemoteCallRules.Finite(float.NaN, "x"));
                    Assert.AreEqual("v is not finite", RemoteCallRules.Finite(new Vector3(0, float.PositiveInfinity, 0), "v"));
                    Assert.IsNull(RemoteCallRules.Finite(Vector3.one, "v"));
                    Assert.IsNull(RemoteCallRules.Resolves(bs.ViewID, "id"));
                    Assert.AreEqual("id names no view", RemoteCallRules.Resolves(new ParleyViewID(999, null), "id"));
                    Assert.AreEqual("id names no view", RemoteCallRules.Resolves(default(NetworkViewID), "id"), "the other back end's");
                    Assert.AreEqual("id names no view", RemoteCallRules.Resolves(12, "id"));
                    RemoteCallRules.Add(typeof(ParleyNetScript), "Greet", RemoteCallRule.Anyone,
                                        (target, args, sender) => ((string)args[0]).Length > 3 ? "too long" : null);
                    Assert.AreEqual("its argument check threw InvalidCastException", Check(bs, "Greet", Master, 5));
                    Assert.AreEqual("its argument check threw IndexOutOfRangeException", Check(bs, "Greet", Master));
                    Assert.AreEqual("too long", Check(bs, "Greet", Master, "hello"));
                }
                finally
                {
                    ParleyNetScript.AllowAll();
                    Object.DestroyImmediate(bs.gameObject);
                }
            });
        }

        // A flood of hostile calls is counted in full and logged at most ten times a second.
        [Test]
        public void DropsAreCountedPerSenderAndTheirLinesLimited()
        {
            Offline(() => {
                var bs = Owned<ParleyNetScript>("Flooded", new ParleyViewID(1, ParleyNetwork.player));
                try
                {
                    int before = RemoteCallRules.DropsFrom(42), others = RemoteCallRules.DropsFrom(43);
                    int total = RemoteCallRules.DropCount;
                    int start = Environment.TickCount + 100000, now = start;
                    RemoteCallRules.tickCount = () => now;
                    Func<int, int> flood = count => Regex.Matches(BaseProbe.Console(() => {
                        for (int i = 0; i < count; ++i)
                            RemoteCallRules.Check(bs, "Unlisted", new object[] {i}, 42);
                    }), "Dropped remote call ParleyNetScript.Unlisted from player 42: not a remote call").Count;
                    now = start;
                    Assert.AreEqual(RemoteCallRules.MaxReportsPerSecond, flood(15));
                    now = start + 999;
                    Assert.AreEqual(0, flood(1), "still within the second");
                    now = start + 1000;
                    Assert.AreEqual(3, flood(3), "a second later");
                    Assert.AreEqual(before + 19, RemoteCallRules.DropsFrom(42));
                    Assert.AreEqual(others, RemoteCallRules.DropsFrom(43));
                    RemoteCallRules.Check(bs, "Unlisted", new object[0], 43);
                    Assert.AreEqual(total + 20, RemoteCallRules.DropCount, "the drops of all senders");
                }
                finally
                {
                    BaseProbe.FreshReportWindow();
                    Object.DestroyImmediate(bs.gameObject);
                }
            });
        }

        // On the engine back end the guard sits in the dispatch: a call it refuses never runs.
        [Test]
        public void TheEngineDispatchDropsWhatTheGuardRefuses()
        {
            BaseProbe.BeginNetwork();
            var loaderHolder = new GameObject("Loader");
            var holder = new GameObject("Target");
            try
            {
                Assert.AreEqual(NetworkConnectionError.NoError, Network.InitializeServer(2, 0, false));
                loaderHolder.AddComponent<Loader>().vektuNetwork = true;
                NetworkView view = holder.AddComponent<NetworkView>();
                view.viewID = Network.AllocateViewID();
                holder.AddComponent<NetScript>();
                view.group = 3;
                BaseProbe.FreshReportWindow();
                string console = BaseProbe.Console(() => {
                    view.RPC("SetGroup", RPCMode.AllPeers, 99);
                    view.RPC("Unlisted", RPCMode.AllPeers, 1);
                    view.RPC("SetGroup", RPCMode.AllPeers, 4);
                });
                Assert.AreEqual(4, view.group, "only the call in range ran");
                Assert.AreEqual(0, NetScript.Calls.Count, console);
                Assert.IsTrue(console.Contains("Dropped remote call NetScript.SetGroup from player 0: group 99 is outside 0 to 31"), console);
                Assert.IsTrue(console.Contains("Dropped remote call NetScript.Unlisted from player 0: not a remote call"), console);
            }
            finally
            {
                Bs._Loader = null;
                Object.DestroyImmediate(holder);
                Object.DestroyImmediate(loaderHolder);
                Network.Disconnect();
                BaseProbe.EndNetwork();
            }
        }
    }
}
