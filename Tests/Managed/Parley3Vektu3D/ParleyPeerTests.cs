using System;
using System.Collections.Generic;
using System.Threading;
using Brindle.Client.Parley;
using VektuTesting;

namespace ParleyTests
{
    public class ParleyPeerTests
    {
        readonly RecordingListener listener = new RecordingListener();
        readonly TestTransport transport;
        readonly ParleyPeer peer;

        public ParleyPeerTests()
        {
            transport = new TestTransport(listener);
            peer = new ParleyPeer(transport);
        }

        void MakeConnected()
        {
            Assert.IsTrue(peer.Connect("127.0.0.1:5055", "app"));
            transport.peerConnectionState = PeerConnectionState.Connected;
            transport.ApplicationIsInitialized = true;
        }

        [Test]
        public void ANewPeerHasTheDefaultSettings()
        {
            var fresh = new ParleyPeer(listener, ConnectionProtocol.Tcp);
            Assert.AreEqual((byte)2, fresh.ChannelCount);
            Assert.AreEqual(1200, fresh.MaximumTransferUnit);
            Assert.AreEqual(100, fresh.WarningSize);
            Assert.AreEqual(5, fresh.SentCountAllowance);
            Assert.AreEqual(1000, fresh.TimePingInterval);
            Assert.AreEqual(10000, fresh.DisconnectTimeout);
            Assert.AreEqual(0, fresh.LimitOfUnreliableCommands);
            Assert.AreEqual(100, fresh.CommandBufferSize);
            Assert.AreEqual(DebugLevel.Error, fresh.DebugOut);
            Assert.IsFalse(fresh.IsSendingOnlyAcks);
            Assert.IsFalse(fresh.TrafficStatsEnabled);
            Assert.IsFalse(fresh.IsEncryptionAvailable);
            Assert.AreEqual(PeerConnectionState.Disconnected, fresh.PeerState);
            Assert.AreEqual("-1", fresh.PeerID);
            Assert.AreEqual(ConnectionProtocol.Tcp, fresh.UsedProtocol);
            Assert.AreEqual(0, fresh.ServerTimeInMilliSeconds);
            Assert.IsTrue(ReferenceEquals(listener, fresh.Listener));
            int before = Environment.TickCount;
            int local = fresh.LocalTimeInMilliSeconds;
            Assert.IsTrue(local - before >= 0 && Environment.TickCount - local >= 0, "the system's tick count");
            fresh.CommandBufferSize = 7;
            Assert.AreEqual(100, fresh.CommandBufferSize, "a setter without effect");
        }

        [Test]
        public void ConnectionSettingsChangeOnlyWhileDisconnected()
        {
            peer.MaximumTransferUnit = 100;
            Assert.AreEqual(520, peer.MaximumTransferUnit, "raised to the smallest unit");
            peer.MaximumTransferUnit = 1500;
            Assert.AreEqual(1500, peer.MaximumTransferUnit);
            peer.MaximumTransferUnit = 70000;
            Assert.AreEqual(32767, peer.MaximumTransferUnit, "lowered to what the connect command carries");
            peer.MaximumTransferUnit = 1200;
            Assert.Throws<ArgumentOutOfRangeException>(() => peer.ChannelCount = 0, "no channels, even disconnected");
            Assert.AreEqual((byte)2, peer.ChannelCount);
            peer.ChannelCount = 4;
            PeerBase.GetLocalMsTimestampDelegate clock = () => 42;
            peer.LocalMsTimestampDelegate = clock;
            Assert.AreEqual(42, peer.LocalTimeInMilliSeconds);

            Assert.IsTrue(peer.Connect("127.0.0.1:5055", "app"));
            var refusals = new Action[]
            {
                () => peer.MaximumTransferUnit = 600,
                () => peer.ChannelCount = 3,
                () => peer.LocalMsTimestampDelegate = () => 1,
            };
            foreach (Action refused in refusals)
            {
                var error = Assert.Throws<InvalidOperationException>(refused);
                Assert.IsTrue(error.Message.Contains("Connecting"), error.Message);
            }
            Assert.AreEqual(1200, peer.MaximumTransferUnit);
            Assert.AreEqual((byte)4, peer.ChannelCount);
            Assert.IsTrue(ReferenceEquals(clock, peer.LocalMsTimestampDelegate));
            peer.WarningSize = 10;
            peer.DisconnectTimeout = 500;
            peer.DebugOut = DebugLevel.All;
            Assert.AreEqual(10, peer.WarningSize, "the other settings at any time");
            Assert.AreEqual(500, peer.DisconnectTimeout);
        }

        [Test]
        public void SendingOnlyAcknowledgementsWaitsForTheSendPass()
        {
            var setter = new Thread(() => peer.IsSendingOnlyAcks = true);
            lock (transport.SendLock)
            {
                setter.Start();
                while (setter.ThreadState != ThreadState.WaitSleepJoin && setter.IsAlive)
                    Thread.Yield();
                Assert.IsFalse(peer.IsSendingOnlyAcks, "changed during a send pass");
            }
            setter.Join();
            Assert.IsTrue(peer.IsSendingOnlyAcks);
        }

        [Test]
        public void ThePeerAwaitsTheInitResponseAfterTheHandshake()
        {
            Assert.IsTrue(peer.Connect("127.0.0.1:5055", "app"));
            Assert.AreEqual(PeerConnectionState.Connecting, peer.PeerState);
            Assert.AreEqual("127.0.0.1:5055", peer.ServerAddress);
            transport.peerConnectionState = PeerConnectionState.Connected;
            Assert.AreEqual(PeerConnectionState.AwaitingInit, peer.PeerState);
            transport.receiveIncomingCommands(new byte[] {0xF3, 0x01});
            Assert.IsTrue(peer.DispatchIncomingCommands());
            Assert.AreEqual(PeerConnectionState.Connected, peer.PeerState);
            Assert.AreSequenceEqual(new[] {"status 1024"}, listener.Calls);
            Assert.AreEqual(1, transport.FetchCalls, "the server time is asked for");
            peer.StopThread();
            Assert.AreEqual(PeerConnectionState.Disconnected, peer.PeerState, "after the reset");
        }

        [Test]
        public void TheServerTimeIsZeroUntilAnOffsetIsKnown()
        {
            peer.LocalMsTimestampDelegate = () => 1000;
            transport.serverTimeOffset = 250;
            Assert.AreEqual(0, peer.ServerTimeInMilliSeconds);
            transport.serverTimeOffsetIsAvailable = true;
            Assert.AreEqual(1250, peer.ServerTimeInMilliSeconds);
        }

        [Test]
        public void PeersRefuseANullListenerAndUnknownProtocols()
        {
            var nullListener = new Action[]
            {
                () => new ParleyPeer((IParleyPeerListener)null),
                () => new ParleyPeer(null, true),
                () => new ParleyPeer(null, ConnectionProtocol.Http),
                () => new Brindle.Client.Parley.Lite.LitePeer((IParleyPeerListener)null),
            };
            foreach (Action construct in nullListener)
                Assert.Throws<ArgumentNullException>(construct);
            Assert.Throws<ArgumentNullException>(() => peer.Listener = null, "nor is a listener taken away");
            Assert.IsTrue(ReferenceEquals(listener, peer.Listener));
            Assert.Throws<ArgumentOutOfRangeException>(() => new ParleyPeer(listener, (ConnectionProtocol)3));
            Assert.AreEqual(ConnectionProtocol.Tcp, new ParleyPeer(listener, true).UsedProtocol);
            Assert.AreEqual(ConnectionProtocol.Udp, new ParleyPeer(listener, false).UsedProtocol);
        }

        // Sees every call of the four-argument overload, which the three-argument one calls.
        class RoutingPeer : ParleyPeer
        {
            public readonly List<string> Seen = new List<string>();

            public RoutingPeer(PeerBase transport) : base(transport)
            {
            }

            public override bool OpCustom(byte customOpCode, Dictionary<byte, object> customOpParameters, bool sendReliable,
                                          byte channelId)
            {
                Seen.Add(customOpCode + " on " + channelId);
                return base.OpCustom(customOpCode, customOpParameters, sendReliable, channelId);
            }
        }

        [Test]
        public void OperationsReachTheTransportThroughTheOverridableOverloads()
        {
            var routing = new RoutingPeer(transport);
            Assert.IsTrue(routing.Connect("127.0.0.1:5055", "app"));
            transport.peerConnectionState = PeerConnectionState.Connected;
            transport.IsEncryptionAvailable = true;
            var parameters = new Dictionary<byte, object> {{1, "one"}};
            var calls = new[]
            {
                new {Name = "three arguments", Call = (Func<bool>)(() => routing.OpCustom(10, parameters, false)), Code = 10,
                     Reliable = false, Channel = 0, Encrypt = false},
                new {Name = "four arguments", Call = (Func<bool>)(() => routing.OpCustom(11, parameters, true, 1)), Code = 11,
                     Reliable = true, Channel = 1, Encrypt = false},
                new {Name = "five arguments", Call = (Func<bool>)(() => routing.OpCustom(12, parameters, true, 1, true)),
                     Code = 12, Reliable = true, Channel = 1, Encrypt = true},
                new {Name = "a request", Call = (Func<bool>)(() => routing.OpCustom(
                                                                  new OperationRequest {OperationCode = 13, Parameters = parameters},
                                                                  false, 0, true)),
                     Code = 13, Reliable = false, Channel = 0, Encrypt = true},
            };
            foreach (var call in calls)
            {
                Assert.IsTrue(call.Call(), call.Name);
                TestTransport.Operation queued = transport.LastOperation;
                Assert.AreEqual((byte)call.Code, queued.Code, call.Name);
                Assert.IsTrue(ReferenceEquals(parameters, queued.Parameters), call.Name);
                Assert.AreEqual(call.Reliable, queued.Reliable, call.Name);
                Assert.AreEqual((byte)call.Channel, queued.ChannelId, call.Name);
                Assert.AreEqual(call.Encrypt, queued.Encrypt, call.Name);
                Assert.AreEqual(EgMessageType.Operation, queued.MessageType, call.Name);
            }
            Assert.AreSequenceEqual(new[] {"10 on 0", "11 on 1"}, routing.Seen);
            Assert.IsFalse(routing.OpCustom(14, null, true, 2), "a channel the peer does not have");
            Assert.AreSequenceEqual(new[] {"status 1030"}, listener.Statuses);
        }

        [Test]
        public void EncryptedOperationsNeedTheKeyExchange()
        {
            MakeConnected();
            Assert.Throws<InvalidOperationException>(() => peer.OpCustom(1, null, true, 0, true));
            Assert.Throws<InvalidOperationException>(() => peer.OpCustom(new OperationRequest {OperationCode = 1}, true, 0, true));
            Assert.AreEqual(0, transport.Operations.Count);
            Assert.IsTrue(peer.OpCustom(1, null, true, 0, false), "unencrypted goes");
        }

        [Test]
        public void ServiceDispatchesEverythingThenSendsOnce()
        {
            MakeConnected();
            byte[] eventMessage = Wire.Concat(new byte[] {0xF3, 0x04}, Wire.Bytes("07 00 00"));
            for (int i = 0; i < 3; ++i)
                transport.receiveIncomingCommands(eventMessage);
            transport.LeavesCommands = true;
            peer.Service();
            Assert.AreSequenceEqual(new[] {"event 7", "event 7", "event 7"}, listener.Calls);
            Assert.AreEqual(1, transport.SendCalls, "once, though commands are left");
            Assert.AreEqual(0, transport.Received.Count);
        }

        [Test]
        public void ATypeRegistersOnce()
        {
            SerializeMethod write = value => new byte[0];
            DeserializeMethod read = bytes => new PeerTestType();
            Assert.IsTrue(ParleyPeer.RegisterType(typeof(PeerTestType), 201, write, read));
            Assert.IsFalse(ParleyPeer.RegisterType(typeof(PeerTestType), 202, write, read), "the type again");
            Assert.IsFalse(ParleyPeer.RegisterType(typeof(ParleyPeerTests), 201, write, read), "the code again");
        }

        class PeerTestType
        {
        }
    }
}
