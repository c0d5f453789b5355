using System.Collections;
using System.Collections.Generic;
using System.Linq;
using Brindle.Client.Parley;
using Brindle.Client.Parley.Lite;
using VektuTesting;

namespace GameParleyTests
{
    // The load-balancing operations' codes, parameters in order, reliability and log lines.
    public class LoadbalancingPeerTests
    {
        readonly RecordingPeer peer = new RecordingPeer();

        // "key=value" of the parameters in the order they were written, tables by their entries.
        static string Describe(Dictionary<byte, object> parameters)
        {
            if (parameters == null)
                return "none";
            return string.Join(", ", parameters.Select(entry => entry.Key + "=" + Value(entry.Value)).ToArray());
        }

        static string Value(object value)
        {
            var table = value as Hashtable;
            if (table != null)
            {
                var entries = new List<string>();
                foreach (DictionaryEntry entry in table)
                    entries.Add(entry.Key.GetType().Name + " " + entry.Key + ":" + Value(entry.Value));
                entries.Sort();
                return "{" + string.Join(", ", entries.ToArray()) + "}";
            }
            var actors = value as int[];
            if (actors != null)
                return "[" + string.Join(" ", actors.Select(a => a.ToString()).ToArray()) + "]";
            return value == null ? "null" : value.GetType().Name + " " + value;
        }

        [Test]
        public void EachOperationSendsItsCodeAndParametersInOrder()
        {
            var props = new Hashtable {{"k", 1}};
            var cases = new[]
            {
                new {Send = (System.Func<bool>)(() => peer.OpJoinLobby()), Code = 229, Reliable = true,
                     Parameters = "none"},
                new {Send = (System.Func<bool>)(() => peer.OpLeaveLobby()), Code = 228, Reliable = true,
                     Parameters = "none"},
                new {Send = (System.Func<bool>)(() => peer.OpJoin("r", props)), Code = 226, Reliable = true,
                     Parameters = "255=String r, 249={String k:Int32 1}, 250=Boolean True"},
                new {Send = (System.Func<bool>)(() => peer.OpJoinRandom(props)), Code = 225, Reliable = true,
                     Parameters = "251={String k:Int32 1}"},
                new {Send = (System.Func<bool>)(() => peer.OpJoinRandom(new Hashtable())), Code = 225, Reliable = true,
                     Parameters = ""},
                new {Send = (System.Func<bool>)(() => peer.OpSetPropertiesOfActor(3, props, true, 1)), Code = 252,
                     Reliable = true, Parameters = "251={String k:Int32 1}, 254=Int32 3, 250=Boolean True"},
                new {Send = (System.Func<bool>)(() => peer.OpSetPropertiesOfActor(3, props, false, 1)), Code = 252,
                     Reliable = false, Parameters = "251={String k:Int32 1}, 254=Int32 3"},
                new {Send = (System.Func<bool>)(() => peer.OpSetPropertiesOfGame(props, false, 0)), Code = 252,
                     Reliable = false, Parameters = "251={String k:Int32 1}"},
                new {Send = (System.Func<bool>)(() => peer.OpSetCustomPropertiesOfActor(
                                                    2, new Hashtable {{"k", 1}, {(byte)255, "n"}}, true, 0)),
                     Code = 252, Reliable = true, Parameters = "251={String k:Int32 1}, 254=Int32 2, 250=Boolean True"},
                new {Send = (System.Func<bool>)(() => peer.OpSetCustomPropertiesOfGame(
                                                    new Hashtable {{"k", 1}, {(byte)253, false}}, true, 0)),
                     Code = 252, Reliable = true, Parameters = "251={String k:Int32 1}, 250=Boolean True"},
                new {Send = (System.Func<bool>)(() => peer.OpSetPropertyOfGame(253, false)), Code = 252, Reliable = true,
                     Parameters = "251={Byte 253:Boolean False}, 250=Boolean True"},
                new {Send = (System.Func<bool>)(() => peer.OpAuthenticate("app", "1.0")), Code = 230, Reliable = true,
                     Parameters = "220=String 1.0, 224=String app"},
                new {Send = (System.Func<bool>)(() => peer.OpRaiseEvent(7, props, false, 1)), Code = 253,
                     Reliable = false, Parameters = "245={String k:Int32 1}, 244=Byte 7"},
                new {Send = (System.Func<bool>)(() => peer.OpRaiseEvent(7, props, true, 0, EventCaching.StoreInCache,
                                                                         ReceiverGroup.RoomMaster)),
                     Code = 253, Reliable = true, Parameters = "245={String k:Int32 1}, 244=Byte 7, 246=Byte 2, 247=Byte 4"},
                new {Send = (System.Func<bool>)(() => peer.OpRaiseEvent(7, null, true, 0, new[] {2, 5},
                                                                         EventCaching.RemoveMatchingFromCache)),
                     Code = 253, Reliable = true, Parameters = "245=null, 244=Byte 7, 247=Byte 6, 252=[2 5]"},
                new {Send = (System.Func<bool>)(() => peer.OpRaiseEvent(7, null, true, 0, (int[])null)), Code = 253,
                     Reliable = true, Parameters = "245=null, 244=Byte 7"},
            };
            foreach (var operation in cases)
            {
                Assert.IsTrue(operation.Send());
                string what = "operation " + operation.Code + " " + operation.Parameters;
                Assert.AreEqual((byte)operation.Code, peer.Last.Code, what);
                Assert.AreEqual(operation.Reliable, peer.Last.Reliable, what);
                Assert.AreEqual(operation.Parameters, Describe(peer.Last.Parameters), what);
                Assert.IsFalse(peer.Last.Encrypt, what);
            }
            Assert.AreEqual((byte)1, peer.Operations[5].Channel, "on the channel asked for");
        }

        [Test]
        public void CreateGameMergesOnlyStringKeysAndWritesTheLimitLast()
        {
            var custom = new Hashtable {{"map", 1}, {(byte)253, false}, {(byte)255, (byte)9}};
            var actor = new Hashtable {{(byte)255, "me"}};
            Assert.IsTrue(peer.OpCreateGame("room", false, true, 4, custom, actor));
            Assert.AreEqual((byte)227, peer.Last.Code);
            Assert.AreEqual("248={Byte 253:Boolean True, Byte 254:Boolean False, Byte 255:Byte 4, String map:Int32 1}, " +
                                "249={Byte 255:String me}, 250=Boolean True, 255=String room",
                            Describe(peer.Last.Parameters));

            foreach (string unnamed in new[] {null, ""})
            {
                peer.OpCreateGame(unnamed, true, true, 0, null, actor);
                Assert.AreEqual("248={Byte 253:Boolean True, Byte 254:Boolean True}, 249={Byte 255:String me}, " +
                                    "250=Boolean True",
                                Describe(peer.Last.Parameters), "the server names the room; no limit");
            }
        }

        [Test]
        public void JoiningWithoutANameSendsNothing()
        {
            foreach (string unnamed in new[] {null, ""})
                Assert.IsFalse(peer.OpJoin(unnamed, null));
            Assert.AreEqual(0, peer.Operations.Count);
            Assert.IsTrue(peer.Lines.Debug.All(line => line == "Error: OpJoin needs a room name."));
        }

        [Test]
        public void OperationsLogByTheDebugLevelAndRoomOperationsAlwaysLogTheirParameters()
        {
            peer.OpJoinLobby();
            peer.OpJoin("r", null);
            Assert.AreSequenceEqual(new[] {"Info: 226 parameters: {(Byte)255=(String)r, (Byte)249=(Object)null, " +
                                           "(Byte)250=(Boolean)True}"},
                                    peer.Lines.Debug, "at the default level only the parameter line");
            peer.Lines.Debug.Clear();
            peer.DebugOut = DebugLevel.Info;
            peer.OpJoinLobby();
            peer.OpJoinRandom(null);
            Assert.AreSequenceEqual(new[] {"Info: OpJoinLobby()", "Info: OpJoinRandom()", "Info: 225 parameters: {}"},
                                    peer.Lines.Debug);
        }

        [Test]
        public void AConnectionlessPeerQueuesNothing()
        {
            var calls = new RecordingListener();
            var unconnected = new LoadbalancingPeer(calls, ConnectionProtocol.Udp);
            Assert.IsFalse(unconnected.OpJoinLobby());
            Assert.IsFalse(unconnected.OpRaiseEvent(1, null, true, 0));
        }
    }
}
