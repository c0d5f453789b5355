using System;
using System.Collections.Generic;
using System.Linq;
using System.Threading;
using Brindle.Client.Parley;
using VektuTesting;

namespace ParleyTests
{
    // The TCP transport against a scripted server socket on loopback with a manual clock.
    public class TPeerTests : IDisposable
    {
        const string InitFrameStart = "FB 00 00 00 34 00 01 F3 00 01 06 01 03 00 00 07";

        readonly ScriptedTcpServer server = new ScriptedTcpServer();

        public void Dispose()
        {
            server.Dispose();
        }

        TPeer Peer
        {
            get { return server.Peer; }
        }

        List<string> Statuses
        {
            get { return server.Listener.Statuses; }
        }

        // The statuses since the given count of listener calls.
        List<string> StatusesAfter(int calls)
        {
            return server.Listener.Calls.Skip(calls).Where(call => call.StartsWith("status ")).ToList();
        }

        void AssertListenerOnlyOnThisThread()
        {
            Assert.IsTrue(server.Listener.Threads.All(thread => thread == Thread.CurrentThread),
                          "every listener call on the game thread");
        }

        static string InitFrame(string applicationId)
        {
            var id = new byte[32];
            for (int i = 0; i < applicationId.Length; ++i)
                id[i] = (byte)applicationId[i];
            return InitFrameStart + " " + Wire.Hex(id) + " 00 00 00 00";
        }

        [Test]
        public void TheConnectionOpensWithTheInitFrameAfterAnyProxyRequest()
        {
            server.StartConnecting();
            Wire.AreBytes(InitFrame("app"), server.Read(52));
            Assert.AreEqual(PeerConnectionState.Connecting, Peer.peerConnectionState);

            using (var proxied = new ScriptedTcpServer())
            {
                proxied.StartConnecting(5, null);
                Wire.AreBytes("F1 05", proxied.Read(2), "the proxy request first");
                Assert.IsFalse(proxied.HasBytesWithin(100), "the init frame waits for the proxy's answer");
                proxied.Send(Wire.Bytes("F1 00"));
                ScriptedUdpServer.WaitFor(() => proxied.Peer.rt.IsRunning, "the proxy's answer");
                proxied.Peer.SendOutgoingCommands();
                Wire.AreBytes(InitFrame("Parley3Vektu3D"), proxied.Read(52), "a missing application ID");
                proxied.DispatchUntil(() => proxied.Listener.Statuses.Contains("status 1044"), "1044");
                Assert.AreEqual(PeerConnectionState.Connecting, proxied.Peer.peerConnectionState);
            }
        }

        [Test]
        public void ProxyRefusalsGiveTheirStatusThenTheReset()
        {
            var cases = new[]
            {
                new {Answer = (byte)1, Statuses = new[] {"status 1045", "status 1025"}},
                new {Answer = (byte)2, Statuses = new[] {"status 1046", "status 1025"}},
                new {Answer = (byte)16, Statuses = new[] {"status 1047", "status 1025"}},
                new {Answer = (byte)9, Statuses = new[] {"status 1025"}},
            };
            foreach (var refusal in cases)
            {
                using (var proxied = new ScriptedTcpServer())
                {
                    proxied.StartConnecting(5);
                    proxied.Read(2);
                    proxied.Send(new byte[] {TFrameReader.ProxyKind, refusal.Answer});
                    proxied.DispatchUntil(() => proxied.Listener.Statuses.Contains("status 1025"), "1025");
                    string what = "answer " + refusal.Answer;
                    Assert.AreSequenceEqual(refusal.Statuses, proxied.Listener.Statuses, what);
                    Assert.AreEqual(refusal.Answer == 9, proxied.Listener.Debug.Any(call => call.Contains("unknown code 9")), what);
                    Assert.AreEqual(PeerConnectionState.Disconnected, proxied.Peer.peerConnectionState, what);
                    Assert.IsTrue(proxied.PeerClosed(), what);
                    Assert.IsTrue(proxied.Listener.Threads.All(thread => thread == Thread.CurrentThread), what);
                }
            }
        }

        [Test]
        public void OperationsAreFramedWithTheirLengthChannelAndReliability()
        {
            server.Connect();
            var oneLetter = new Dictionary<byte, object> {{1, "a"}};
            Assert.IsTrue(Peer.EnqueueOperation(oneLetter, 7, true, 1, false, EgMessageType.Operation));
            Assert.AreEqual(1, Peer.QueuedOutgoingCommands);
            Assert.AreEqual(17, Peer.ByteCountLastOperation);
            Peer.SendOutgoingCommands();
            Assert.AreEqual(0, Peer.QueuedOutgoingCommands);
            Wire.AreBytes("FB 00 00 00 11 01 01 F3 02 07 00 01 01 73 00 01 61", server.ReadFrame(),
                          "10 message bytes, reliable on channel 1");

            Assert.IsTrue(Peer.EnqueueOperation(oneLetter, 7, false, 0, false, EgMessageType.InternalOperationRequest));
            Peer.SendOutgoingCommands();
            Wire.AreBytes("FB 00 00 00 11 00 00 F3 06 07 00 01 01 73 00 01 61", server.ReadFrame(), "unreliable, internal");
            AssertListenerOnlyOnThisThread();
        }

        [Test]
        public void TrafficStatisticsCountTheInitPingsAndFrames()
        {
            Peer.TrafficStatsEnabled = true;
            server.Connect();
            TrafficStats outgoing = Peer.TrafficStatsOutgoing, incoming = Peer.TrafficStatsIncoming;
            Assert.AreEqual(52 + 5, outgoing.ControlCommandBytes, "the init frame and the ping");
            Assert.AreEqual(2, outgoing.TotalPacketCount);
            Assert.AreEqual(9, incoming.ReliableCommandBytes, "the init response's frame");
            Assert.AreEqual(1, incoming.TotalPacketCount);
            Assert.IsTrue(Peer.EnqueueOperation(new Dictionary<byte, object> {{1, "a"}}, 7, false, 1, false,
                                                EgMessageType.Operation));
            Assert.AreEqual(17, outgoing.UnreliableCommandBytes);
            Assert.AreEqual(1, Peer.TrafficStatsGameLevel.OperationCount);
            Peer.SendOutgoingCommands();
            server.ReadFrame();
            Assert.AreEqual(3, outgoing.TotalPacketCount);
            Assert.AreEqual(52 + 17, Peer.BytesOut, "the frames");
        }

        [Test]
        public void OperationsAreRefusedWhileNotConnectedAndOnMissingChannels()
        {
            var parameters = new Dictionary<byte, object>();
            server.StartConnecting();
            server.Read(52);
            Assert.IsFalse(Peer.EnqueueOperation(parameters, 1, true, 0, false, EgMessageType.Operation), "connecting");
            Assert.AreSequenceEqual(new[] {"status 1030"}, Statuses);
            Assert.AreEqual(0, Peer.QueuedOutgoingCommands);
            server.Send(ScriptedTcpServer.Frame(Wire.Bytes("F3 01")));
            server.DispatchUntil(() => Statuses.Contains("status 1024"), "1024");
            Assert.IsFalse(Peer.EnqueueOperation(parameters, 1, true, 2, false, EgMessageType.Operation), "channel 2 of 2");
            Assert.AreEqual("status 1030", Statuses.Last());
            Assert.IsTrue(server.Listener.Debug.Any(call => call.Contains("channel 2")));
            Assert.Throws<ArgumentException>(
                () => Peer.EnqueueOperation(new Dictionary<byte, object> {{1, new Thread(() => {})}}, 1, true, 0, false,
                                            EgMessageType.Operation));
            Assert.AreEqual(0, Peer.QueuedOutgoingCommands, "a value that does not serialize queues nothing");
        }

        [Test]
        public void PingsWaitForTheConnectionAndThenForTheInterval()
        {
            server.StartConnecting();
            server.Read(52);
            server.Now = 5000;
            Peer.SendOutgoingCommands();
            Assert.IsFalse(server.HasBytesWithin(100), "no ping while connecting");
            server.Send(ScriptedTcpServer.Frame(Wire.Bytes("F3 01")));
            server.DispatchUntil(() => Statuses.Contains("status 1024"), "1024");
            Wire.AreBytes("F0 00 00 13 88", server.Read(5), "the init callback fetches the server time");
            server.Now = 6000;
            Peer.SendOutgoingCommands();
            Assert.IsFalse(server.HasBytesWithin(100), "not before the interval has passed");
            server.Now = 6001;
            Peer.SendOutgoingCommands();
            Wire.AreBytes("F0 00 00 17 71", server.Read(5));
        }

        [Test]
        public void APingAnswerSetsTheRoundTripAndOnceTheServerTimeOffset()
        {
            Peer.InitPeerBase();
            Peer.peerConnectionState = PeerConnectionState.Connected;
            server.Now = 150;
            Peer.receiveIncomingCommands(Wire.Bytes("F0 00 00 03 E8 00 00 00 64"));
            Assert.AreEqual(300, Peer.RoundTripTime, "taken on the game thread");
            Assert.IsFalse(Peer.DispatchIncomingCommands());
            Assert.AreEqual(50, Peer.LastRoundTripTime);
            Assert.AreEqual(50, Peer.RoundTripTime);
            Assert.AreEqual(875, Peer.serverTimeOffset);
            Assert.IsTrue(Peer.serverTimeOffsetIsAvailable);

            server.Now = 1300;
            Peer.receiveIncomingCommands(Wire.Bytes("F0 00 00 0B B8 00 00 04 B0"));
            Peer.DispatchIncomingCommands();
            Assert.AreEqual(100, Peer.LastRoundTripTime);
            Assert.AreEqual(56, Peer.RoundTripTime, "smoothed from the second answer on");
            Assert.AreEqual(875, Peer.serverTimeOffset, "kept until the server time is fetched again");
            Peer.receiveIncomingCommands(Wire.Bytes("F0 00 00 0B B8"));
            Assert.IsTrue(server.Listener.Debug.Any(call => call.Contains("ping answer of 5 bytes")));
        }

        [Test]
        public void ReceivedMessagesAreQueuedAndTheSecondPrefixIsDroppedAtDispatch()
        {
            Peer.peerConnectionState = PeerConnectionState.Connected;
            Peer.ApplicationIsInitialized = true;
            Peer.WarningSize = 2;
            Peer.receiveIncomingCommands(Wire.Bytes("F4 03 01 00 00 00 00"));
            Peer.receiveIncomingCommands(Wire.Bytes("F3 03 01 00 00 2A 00 00"));
            Peer.receiveIncomingCommands(Wire.Bytes("42 03"));
            Assert.AreEqual(2, Peer.QueuedIncomingCommands);
            Assert.AreSequenceEqual(new[] {"status 1033"}, Statuses);
            Assert.IsTrue(server.Listener.Debug.Any(call => call.Contains("0x42")));
            Assert.IsFalse(Peer.DispatchIncomingCommands(), "0xF4 is dropped");
            Assert.IsTrue(Peer.DispatchIncomingCommands());
            Assert.AreEqual("response 1 0", server.Listener.Calls.Last());
            Assert.AreEqual(11, Peer.ByteCountCurrentDispatch);
            Assert.IsFalse(Peer.DispatchIncomingCommands());
            Assert.AreEqual(0, Peer.QueuedIncomingCommands);
        }

        [Test]
        public void TheServerEndingTheConnectionGives1041Then1025()
        {
            foreach (bool reset in new[] {true, false})
            {
                using (var ended = new ScriptedTcpServer())
                {
                    ended.Connect();
                    int before = ended.Listener.Calls.Count;
                    if (reset)
                        ended.Reset();
                    else
                        ended.Close();
                    ended.DispatchUntil(() => ended.Listener.Statuses.Contains("status 1025"), "1025");
                    List<string> statuses = ended.Listener.Calls.Skip(before).Where(c => c.StartsWith("status ")).ToList();
                    Assert.AreSequenceEqual(new[] {"status 1041", "status 1025"}, statuses, reset ? "reset" : "closed");
                    Assert.AreEqual(PeerConnectionState.Disconnected, ended.Peer.peerConnectionState);
                    Assert.IsNull(ended.Peer.rt);
                }
            }
        }

        [Test]
        public void FramesThatCannotBeReadOnEndTheConnection()
        {
            var cases = new[]
            {
                new {Bytes = "FB 00 00 00 08 00 00 F3 01", Reason = "frame length of 8"},
                new {Bytes = "FB FF FF FF FF 00 00 F3 01", Reason = "frame length of -1"},
                new {Bytes = "FB 00 10 00 01 00 00 F3 04", Reason = "frame length of 1048577"},
                new {Bytes = "FB 7F FF FF FF 00 00 F3 04", Reason = "frame length of 2147483647"},
                new {Bytes = "42 00 00 00 09 00 00 F3 01", Reason = "kind 0x42"},
            };
            foreach (var hostile in cases)
            {
                using (var attacked = new ScriptedTcpServer())
                {
                    attacked.Connect();
                    int before = attacked.Listener.Calls.Count;
                    attacked.Send(Wire.Bytes(hostile.Bytes), new byte[64]);
                    attacked.DispatchUntil(() => attacked.Listener.Statuses.Contains("status 1025"), "1025");
                    List<string> after = attacked.Listener.Calls.Skip(before).ToList();
                    Assert.IsTrue(after.Any(call => call.StartsWith("debug Error") && call.Contains(hostile.Reason)),
                                  hostile.Bytes + ": " + string.Join(" | ", after.ToArray()));
                    Assert.AreSequenceEqual(new[] {"status 1041", "status 1025"}, after.Where(c => c.StartsWith("status ")).ToList());
                    Assert.IsTrue(attacked.PeerClosed(), hostile.Bytes);
                }
            }
        }

        [Test]
        public void AFrameSplitIntoPiecesIsReadWhole()
        {
            server.Connect();
            Peer.ApplicationIsInitialized = true;
            byte[] frame = Wire.Concat(ScriptedTcpServer.Frame(Wire.Bytes("F3 03 01 00 00 2A 00 00")),
                                       Wire.Bytes("F0 00 00 03 E8 00 00 00 00"));
            foreach (byte piece in frame)
            {
                server.Send(new[] {piece});
                Thread.Sleep(1);
            }
            server.DispatchUntil(() => server.Listener.Responses.Count == 1 && Peer.serverTimeOffsetIsAvailable, "the response");
            Assert.AreSequenceEqual(new[] {"status 1024"}, Statuses);
        }

        [Test]
        public void DisconnectClosesTheSocketAndGives1025()
        {
            server.Connect();
            Assert.IsTrue(Peer.EnqueueOperation(new Dictionary<byte, object>(), 1, true, 0, false, EgMessageType.Operation));
            int before = server.Listener.Calls.Count;
            Peer.Disconnect();
            Assert.AreEqual(PeerConnectionState.Disconnecting, Peer.peerConnectionState);
            Assert.AreEqual(0, Peer.QueuedOutgoingCommands);
            Assert.IsTrue(server.PeerClosed());
            server.DispatchUntil(() => Peer.peerConnectionState == PeerConnectionState.Disconnected, "the reset");
            Assert.AreSequenceEqual(new[] {"status 1025"}, StatusesAfter(before));
            Assert.IsFalse(Peer.SendOutgoingCommands());
            Peer.FetchServerTimestamp();
            Assert.AreEqual("status 1030", Statuses.Last(), "no server time while disconnected");
            AssertListenerOnlyOnThisThread();
        }
    }
}
