using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using Brindle.Client.Parley;
using Brindle.Client.Parley.Lite;
using VektuTesting;

namespace ParleyTests
{
    public class LitePeerTests
    {
        readonly RecordingListener listener = new RecordingListener();
        readonly TestTransport transport;
        readonly LitePeer peer;

        public LitePeerTests()
        {
            transport = new TestTransport(listener);
            peer = new LitePeer(transport);
            transport.peerConnectionState = PeerConnectionState.Connected;
            transport.ApplicationIsInitialized = true;
        }

        // "key=value" per parameter in queued order, values by Wire's canonical text.
        static string Parameters(TestTransport.Operation operation)
        {
            if (operation.Parameters == null)
                return "none";
            return string.Join(" ", operation.Parameters.Select(p => p.Key + "=" + Wire.Canonical(p.Value)).ToArray());
        }

        static string Canonical(object value)
        {
            return Wire.Canonical(value);
        }

        [Test]
        public void EachOperationQueuesItsParametersInOrder()
        {
            var content = new Hashtable {{(byte)1, "x"}};
            var properties = new Hashtable {{"p", 2}};
            var actors = new[] {3, 4};
            var names = new[] {"a", "b"};
            var keys = new byte[] {9};
            string c = Canonical(content), p = Canonical(properties), a = Canonical(actors);
            var cases = new[]
            {
                new {Name = "raise event", Call = (Func<bool>)(() => peer.OpRaiseEvent(7, content, true)), Code = 253,
                     Expected = "245=" + c + " 244=" + Canonical((byte)7), Reliable = true, Channel = 0},
                new {Name = "raise event unreliably on a channel", Call = (Func<bool>)(() => peer.OpRaiseEvent(8, null, false, 1)),
                     Code = 253, Expected = "245=" + Canonical(null) + " 244=" + Canonical((byte)8), Reliable = false, Channel = 1},
                new {Name = "raise event to actors", Call = (Func<bool>)(() => peer.OpRaiseEvent(7, content, true, 1, actors)),
                     Code = 253, Expected = "245=" + c + " 244=" + Canonical((byte)7) + " 252=" + a, Reliable = true, Channel = 1},
                new {Name = "raise event to no actors", Call = (Func<bool>)(() => peer.OpRaiseEvent(7, content, true, 0, (int[])null)),
                     Code = 253, Expected = "245=" + c + " 244=" + Canonical((byte)7), Reliable = true, Channel = 0},
                new {Name = "set actor properties", Call = (Func<bool>)(() => peer.OpSetPropertiesOfActor(5, properties, true, 1)),
                     Code = 252, Expected = "251=" + p + " 254=" + Canonical(5) + " 250=" + Canonical(true), Reliable = true, Channel = 1},
                new {Name = "set actor properties quietly", Call = (Func<bool>)(() => peer.OpSetPropertiesOfActor(5, properties, false, 0)),
                     Code = 252, Expected = "251=" + p + " 254=" + Canonical(5), Reliable = true, Channel = 0},
                new {Name = "set game properties", Call = (Func<bool>)(() => peer.OpSetPropertiesOfGame(properties, true, 0)),
                     Code = 252, Expected = "251=" + p + " 250=" + Canonical(true), Reliable = true, Channel = 0},
                new {Name = "get all properties", Call = (Func<bool>)(() => peer.OpGetProperties(1)), Code = 251,
                     Expected = "251=" + Canonical((byte)3), Reliable = true, Channel = 1},
                new {Name = "get actor properties", Call = (Func<bool>)(() => peer.OpGetPropertiesOfActor(actors, names, 0)),
                     Code = 251, Expected = "251=" + Canonical((byte)2) + " 249=" + Canonical(names) + " 252=" + a, Reliable = true,
                     Channel = 0},
                new {Name = "get actor properties by byte keys", Call = (Func<bool>)(() => peer.OpGetPropertiesOfActor(null, keys, 0)),
                     Code = 251, Expected = "251=" + Canonical((byte)2) + " 249=" + Canonical(keys), Reliable = true, Channel = 0},
                new {Name = "get every actor's properties", Call = (Func<bool>)(() => peer.OpGetPropertiesOfActor(null, (string[])null, 0)),
                     Code = 251, Expected = "251=" + Canonical((byte)2), Reliable = true, Channel = 0},
                new {Name = "get game properties", Call = (Func<bool>)(() => peer.OpGetPropertiesOfGame(names, 1)), Code = 251,
                     Expected = "251=" + Canonical((byte)1) + " 248=" + Canonical(names), Reliable = true, Channel = 1},
                new {Name = "get game properties by byte keys", Call = (Func<bool>)(() => peer.OpGetPropertiesOfGame(keys, 0)),
                     Code = 251, Expected = "251=" + Canonical((byte)1) + " 248=" + Canonical(keys), Reliable = true, Channel = 0},
                new {Name = "join", Call = (Func<bool>)(() => peer.OpJoin("room")), Code = 255, Expected = "255=" + Canonical("room"),
                     Reliable = true, Channel = 0},
                new {Name = "join with properties", Call = (Func<bool>)(() => peer.OpJoin("room", content, properties, true)),
                     Code = 255,
                     Expected = "255=" + Canonical("room") + " 249=" + p + " 248=" + c + " 250=" + Canonical(true),
                     Reliable = true, Channel = 0},
                new {Name = "leave", Call = (Func<bool>)(() => peer.OpLeave()), Code = 254, Expected = "none", Reliable = true,
                     Channel = 0},
            };
            foreach (var item in cases)
            {
                Assert.IsTrue(item.Call(), item.Name);
                TestTransport.Operation queued = transport.LastOperation;
                Assert.AreEqual((byte)item.Code, queued.Code, item.Name);
                Assert.AreEqual(item.Expected, Parameters(queued), item.Name);
                Assert.AreEqual(item.Reliable, queued.Reliable, item.Name);
                Assert.AreEqual((byte)item.Channel, queued.ChannelId, item.Name);
                Assert.IsFalse(queued.Encrypt, item.Name);
            }
            Wire.AreBytes("FE 00 00", Protocol.SerializeOperationRequest(null, 254), "leaving sends an empty table");
        }

        [Test]
        public void CachingAndReceiversAskForEncryption()
        {
            var content = new Hashtable();
            Assert.Throws<InvalidOperationException>(
                () => peer.OpRaiseEvent(1, content, true, 0, EventCaching.StoreInCache, ReceiverGroup.RoomMaster));
            Assert.AreEqual(0, transport.Operations.Count, "nothing queued before the key exchange");

            transport.IsEncryptionAvailable = true;
            Assert.IsTrue(peer.OpRaiseEvent(1, content, false, 1, EventCaching.StoreInCache, ReceiverGroup.RoomMaster));
            Assert.AreEqual("245=" + Canonical(content) + " 244=" + Canonical((byte)1) + " 247=" + Canonical((byte)4) + " 246=" +
                                Canonical((byte)2),
                            Parameters(transport.LastOperation));
            Assert.IsTrue(peer.OpRaiseEvent(1, content, true, 0, EventCaching.LeaveCache, ReceiverGroup.OtherPlayers));
            Assert.AreEqual("245=" + Canonical(content) + " 244=" + Canonical((byte)1), Parameters(transport.LastOperation),
                            "options of 0 are left out");
            Assert.IsTrue(transport.LastOperation.Encrypt);
        }

        // Sees the long overloads that the short ones call.
        class OverridingPeer : LitePeer
        {
            public readonly List<string> Seen = new List<string>();

            public OverridingPeer(PeerBase transport) : base(transport)
            {
            }

            public override bool OpRaiseEvent(byte eventCode, Hashtable evData, bool sendReliable, byte channelId)
            {
                Seen.Add("raise " + eventCode);
                return base.OpRaiseEvent(eventCode, evData, sendReliable, channelId);
            }

            public override bool OpJoin(string gameName, Hashtable gameProperties, Hashtable actorProperties,
                                        bool broadcastActorProperties)
            {
                Seen.Add("join " + gameName);
                return base.OpJoin(gameName, gameProperties, actorProperties, broadcastActorProperties);
            }
        }

        [Test]
        public void ShortOverloadsGoThroughTheOverridableOnes()
        {
            var overriding = new OverridingPeer(transport);
            Assert.IsTrue(overriding.OpRaiseEvent(3, null, true));
            Assert.IsTrue(overriding.OpJoin("hall"));
            Assert.AreSequenceEqual(new[] {"raise 3", "join hall"}, overriding.Seen);
        }

        [Test]
        public void JoinAndLeaveAreTracedAtTheVerboseLevel()
        {
            peer.OpJoin("quiet");
            Assert.AreEqual(0, listener.Calls.Count, "not below the verbose level");
            peer.DebugOut = DebugLevel.All;
            peer.OpJoin("hall");
            peer.OpLeave();
            Assert.AreEqual(2, listener.Calls.Count);
            Assert.IsTrue(listener.Calls[0].StartsWith("debug All: ") && listener.Calls[0].Contains("hall"), listener.Calls[0]);
            Assert.IsTrue(listener.Calls[1].StartsWith("debug All: "), listener.Calls[1]);
        }

        [Test]
        public void OperationsFailWhileNotConnected()
        {
            transport.peerConnectionState = PeerConnectionState.Disconnected;
            Assert.IsFalse(peer.OpJoin("room"));
            Assert.IsFalse(peer.OpRaiseEvent(1, null, true, 5));
            Assert.AreSequenceEqual(new[] {"status 1030", "status 1030"}, listener.Statuses);
        }
    }
}
