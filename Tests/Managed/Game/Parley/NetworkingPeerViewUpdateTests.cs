using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using VektuEngine;
using VektuTesting;
using VektuTests.GameParley;
using Object = VektuEngine.Object;

namespace GameParleyTests
{
    public class NetworkingPeerViewUpdateTests
    {
        readonly ScriptedNetworkingPeer peer = new ScriptedNetworkingPeer();
        readonly List<GameObject> made = new List<GameObject>();
        readonly ParleyPlayer two = new ParleyPlayer(false, 2, "two");
        readonly ParleyPlayer three = new ParleyPlayer(false, 3, "three");

        public NetworkingPeerViewUpdateTests()
        {
            GameProbe.Peer();
            foreach (Type script in new[] {typeof(ParleyView), typeof(SyncNumber), typeof(SyncBroken), typeof(SyncInherited),
                                           typeof(SyncRoutine)})
                GameProbe.RegisterRuntimeScript(script);
            SyncNumber.Calls.Clear();
            SyncNumber.Infos.Clear();
            // The local player is 2 and the master client; player 3 is in the room.
            peer.ChangeLocalID(2);
            peer.AddNewPlayer(3, three);
            peer.masterClient = peer.mLocalActor;
            peer.Connected = true;
        }

        void Clean()
        {
            foreach (GameObject gameObject in made)
                Object.DestroyImmediate(gameObject);
        }

        // A view of the creator's number 1 (ID creator * 1000 + 1), or a scene view without creator.
        ParleyView View(ParleyPlayer creator, int number, Type script = null)
        {
            var holder = new GameObject("synced " + number);
            made.Add(holder);
            var view = holder.AddComponent<ParleyView>();
            view.viewID = new ParleyViewID(number, creator);
            if (creator == null)
                view.SetSceneID(number);
            view.levelPrefix = -1;
            view.syncMode = ViewSyncMode.Unreliable;
            view.observedComponent = script == null ? (Component)holder.transform : holder.AddComponent(script);
            peer.parleyViews[view.viewID.ID] = view;
            return view;
        }

        List<Hashtable> Raised()
        {
            var records = new List<Hashtable>();
            for (int i = 0; i < peer.Operations.Count; ++i)
            {
                if (peer.Operations[i] == 253 && (byte)peer.Parameters[i][244] == 201)
                    records.Add((Hashtable)peer.Parameters[i][245]);
            }
            return records;
        }

        static int ViewOf(Hashtable record)
        {
            return (int)((Hashtable)record[(byte)0])[(byte)0];
        }

        static Hashtable Update(int viewID, object payload, int prefix = 0)
        {
            var header = new Hashtable {{(byte)0, viewID}, {(byte)2, 4200}};
            if (prefix != 0)
                header[(byte)1] = prefix;
            return new Hashtable {{(byte)0, header}, {(byte)1, payload}};
        }

        [Test]
        public void OnlyViewsThisClientControlsAndMaySendAreWritten()
        {
            try
            {
                ParleyView mine = View(two, 1);
                View(three, 1);
                ParleyView scene = View(null, 7);
                ParleyView off = View(two, 2);
                off.syncMode = ViewSyncMode.Off;
                ParleyView unobserved = View(two, 3);
                unobserved.observedComponent = null;
                ParleyView inactive = View(two, 4);
                inactive.gameObject.active = false;
                ParleyView muted = View(two, 5);
                muted.group = 4;
                peer.SetSendingEnabled(4, false);

                peer.RunViewUpdate();
                Assert.AreEqual("2001 7", string.Join(" ", Raised().Select(r => ViewOf(r).ToString()).ToArray()));
                Assert.AreEqual("unreliable 1", peer.Sends[0]);
                Assert.IsTrue(ReferenceEquals(Raised()[0], mine.lastSentData), "the record sent is kept");

                // Another master client takes the scene view; a room of one or no connection sends nothing.
                peer.masterClient = three;
                int before = peer.Operations.Count;
                peer.RunViewUpdate();
                Assert.AreEqual(before + 1, peer.Operations.Count);
                peer.Connected = false;
                peer.RunViewUpdate();
                peer.Connected = true;
                peer.actors.Remove(3);
                peer.RunViewUpdate();
                Assert.AreEqual(before + 1, peer.Operations.Count);
                Assert.AreEqual(scene.viewID.ID, 7);
            }
            finally
            {
                Clean();
            }
        }

        [Test]
        public void ReliableOnChangeSendsOnlyChangesWhileTheScriptRunsEveryPass()
        {
            try
            {
                ParleyView view = View(two, 1, typeof(SyncNumber));
                view.syncMode = ViewSyncMode.ReliableOnChange;
                var script = (SyncNumber)view.observedComponent;
                script.number = 5;
                peer.RunViewUpdate();
                peer.RunViewUpdate();
                script.place = new Vector3(0, 0, 0.001f);
                peer.RunViewUpdate();
                Assert.AreEqual("write write write", string.Join(" ", SyncNumber.Calls.ToArray()));
                Assert.AreEqual(2, Raised().Count);
                Assert.AreEqual("reliable 0", peer.Sends[1]);
                var items = (object[])Raised()[1][(byte)1];
                Assert.AreEqual(5, items[0]);
                Assert.AreEqual(new Vector3(0, 0, 0.001f), items[1]);
                Assert.IsTrue(ReferenceEquals(peer.mLocalActor, SyncNumber.Infos[0].sender));
                Assert.IsTrue(ReferenceEquals(view, SyncNumber.Infos[0].parleyView));

                // Unreliable views send at every pass.
                view.syncMode = ViewSyncMode.Unreliable;
                peer.RunViewUpdate();
                peer.RunViewUpdate();
                Assert.AreEqual(4, Raised().Count);
            }
            finally
            {
                Clean();
            }
        }

        [Test]
        public void TransformAndRigidbodyPayloadsFollowTheirOptions()
        {
            try
            {
                ParleyView view = View(two, 1);
                view.transform.localPosition = new Vector3(1, 2, 3);
                view.transform.localScale = new Vector3(2, 2, 2);
                view.levelPrefix = 3;
                var transformCases = new[]
                {
                    new {Option = TransformSyncOption.Position, Keys = "0"},
                    new {Option = TransformSyncOption.Rotation, Keys = "1"},
                    new {Option = TransformSyncOption.Scale, Keys = "2"},
                    new {Option = TransformSyncOption.PositionAndRotation, Keys = "0 1"},
                    new {Option = TransformSyncOption.PositionRotationAndScale, Keys = "0 1 2"},
                };
                foreach (var item in transformCases)
                {
                    view.transformSyncOption = item.Option;
                    Hashtable record = peer.WriteSerializeData(view);
                    Assert.AreEqual(item.Keys, Keys((Hashtable)record[(byte)1]), item.Option.ToString());
                    Assert.AreEqual(3, ((Hashtable)record[(byte)0])[(byte)1], "the prefix");
                }
                Assert.AreEqual(new Vector3(1, 2, 3), ((Hashtable)peer.WriteSerializeData(view)[(byte)1])[(byte)0]);

                var body = view.gameObject.AddComponent<Rigidbody>();
                body.velocity = new Vector3(0, 1, 0);
                view.observedComponent = body;
                view.levelPrefix = 0;
                var bodyCases = new[]
                {
                    new {Option = RigidbodySyncOption.VelocityAndAngularVelocity, Keys = "0 1"},
                    new {Option = RigidbodySyncOption.Nothing, Keys = ""},
                    new {Option = RigidbodySyncOption.VelocityOnly, Keys = "0"},
                };
                foreach (var item in bodyCases)
                {
                    view.rigidbodySyncOption = item.Option;
                    Hashtable record = peer.WriteSerializeData(view);
                    Assert.AreEqual(item.Keys, Keys((Hashtable)record[(byte)1]), item.Option.ToString());
                    Assert.IsFalse(((Hashtable)record[(byte)0]).ContainsKey((byte)1), "no prefix at 0");
                }

                // Another component gives a header alone and an error.
                view.observedComponent = view.gameObject.AddComponent<BoxCollider>();
                GameProbe.BeginConsole();
                Hashtable headerOnly = peer.WriteSerializeData(view);
                string console = GameProbe.EndConsole();
                Assert.IsFalse(headerOnly.ContainsKey((byte)1));
                Assert.IsTrue(console.Contains("observes a BoxCollider"), console);
            }
            finally
            {
                Clean();
            }
        }

        static string Keys(Hashtable table)
        {
            return string.Join(" ", table.Keys.Cast<byte>().OrderBy(key => key).Select(key => key.ToString()).ToArray());
        }

        [Test]
        public void PayloadsCompareExactlyByTypeAndValue()
        {
            Func<object, Hashtable> record = payload => new Hashtable {{(byte)0, new Hashtable()}, {(byte)1, payload}};
            var player = new ParleyPlayer(false, 4, "four");
            var cases = new[]
            {
                new {Current = record(new object[] {1, null}), Previous = record(new object[] {1, null}), Equal = true, Error = ""},
                new {Current = record(new object[] {1}), Previous = record(new object[] {1, 2}), Equal = false, Error = ""},
                new {Current = record(new object[] {1f}), Previous = record(new object[] {1.0001f}), Equal = false, Error = ""},
                new {Current = record(new object[] {1}), Previous = record(new Hashtable()), Equal = false, Error = ""},
                new {Current = record(new Hashtable {{(byte)0, Vector3.one}}), Previous = record(new Hashtable {{(byte)0, Vector3.one}}),
                     Equal = true, Error = ""},
                new {Current = record(new Hashtable {{(byte)0, player}}),
                     Previous = record(new Hashtable {{(byte)0, new ParleyPlayer(false, 4, "again")}}), Equal = true, Error = ""},
                new {Current = record(new Hashtable {{(byte)0, new ParleyViewID(1, player)}}),
                     Previous = record(new Hashtable {{(byte)0, new ParleyViewID(4001, null)}}), Equal = true, Error = ""},
                new {Current = record(new Hashtable {{(byte)0, Quaternion.identity}}), Previous = record(new Hashtable()),
                     Equal = false, Error = ""},
                new {Current = record(new Hashtable {{(byte)0, null}}), Previous = record(new Hashtable {{(byte)0, null}}),
                     Equal = true, Error = ""},
                new {Current = record(new Hashtable {{(byte)0, 1}}), Previous = record(new Hashtable {{(byte)0, (short)1}}),
                     Equal = false, Error = "of types Int32 and Int16 cannot be compared"},
                new {Current = record(new Hashtable {{(byte)0, 1.0}}), Previous = record(new Hashtable {{(byte)0, 1.0}}),
                     Equal = false, Error = "of types Double and Double cannot be compared"},
                new {Current = record(new Hashtable {{"key", 1}}), Previous = record(new Hashtable {{"key", 1}}),
                     Equal = false, Error = "has the key key of type String, not a byte"},
                new {Current = record(null), Previous = record(null), Equal = true, Error = ""},
                new {Current = record(null), Previous = (Hashtable)null, Equal = false, Error = ""},
            };
            foreach (var item in cases)
            {
                GameProbe.BeginConsole();
                bool equal = peer.CompareWriteSerializeData(item.Current, item.Previous);
                string console = GameProbe.EndConsole();
                Assert.AreEqual(item.Equal, equal, Describe(item.Current));
                if (item.Error.Length > 0)
                    Assert.IsTrue(console.Contains(item.Error), console);
            }
            Assert.IsTrue(peer.CompareWriteSerializeData(null, null));
        }

        static string Describe(Hashtable record)
        {
            object payload = record[(byte)1];
            return payload == null ? "no payload" : payload.GetType().Name;
        }

        [Test]
        public void ReceivedUpdatesMoveTheControllersViewsOnly()
        {
            try
            {
                ParleyView view = View(three, 1);
                view.transform.localScale = new Vector3(2, 2, 2);
                var rotation = Quaternion.Euler(0, 90, 0);
                var moved = new Hashtable {{(byte)0, new Vector3(4, 5, 6)}, {(byte)1, rotation}};
                GameProbe.BeginConsole();
                peer.ReadOnSerialize(Update(3001, moved), two);
                peer.ReadOnSerialize(Update(3001, moved), null);
                string console = GameProbe.EndConsole();
                Assert.AreEqual(Vector3.zero, view.transform.localPosition, "not from a player who does not control it");
                Assert.IsTrue(console.Contains("Dropped an update for view 3001 from player 2, who does not control it"), console);
                Assert.IsTrue(console.Contains("from an unknown player"), console);

                peer.ReadOnSerialize(Update(3001, moved), three);
                Assert.AreEqual(new Vector3(4, 5, 6), view.transform.localPosition);
                Assert.IsTrue(rotation == view.transform.localRotation, view.transform.localRotation.ToString());
                Assert.AreEqual(new Vector3(2, 2, 2), view.transform.localScale, "the scale is left alone");

                // The master client moves scene views.
                ParleyView scene = View(null, 7);
                peer.masterClient = three;
                peer.ReadOnSerialize(Update(7, new Hashtable {{(byte)2, Vector3.one}}), three);
                Assert.AreEqual(Vector3.one, scene.transform.localScale);

                var body = view.gameObject.AddComponent<Rigidbody>();
                view.observedComponent = body;
                peer.ReadOnSerialize(Update(3001, new Hashtable {{(byte)0, new Vector3(0, 2, 0)}, {(byte)1, Vector3.one}}), three);
                Assert.AreEqual(new Vector3(0, 2, 0), body.velocity);
                Assert.AreEqual(Vector3.one, body.angularVelocity);
                peer.ReadOnSerialize(Update(3001, new Hashtable {{(byte)0, new Vector3(0, 3, 0)}}), three);
                Assert.AreEqual(new Vector3(0, 3, 0), body.velocity);
                Assert.AreEqual(Vector3.one, body.angularVelocity);
            }
            finally
            {
                Clean();
            }
        }

        [Test]
        public void PrefixesGroupsAndUnknownViewsDropUpdates()
        {
            try
            {
                ParleyView view = View(three, 1);
                var moved = new Hashtable {{(byte)0, Vector3.one}};
                var cases = new[]
                {
                    new {ViewPrefix = 2, RecordPrefix = 3, Applied = false, Error = "with level prefix 3, the view 2"},
                    new {ViewPrefix = 2, RecordPrefix = 0, Applied = false, Error = "with level prefix 0, the view 2"},
                    new {ViewPrefix = 2, RecordPrefix = 2, Applied = true, Error = ""},
                    new {ViewPrefix = 0, RecordPrefix = 3, Applied = true, Error = ""},
                    new {ViewPrefix = -1, RecordPrefix = 5, Applied = true, Error = ""},
                };
                foreach (var item in cases)
                {
                    view.transform.localPosition = Vector3.zero;
                    view.levelPrefix = item.ViewPrefix;
                    GameProbe.BeginConsole();
                    peer.ReadOnSerialize(Update(3001, moved, item.RecordPrefix), three);
                    string console = GameProbe.EndConsole();
                    Assert.AreEqual(item.Applied, view.transform.localPosition == Vector3.one, item.ViewPrefix + " " + item.RecordPrefix);
                    if (item.Error.Length > 0)
                        Assert.IsTrue(console.Contains(item.Error), console);
                }

                view.transform.localPosition = Vector3.zero;
                view.group = 6;
                peer.SetReceivingEnabled(6, false);
                GameProbe.BeginConsole();
                peer.ReadOnSerialize(Update(3001, moved), three);
                peer.ReadOnSerialize(Update(3999, moved), three);
                string silent = GameProbe.EndConsole();
                Assert.AreEqual(Vector3.zero, view.transform.localPosition);
                Assert.IsFalse(silent.Contains("Dropped"), silent);
            }
            finally
            {
                Clean();
            }
        }

        [Test]
        public void RecordsOfOtherTypesAreDroppedWithOneErrorAndChangeNothing()
        {
            try
            {
                ParleyView view = View(three, 1);
                var header = new Hashtable {{(byte)0, 3001}};
                var cases = new[]
                {
                    new {Record = Update(3001, new Hashtable {{(byte)0, Quaternion.identity}}), Error = "does not fit its Transform"},
                    new {Record = Update(3001, new Hashtable {{(byte)0, Vector3.one}, {(byte)1, Vector3.one}}), Error = "does not fit its Transform"},
                    new {Record = Update(3001, new Hashtable {{(byte)0, Vector3.one}, {(byte)2, 2f}}), Error = "does not fit its Transform"},
                    new {Record = Update(3001, new object[] {Vector3.one}), Error = "does not fit its Transform"},
                    new {Record = new Hashtable {{(byte)0, "header"}}, Error = "Dropped a malformed view update"},
                    new {Record = new Hashtable {{(byte)0, new Hashtable {{(byte)0, "3001"}}}}, Error = "Dropped a malformed view update"},
                    new {Record = new Hashtable {{(byte)0, new Hashtable {{(byte)0, 3001}, {(byte)1, 2L}}}}, Error = "Dropped a malformed view update"},
                    new {Record = new Hashtable {{(byte)0, new Hashtable {{(byte)0, 3001}, {(byte)2, 1.5}}}}, Error = "Dropped a malformed view update"},
                    new {Record = new Hashtable {{(byte)1, header}}, Error = "Dropped a malformed view update"},
                    new {Record = (Hashtable)null, Error = "Dropped a malformed view update"},
                };
                foreach (var item in cases)
                {
                    GameProbe.BeginConsole();
                    peer.ReadOnSerialize(item.Record, three);
                    string console = GameProbe.EndConsole();
                    Assert.AreEqual(Vector3.zero, view.transform.localPosition, item.Error);
                    Assert.AreEqual(1, Occurrences(console, item.Error), console);
                }

                var body = view.gameObject.AddComponent<Rigidbody>();
                view.observedComponent = body;
                GameProbe.BeginConsole();
                peer.ReadOnSerialize(Update(3001, new Hashtable {{(byte)0, Vector3.one}, {(byte)1, Quaternion.identity}}), three);
                string bodyConsole = GameProbe.EndConsole();
                Assert.AreEqual(Vector3.zero, body.velocity, "nothing is set from a bad record");
                Assert.IsTrue(bodyConsole.Contains("does not fit its Rigidbody"), bodyConsole);
            }
            finally
            {
                Clean();
            }
        }

        static int Occurrences(string text, string part)
        {
            int count = 0;
            for (int at = text.IndexOf(part, StringComparison.Ordinal); at >= 0;
                 at = text.IndexOf(part, at + part.Length, StringComparison.Ordinal))
                ++count;
            return count;
        }

        [Test]
        public void ScriptsReadTheirStreamWithTheSendersInfo()
        {
            try
            {
                ParleyView view = View(three, 1, typeof(SyncNumber));
                var script = (SyncNumber)view.observedComponent;
                peer.ReadOnSerialize(Update(3001, new object[] {9, new Vector3(1, 0, 0)}), three);
                Assert.AreEqual(9, script.number);
                Assert.AreEqual(new Vector3(1, 0, 0), script.place);
                ParleyMessageInfo info = SyncNumber.Infos[0];
                Assert.IsTrue(ReferenceEquals(three, info.sender) && ReferenceEquals(view, info.parleyView));
                Assert.AreEqual(4200, info.timeMs);

                // No payload is an empty stream: the script's values stay; a wrong item is consumed.
                peer.ReadOnSerialize(Update(3001, "no items"), three);
                peer.ReadOnSerialize(Update(3001, new object[] {"ten", new Vector3(2, 0, 0)}), three);
                Assert.AreEqual(9, script.number);
                Assert.AreEqual(new Vector3(2, 0, 0), script.place);
                Assert.AreEqual("read read read", string.Join(" ", SyncNumber.Calls.ToArray()));
            }
            finally
            {
                Clean();
            }
        }

        [Test]
        public void CallbacksAreFoundOnTheScriptsOwnTypeAndCaught()
        {
            try
            {
                ParleyView inherited = View(two, 1, typeof(SyncInherited));
                ParleyView broken = View(two, 2, typeof(SyncBroken));
                View(two, 3, typeof(SyncRoutine));
                SyncRoutine.steps = 0;
                GameProbe.BeginConsole();
                peer.RunViewUpdate();
                string console = GameProbe.EndConsole();
                Assert.IsTrue(console.Contains("OnParleySerializeView is missing on SyncInherited"), console);
                Assert.IsTrue(console.Contains("OnParleySerializeView of SyncBroken on synced 2 threw") &&
                              console.Contains("broken on purpose"), console);
                Assert.AreEqual(1, SyncRoutine.steps, "the coroutine started");
                Assert.AreEqual(3, Raised().Count, "every view is still sent");
                Assert.IsNull(peer.GetCachedMethod((MonoBehaviour)inherited.observedComponent,
                                                   NetworkingPeer.ReflectionMethods.OnParleySerializeView));
                Assert.IsNotNull(peer.GetCachedMethod((MonoBehaviour)broken.observedComponent,
                                                      NetworkingPeer.ReflectionMethods.OnParleySerializeView));
                Assert.IsNull(peer.GetCachedMethod((MonoBehaviour)broken.observedComponent,
                                                   (NetworkingPeer.ReflectionMethods)7));
                Assert.AreEqual(1, peer.callbackMethodCache[typeof(SyncBroken)].Count, "only found methods are kept");
            }
            finally
            {
                Clean();
            }
        }
    }
}
