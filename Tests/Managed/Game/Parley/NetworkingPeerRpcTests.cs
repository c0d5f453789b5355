using System;
using System.Collections;
using System.Collections.Generic;
using Brindle.Client.Parley;
using Brindle.Client.Parley.Lite;
using VektuEngine;
using VektuTesting;
using VektuTests.GameParley;
using Object = VektuEngine.Object;

namespace GameParleyTests
{
    public class NetworkingPeerRpcTests
    {
        const int ViewNumber = 1001;
        readonly ScriptedNetworkingPeer peer = new ScriptedNetworkingPeer();
        GameObject holder;
        ParleyView view;

        public NetworkingPeerRpcTests()
        {
            GameProbe.Peer();
            foreach (Type script in new[] {typeof(ParleyView), typeof(RpcNumbers), typeof(RpcObjects), typeof(RpcDerived)})
                GameProbe.RegisterRuntimeScript(script);
            RpcCalls.Calls.Clear();
            RpcCalls.Infos.Clear();
        }

        void MakeView(params Type[] scripts)
        {
            holder = new GameObject("caller");
            view = holder.AddComponent<ParleyView>();
            foreach (Type script in scripts)
                holder.AddComponent(script);
            // The ID enters the facade's table too, which the view leaves again when destroyed.
            view.viewID = new ParleyViewID(ViewNumber, null);
            view.levelPrefix = -1;
            peer.parleyViews[ViewNumber] = view;
        }

        void Destroy()
        {
            if (holder != null)
                Object.DestroyImmediate(holder);
        }

        static Hashtable Record(string method, params object[] arguments)
        {
            return new Hashtable {{(byte)0, ViewNumber}, {(byte)2, 1500}, {(byte)3, method}, {(byte)4, arguments}};
        }

        List<string> Errors()
        {
            return peer.External.Debug.FindAll(line => line.StartsWith("Error:"));
        }

        [Test]
        public void ArgumentsMustHaveExactlyTheParametersTypesAndNullFitsAny()
        {
            try
            {
                MakeView(typeof(RpcNumbers), typeof(RpcObjects));
                var sender = new ParleyPlayer(false, 2, "two");
                var cases = new[]
                {
                    new {Method = "Take", Arguments = new object[] {1, "one"}, Calls = "Numbers.Take(1, one)", Error = ""},
                    new {Method = "Take", Arguments = new object[] {1, null}, Calls = "Numbers.Take(1, null) Objects.Take(1)",
                         Error = "has 2 methods Take that take 2 argument(s) (Int32, null)"},
                    new {Method = "Take", Arguments = new object[] {(short)1, "one"}, Calls = "",
                         Error = "has no method Take that takes 2 argument(s) (Int16, String)"},
                    new {Method = "Scale", Arguments = new object[] {1, 2.0}, Calls = "",
                         Error = "has no method Scale that takes 2 argument(s) (Int32, Double)"},
                    new {Method = "Scale", Arguments = new object[] {1, 2.5f}, Calls = "Numbers.Scale(1, 2.5)", Error = ""},
                    new {Method = "InfoFirst", Arguments = new object[] {1}, Calls = "",
                         Error = "has no method InfoFirst that takes 1 argument(s) (Int32)"},
                    new {Method = "Hidden", Arguments = new object[] {1}, Calls = "", Error = "has no remote method Hidden"},
                    new {Method = "take", Arguments = new object[] {1, "one"}, Calls = "", Error = "has no remote method take"},
                };
                foreach (var item in cases)
                {
                    RpcCalls.Calls.Clear();
                    peer.External.Debug.Clear();
                    peer.ExecuteRPC(Record(item.Method, item.Arguments), sender);
                    Assert.AreEqual(item.Calls, string.Join(" ", RpcCalls.Calls.ToArray()), item.Method + " " + item.Error);
                    List<string> errors = Errors();
                    if (item.Error.Length == 0)
                        Assert.AreEqual(0, errors.Count, item.Method + ": " + string.Join(" | ", errors.ToArray()));
                    else
                        Assert.IsTrue(errors.Count == 1 && errors[0].Contains("View " + ViewNumber + " " + item.Error),
                                      item.Method + ": " + string.Join(" | ", errors.ToArray()));
                }
            }
            finally
            {
                Destroy();
            }
        }

        [Test]
        public void TheMessageInfoCarriesTheSenderTheTimeAndTheView()
        {
            try
            {
                MakeView(typeof(RpcNumbers));
                var sender = new ParleyPlayer(false, 2, "two");
                peer.ExecuteRPC(Record("Stamp", 7), sender);
                Assert.AreEqual("Numbers.Stamp(7)", string.Join(" ", RpcCalls.Calls.ToArray()));
                ParleyMessageInfo info = RpcCalls.Infos[0];
                Assert.IsTrue(ReferenceEquals(sender, info.sender));
                Assert.AreEqual(1500, info.timeMs);
                Assert.AreEqual(1.5, info.timestamp);
                Assert.IsTrue(ReferenceEquals(view, info.parleyView));
            }
            finally
            {
                Destroy();
            }
        }

        // A base script's remote methods are the derived script's too, each run once, an override
        // in its place.
        [Test]
        public void AnInheritedMethodIsFoundOnceAndAThrowingOneLeavesTheOthersRunning()
        {
            try
            {
                MakeView(typeof(RpcDerived), typeof(RpcNumbers), typeof(RpcObjects));
                foreach (string method in new[] {"Inherited", "Turn", "Spin"})
                    peer.ExecuteRPC(Record(method), null);
                Assert.AreEqual("Base.Inherited Derived.Turn Derived.Spin", string.Join(" ", RpcCalls.Calls.ToArray()));
                Assert.AreEqual(0, Errors().Count, string.Join("\n", Errors().ToArray()));
                RpcCalls.Calls.Clear();

                GameProbe.BeginConsole();
                peer.ExecuteRPC(Record("Fail"), null);
                string console = GameProbe.EndConsole();
                Assert.AreEqual("Objects.Fail", string.Join(" ", RpcCalls.Calls.ToArray()));
                Assert.IsTrue(console.Contains("Remote call Fail on view 1001 threw") && console.Contains("broken on purpose"),
                              console);
            }
            finally
            {
                Destroy();
            }
        }

        [Test]
        public void AnEnumeratorResultRunsAsACoroutineOfTheHandler()
        {
            try
            {
                MakeView(typeof(RpcObjects));
                peer.ExecuteRPC(Record("Count", 1), null);
                Assert.AreEqual("Objects.Count started", string.Join(" ", RpcCalls.Calls.ToArray()),
                                "started on the handler, up to its first yield");
            }
            finally
            {
                Destroy();
            }
        }

        [Test]
        public void CallsAreDroppedForMissingViewsPrefixesDisabledGroupsAndMalformedRecords()
        {
            try
            {
                MakeView(typeof(RpcNumbers));
                Hashtable otherView = Record("Take", 1, "x");
                otherView[(byte)0] = 4242;
                Hashtable prefixed = Record("Take", 1, "x");
                prefixed[(byte)1] = 3;
                GameProbe.BeginConsole();
                peer.ExecuteRPC(otherView, null);
                peer.ExecuteRPC(prefixed, null);
                string console = GameProbe.EndConsole();
                Assert.IsTrue(console.Contains("Remote call Take for view 1001 has level prefix 3, the view -1"), console);
                peer.SetReceivingEnabled(view.group, false);
                peer.ExecuteRPC(Record("Take", 1, "x"), null);
                peer.SetReceivingEnabled(view.group, true);
                Assert.AreEqual(0, RpcCalls.Calls.Count);
                Assert.AreEqual(0, Errors().Count, string.Join(" | ", Errors().ToArray()));

                var malformed = new List<Hashtable>
                {
                    null, new Hashtable(), Record(""), Record("Take", 1, "x"), Record("Take", 1, "x"), Record("Take", 1, "x"),
                    Record("Take", 1, "x"), Record("Take", 1, "x"), Record("Take", 1, "x"),
                };
                malformed[3][(byte)0] = "1001";
                malformed[4][(byte)3] = 5;
                malformed[5][(byte)4] = "1, x";
                malformed[6].Remove((byte)3);
                malformed[7][(byte)1] = (byte)3;
                malformed[8][(byte)2] = 1.5;
                foreach (Hashtable record in malformed)
                {
                    peer.External.Debug.Clear();
                    peer.ExecuteRPC(record, null);
                    Assert.IsTrue(Errors().Count == 1 && Errors()[0].Contains("malformed"),
                                  string.Join(" | ", peer.External.Debug.ToArray()));
                }
                Assert.AreEqual(0, RpcCalls.Calls.Count);
            }
            finally
            {
                Destroy();
            }
        }

        [Test]
        public void RandomHostileRecordsNeverThrowOutOfTheDispatch()
        {
            try
            {
                MakeView(typeof(RpcNumbers), typeof(RpcObjects));
                var random = new System.Random(111);
                object[] values = {null, 0, ViewNumber, -1, 3, "Take", "Stamp", "", "Fail", (byte)1, (short)2, 2.5, 1.5f,
                                   new object[0], new object[] {1, "x"}, new object[] {null, null}, new Hashtable(),
                                   new byte[3], new int[] {1}, new Vector3(1, 2, 3)};
                for (int i = 0; i < 2000; ++i)
                {
                    var record = new Hashtable();
                    int keys = random.Next(6);
                    for (int k = 0; k < keys; ++k)
                        record[(byte)random.Next(6)] = values[random.Next(values.Length)];
                    GameProbe.BeginConsole();
                    peer.ExecuteRPC(record, null);
                    GameProbe.EndConsole();
                }
            }
            finally
            {
                Destroy();
            }
        }

        Hashtable LastRecord(out Dictionary<byte, object> parameters)
        {
            parameters = peer.Parameters[peer.Parameters.Count - 1];
            return (Hashtable)parameters[ParameterCode.Data];
        }

        [Test]
        public void EachTargetRaisesCachesAndRunsLocallyAsItSays()
        {
            try
            {
                MakeView(typeof(RpcNumbers));
                var cases = new[]
                {
                    new {Target = ParleyTargets.All, Raised = true, Cache = (object)null, Receivers = (object)null, Local = true},
                    new {Target = ParleyTargets.Others, Raised = true, Cache = (object)null, Receivers = (object)null, Local = false},
                    new {Target = ParleyTargets.MasterClient, Raised = true, Cache = (object)null, Receivers = (object)(byte)2,
                         Local = false},
                    new {Target = ParleyTargets.AllBuffered, Raised = true, Cache = (object)(byte)4, Receivers = (object)null,
                         Local = true},
                    new {Target = ParleyTargets.OthersBuffered, Raised = true, Cache = (object)(byte)4,
                         Receivers = (object)null, Local = false},
                };
                foreach (var item in cases)
                {
                    peer.Parameters.Clear();
                    RpcCalls.Calls.Clear();
                    RpcCalls.Infos.Clear();
                    peer.RPC(view, "Stamp", item.Target, new object[] {9});
                    string name = item.Target.ToString();
                    Assert.AreEqual(1, peer.Parameters.Count, name);
                    Dictionary<byte, object> parameters;
                    Hashtable record = LastRecord(out parameters);
                    Assert.AreEqual((byte)200, parameters[ParameterCode.Code], name);
                    Assert.AreEqual(item.Cache, parameters.ContainsKey(ParameterCode.Cache) ? parameters[ParameterCode.Cache] : null, name);
                    Assert.AreEqual(item.Receivers,
                                    parameters.ContainsKey(ParameterCode.ReceiverGroup) ? parameters[ParameterCode.ReceiverGroup] : null,
                                    name);
                    Assert.AreEqual(ViewNumber, record[(byte)0], name);
                    Assert.IsFalse(record.ContainsKey((byte)1), "no prefix set");
                    Assert.AreEqual("Stamp", record[(byte)3], name);
                    Assert.AreEqual(9, ((object[])record[(byte)4])[0], name);
                    Assert.AreEqual(item.Local ? 1 : 0, RpcCalls.Calls.Count, name);
                    if (item.Local)
                    {
                        Assert.IsTrue(ReferenceEquals(peer.mLocalActor, RpcCalls.Infos[0].sender), name);
                        Assert.AreEqual(record[(byte)2], RpcCalls.Infos[0].timeMs, name);
                    }
                }

                peer.masterClient = peer.mLocalActor;
                peer.Parameters.Clear();
                RpcCalls.Calls.Clear();
                peer.RPC(view, "Stamp", ParleyTargets.MasterClient, new object[] {9});
                Assert.AreEqual(0, peer.Parameters.Count, "the master client runs its own call");
                Assert.AreEqual(1, RpcCalls.Calls.Count);

                GameProbe.BeginConsole();
                peer.RPC(view, "Stamp", (ParleyTargets)9, new object[] {9});
                Assert.IsTrue(GameProbe.EndConsole().Contains("9 is no target"));
                Assert.AreEqual(0, peer.Parameters.Count);
            }
            finally
            {
                Destroy();
            }
        }

        [Test]
        public void APrefixOfZeroTravelsAndIsAccepted()
        {
            try
            {
                MakeView(typeof(RpcNumbers));
                peer.SetLevelPrefix(0);
                peer.RPC(view, "Stamp", ParleyTargets.All, new object[] {1});
                Dictionary<byte, object> parameters;
                Assert.AreEqual(0, LastRecord(out parameters)[(byte)1]);
                Assert.AreEqual(1, RpcCalls.Calls.Count, "the receiver with prefix 0 takes the call");
            }
            finally
            {
                Destroy();
            }
        }

        [Test]
        public void OnePlayerSendingDisabledGroupsAndCacheRemoval()
        {
            try
            {
                MakeView(typeof(RpcNumbers));
                var other = new ParleyPlayer(false, 4, "four");
                peer.RPC(view, "Stamp", other, new object[] {1});
                Assert.AreEqual(0, RpcCalls.Calls.Count);
                Assert.AreEqual(4, ((int[])peer.Parameters[0][ParameterCode.ActorList])[0]);
                peer.RPC(view, "Stamp", peer.mLocalActor, new object[] {1});
                Assert.AreEqual(1, peer.Parameters.Count, "a call to oneself is not sent");
                Assert.AreEqual(1, RpcCalls.Calls.Count);

                view.group = 5;
                peer.SetSendingEnabled(5, false);
                peer.RPC(view, "Stamp", ParleyTargets.All, new object[] {1});
                peer.RPC(view, "Stamp", other, new object[] {1});
                Assert.AreEqual(1, peer.Parameters.Count);
                Assert.AreEqual(1, RpcCalls.Calls.Count);

                peer.Parameters.Clear();
                peer.RemoveRPCs(7);
                peer.RemoveCompleteCacheOfPlayer(7);
                peer.RemoveRPCsInGroup(5);
                peer.RemoveRPCsInGroup(6);
                Assert.AreEqual(3, peer.Parameters.Count);
                Assert.AreEqual((byte)200, peer.Parameters[0][ParameterCode.Code]);
                Assert.AreEqual(7, ((int[])peer.Parameters[0][ParameterCode.ActorList])[0]);
                Assert.AreEqual((byte)0, peer.Parameters[1][ParameterCode.Code]);
                var filter = (Hashtable)peer.Parameters[2][ParameterCode.Data];
                Assert.AreEqual(ViewNumber, filter[(byte)0]);
                Assert.AreEqual(1, filter.Count);
                foreach (Dictionary<byte, object> removal in peer.Parameters)
                    Assert.AreEqual((byte)6, removal[ParameterCode.Cache]);
            }
            finally
            {
                Destroy();
            }
        }
    }
}
