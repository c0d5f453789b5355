using System;
using System.Collections.Generic;
using System.Linq;
using System.Net;
using System.Threading;
using Brindle.Client.Parley;
using Parley.SocketServer.Numeric;
using Parley.SocketServer.Security;
using VektuTesting;

namespace ParleyTests
{
    public class PeerBaseTests
    {
        readonly RecordingListener listener = new RecordingListener();
        readonly TestTransport transport;

        public PeerBaseTests()
        {
            transport = new TestTransport(listener);
        }

        static byte[] Message(byte type, byte[] payload)
        {
            return Wire.Concat(new byte[] {0xF3, type}, payload);
        }

        static byte[] ResponsePayload(byte code, short returnCode, Dictionary<byte, object> parameters = null)
        {
            var response = new OperationResponse {OperationCode = code, ReturnCode = returnCode, Parameters = parameters};
            return Wire.Written(sink => Protocol.SerializeOperationResponse(sink, response, false));
        }

        static readonly byte[] EventPayload = Wire.Bytes("07 00 01 01 69 00 00 00 05");

        // Delivers the message as a transport does, then runs what it queued.
        bool Deliver(byte[] message)
        {
            transport.ByteCountCurrentDispatch = message.Length;
            bool used = transport.DeserializeMessageAndCallback(message);
            transport.RunQueuedActions();
            return used;
        }

        [Test]
        public void TheInitRequestCarriesTheApplicationIdsLowBytes()
        {
            var cases = new[]
            {
                new {Id = "MyGame", Expected = "4D 79 47 61 6D 65"},
                new {Id = new string('a', 31) + "bcd", Expected = string.Join(" ", Enumerable.Repeat("61", 31)) + " 62"},
                new {Id = "\u0141\u00E9\u4E2D", Expected = "41 E9 2D"},
                new {Id = (string)null, Expected = Wire.Hex(PeerBase.DefaultApplicationName.Select(c => (byte)c).ToArray())},
            };
            foreach (var item in cases)
            {
                transport.peerConnectionState = PeerConnectionState.Disconnected;
                Assert.IsTrue(transport.Connect("127.0.0.1:5055", item.Id, 0));
                byte[] id = Wire.Bytes(item.Expected);
                byte[] expected = Wire.Concat(Wire.Bytes("F3 00 01 06 01 03 00 00 07"), id, new byte[45 - 9 - id.Length]);
                Wire.AreBytes(Wire.Hex(expected), transport.InitBytes, item.Id ?? "null");
            }
        }

        [Test]
        public void ActionsQueuedWhileTheQueueRunsWaitForTheNextRun()
        {
            var ran = new List<string>();
            transport.EnqueueActionForDispatch(() =>
            {
                ran.Add("first");
                transport.EnqueueActionForDispatch(() => ran.Add("queued by first"));
            });
            transport.EnqueueActionForDispatch(() => ran.Add("second"));
            transport.RunQueuedActions();
            Assert.AreSequenceEqual(new[] {"first", "second"}, ran);
            transport.RunQueuedActions();
            Assert.AreSequenceEqual(new[] {"first", "second", "queued by first"}, ran);

            transport.EnqueueActionForDispatch(() => { throw new InvalidOperationException("listener fault"); });
            transport.EnqueueActionForDispatch(() => ran.Add("after the fault"));
            Assert.Throws<InvalidOperationException>(transport.RunQueuedActions);
            transport.RunQueuedActions();
            Assert.AreEqual("after the fault", ran.Last(), "kept for the next run");
        }

        [Test]
        public void MessagesReachTheListenerByType()
        {
            var cases = new[]
            {
                new {Name = "response", Message = Message(3, ResponsePayload(255, -3)), Used = true, Calls = "response 255 -3"},
                new {Name = "response after FD", Message = Wire.Concat(new byte[] {0xFD, 3}, ResponsePayload(255, 0)),
                     Used = true, Calls = "response 255 0"},
                new {Name = "event", Message = Message(4, EventPayload), Used = true, Calls = "event 7"},
                new {Name = "internal response to another operation", Message = Message(7, ResponsePayload(5, 0)),
                     Used = true, Calls = "debug Error: Dropped an internal operation response to no request: OperationResponse 5"},
                new {Name = "unknown type", Message = Message(9, EventPayload), Used = true,
                     Calls = "debug Error: Dropped a message of unknown type 9."},
                new {Name = "another prefix", Message = Wire.Concat(new byte[] {0xF4, 3}, ResponsePayload(255, 0)), Used = false,
                     Calls = "debug All: Dropped a message beginning with 0xF4"},
                new {Name = "one byte", Message = new byte[] {0xF3}, Used = false, Calls = "debug Error: Dropped malformed message: 1 bytes"},
            };
            foreach (var item in cases)
            {
                listener.Calls.Clear();
                Assert.AreEqual(item.Used, Deliver(item.Message), item.Name);
                Assert.AreEqual(1, listener.Calls.Count, item.Name + ": " + string.Join(" | ", listener.Calls.ToArray()));
                Assert.IsTrue(listener.Calls[0].StartsWith(item.Calls), item.Name + ": " + listener.Calls[0]);
            }
            Assert.AreEqual(5, listener.Events[0].Parameters[1]);
        }

        [Test]
        public void MalformedMessagesAreReportedOnceAndDropped()
        {
            DiffieHellmanCryptoProvider server;
            transport.CryptoProvider = ServerProvider(out server);
            var cases = new[]
            {
                new {Name = "cut response", Message = Message(3, ResponsePayload(255, 0).Take(4).ToArray()),
                     Text = "Dropped malformed response: "},
                new {Name = "lying event", Message = Message(4, Wire.Bytes("07 00 05 01 69")), Text = "Dropped malformed event: "},
                new {Name = "cut key answer", Message = Message(7, Wire.Bytes("00 00")), Text = "Dropped malformed response: "},
                new {Name = "ciphertext of a wrong length", Message = Message(0x84, new byte[] {1, 2, 3}),
                     Text = "Dropped malformed message: it does not decrypt"},
                new {Name = "nothing to decrypt", Message = new byte[] {0xF3, 0x83}, Text = "Dropped malformed message: it does not decrypt"},
                new {Name = "encrypted garbage", Message = Message(0x83, server.Encrypt(new byte[] {0xFF})),
                     Text = "Dropped malformed response: "},
            };
            foreach (var item in cases)
            {
                listener.Calls.Clear();
                bool used = true;
                try
                {
                    used = Deliver(item.Message);
                }
                catch (Exception exception)
                {
                    Assert.Fail(item.Name + " escaped: " + exception);
                }
                Assert.IsFalse(used, item.Name);
                Assert.AreEqual(1, listener.Calls.Count, item.Name + ": " + string.Join(" | ", listener.Calls.ToArray()));
                Assert.IsTrue(listener.Calls[0].StartsWith("debug Error: " + item.Text), item.Name + ": " + listener.Calls[0]);
            }

            var fresh = new TestTransport(listener);
            listener.Calls.Clear();
            Assert.IsFalse(fresh.DeserializeMessageAndCallback(Message(0x84, new byte[16])));
            Assert.IsTrue(listener.Calls[0].Contains("no key has been exchanged"), listener.Calls[0]);
            fresh.DebugOut = DebugLevel.Off;
            listener.Calls.Clear();
            Assert.IsFalse(fresh.DeserializeMessageAndCallback(Message(4, Wire.Bytes("07"))));
            Assert.AreEqual(0, listener.Calls.Count, "nothing below the debug level");
        }

        // A provider with a fixed secret, set up against the server's.
        static DiffieHellmanCryptoProvider ServerProvider(out DiffieHellmanCryptoProvider server)
        {
            var client = new DiffieHellmanCryptoProvider(new BigInteger(12345678901234L));
            server = new DiffieHellmanCryptoProvider(new BigInteger(98765432109876L));
            client.DeriveSharedKey(server.PublicKey);
            server.DeriveSharedKey(client.PublicKey);
            return client;
        }

        [Test]
        public void TheKeyExchangeMakesEncryptedMessagesReadable()
        {
            transport.peerConnectionState = PeerConnectionState.Connected;
            Assert.IsTrue(transport.ExchangeKeysForEncryption());
            TestTransport.Operation request = transport.LastOperation;
            Assert.AreEqual((byte)0, request.Code);
            Assert.AreEqual(EgMessageType.InternalOperationRequest, request.MessageType);
            Assert.IsTrue(request.Reliable && request.ChannelId == 0 && !request.Encrypt, "reliable, channel 0, in the clear");
            Assert.AreSequenceEqual(new byte[] {1}, request.Parameters.Keys.ToList());
            var clientKey = (byte[])request.Parameters[1];
            Assert.AreSequenceEqual(transport.CryptoProvider.PublicKey, clientKey);

            var server = new DiffieHellmanCryptoProvider();
            server.DeriveSharedKey(clientKey);
            Assert.IsTrue(Deliver(Message(7, ResponsePayload(0, 0, new Dictionary<byte, object> {{1, server.PublicKey}}))));
            Assert.AreSequenceEqual(new[] {"status 1048"}, listener.Calls, "the key answer is not a response");
            Assert.IsTrue(transport.IsEncryptionAvailable);

            Assert.IsTrue(Deliver(Message(0x84, server.Encrypt(EventPayload))));
            Assert.AreEqual("event 7", listener.Calls.Last());
            Assert.AreEqual(5, listener.Events[0].Parameters[1]);
        }

        [Test]
        public void AFailedKeyExchangeReports1049AndLeavesEncryptionOff()
        {
            var cases = new[]
            {
                new {Name = "refused", ReturnCode = (short)-1, Key = (object)new byte[] {5}, Text = "debug Error: The server refused"},
                new {Name = "no key", ReturnCode = (short)0, Key = (object)null, Text = "debug Error: The key exchange's answer carries no"},
                new {Name = "empty key", ReturnCode = (short)0, Key = (object)new byte[0], Text = "debug Error: The key exchange's answer"},
                new {Name = "key of another type", ReturnCode = (short)0, Key = (object)"key",
                     Text = "debug Error: Dropped malformed response: the server's key is a String"},
                new {Name = "key outside the group", ReturnCode = (short)0, Key = (object)new byte[] {1},
                     Text = "debug Error: The server's key was refused"},
            };
            foreach (var item in cases)
            {
                transport.peerConnectionState = PeerConnectionState.Connected;
                Assert.IsTrue(transport.ExchangeKeysForEncryption());
                listener.Calls.Clear();
                var parameters = new Dictionary<byte, object>();
                if (item.Key != null)
                    parameters[1] = item.Key;
                transport.DeriveSharedKey(new OperationResponse {OperationCode = 0, ReturnCode = item.ReturnCode, Parameters = parameters});
                transport.RunQueuedActions();
                Assert.AreEqual(2, listener.Calls.Count, item.Name + ": " + string.Join(" | ", listener.Calls.ToArray()));
                Assert.IsTrue(listener.Calls[0].StartsWith(item.Text), item.Name + ": " + listener.Calls[0]);
                Assert.AreEqual("status 1049", listener.Calls[1], item.Name);
                Assert.IsFalse(transport.IsEncryptionAvailable, item.Name);
            }
            var unasked = new TestTransport(listener);
            listener.Calls.Clear();
            unasked.DeriveSharedKey(new OperationResponse {Parameters = new Dictionary<byte, object> {{1, new byte[] {5}}}});
            unasked.RunQueuedActions();
            Assert.AreEqual("status 1049", listener.Calls.Last(), "an answer to no request");
        }

        [Test]
        public void TheRoundTripTimeSmoothsMeasurements()
        {
            var cases = new[]
            {
                new {Samples = new[] {300}, Time = 300, Variance = 0},
                new {Samples = new[] {1100}, Time = 400, Variance = 175},
                new {Samples = new[] {100}, Time = 275, Variance = 43},
                new {Samples = new[] {-5}, Time = 300, Variance = 0},
                new {Samples = new[] {1100, 1100}, Time = 487, Variance = 285},
            };
            foreach (var item in cases)
            {
                transport.InitPeerBase();
                foreach (int sample in item.Samples)
                    transport.UpdateRoundTripTimeAndVariance(sample);
                string name = string.Join(", ", item.Samples.Select(s => s.ToString()).ToArray());
                Assert.AreEqual(item.Time, transport.RoundTripTime, name);
                Assert.AreEqual(item.Variance, transport.RoundTripTimeVariance, name);
            }
        }

        [Test]
        public void EndpointsNeedAHostAndAPortFrom1To65535()
        {
            var cases = new[]
            {
                new {Address = "127.0.0.1:5055", Port = 5055},
                new {Address = "127.0.0.1:40000", Port = 40000},
                new {Address = "127.0.0.1:65535", Port = 65535},
                new {Address = "localhost:1", Port = 1},
                new {Address = "127.0.0.1", Port = -1},
                new {Address = ":5055", Port = -1},
                new {Address = "127.0.0.1:0", Port = -1},
                new {Address = "127.0.0.1:65536", Port = -1},
                new {Address = "127.0.0.1:-1", Port = -1},
                new {Address = "127.0.0.1:+80", Port = -1},
                new {Address = "127.0.0.1:http", Port = -1},
                new {Address = "127.0.0.1:", Port = -1},
                new {Address = "no-such-host.invalid:5055", Port = -1},
                new {Address = (string)null, Port = -1},
            };
            foreach (var item in cases)
            {
                IPEndPoint endpoint = PeerBase.GetEndpoint(item.Address);
                if (item.Port < 0)
                {
                    Assert.IsNull(endpoint, item.Address);
                    continue;
                }
                Assert.IsNotNull(endpoint, item.Address);
                Assert.AreEqual(item.Port, endpoint.Port, item.Address);
                Assert.AreEqual(IPAddress.Loopback, endpoint.Address, item.Address);
            }
        }

        [Test]
        public void DispatchedMessagesAreCountedWhileStatisticsAreOn()
        {
            byte[] response = Message(3, ResponsePayload(255, 0));
            byte[] eventMessage = Message(4, EventPayload);
            Deliver(response);
            Assert.AreEqual(0, transport.TrafficStatsGameLevel.ResultCount, "off");
            transport.TrafficStatsEnabled = true;
            Deliver(response);
            Deliver(eventMessage);
            Deliver(Message(7, ResponsePayload(5, 0)));
            TrafficStatsGameLevel counted = transport.TrafficStatsGameLevel;
            Assert.AreEqual(2, counted.ResultCount);
            Assert.AreEqual(response.Length + 2 + ResponsePayload(5, 0).Length, counted.ResultByteCount);
            Assert.AreEqual(1, counted.EventCount);
            Assert.AreEqual(eventMessage.Length, counted.EventByteCount);
            transport.InitPeerBase();
            Assert.AreEqual(0, transport.TrafficStatsGameLevel.TotalMessageCount, "new counters at a reset");
        }

        [Test]
        public void BackgroundThreadsReachTheListenerOnlyThroughDispatch()
        {
            var peer = new ParleyPeer(transport);
            transport.peerConnectionState = PeerConnectionState.Connected;
            transport.ApplicationIsInitialized = true;
            var background = new Thread(() =>
            {
                transport.ReportStatus(StatusCode.AcknowledgementQueueWarning);
                transport.ReportDebug(DebugLevel.Error, "from the receive thread");
                transport.receiveIncomingCommands(Message(4, EventPayload));
            });
            background.Start();
            background.Join();
            Assert.AreEqual(0, listener.Calls.Count, "nothing on the background thread");
            while (peer.DispatchIncomingCommands())
            {
            }
            Assert.AreSequenceEqual(new[] {"status 1031", "debug Error: from the receive thread", "event 7"}, listener.Calls);
            Assert.IsTrue(listener.Threads.All(thread => thread == Thread.CurrentThread), "all on the dispatching thread");

            transport.ReportStatus(StatusCode.SendFailed);
            Assert.AreEqual("status 1030", listener.Calls.Last(), "at once on the dispatching thread");
        }
    }
}
