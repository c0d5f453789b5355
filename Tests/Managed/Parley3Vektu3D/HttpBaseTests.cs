using System;
using System.Collections.Generic;
using System.Linq;
using System.Text;
using Brindle.Client.Parley;
using Parley.SocketServer.Security;
using VektuTesting;

namespace ParleyTests
{
    // The HTTP transport over requests the tests finish themselves.
    public class HttpBaseTests
    {
        const string ServerAddress = "http://127.0.0.1:8080/parley";
        const string PeerId = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
        const string EchoResponse = "F3 03 01 00 00 2A 00 00";

        readonly RecordingListener listener = new RecordingListener();
        readonly HttpBase peer;
        readonly List<ScriptedWebRequest> started = new List<ScriptedWebRequest>();

        public HttpBaseTests()
        {
            peer = new HttpBase(listener);
            peer.StartWebRequest = (uri, body) => {
                var request = new ScriptedWebRequest(uri, body);
                started.Add(request);
                return request;
            };
        }

        void Connect()
        {
            Assert.IsTrue(peer.Connect(ServerAddress, "app", 0));
            started.Last().Succeed(Encoding.UTF8.GetBytes(PeerId));
            peer.DispatchIncomingCommands();
            Assert.AreEqual("status 1024", listener.Statuses.Last());
        }

        bool Send(byte code)
        {
            return peer.EnqueueOperation(new Dictionary<byte, object> {{1, code}}, code, true, 0, false,
                                         EgMessageType.Operation);
        }

        [Test]
        public void TheHandshakeAsksForAPeerIdAndTakesTheAnswer()
        {
            Assert.AreEqual("00000000-0000-0000-0000-000000000000", peer.PeerID);
            Assert.AreEqual(ConnectionProtocol.Http, peer.UsedProtocol);
            Assert.IsTrue(peer.Connect(ServerAddress, null, 5));
            Assert.AreEqual(1, started.Count);
            Assert.AreEqual(ServerAddress + "?init", started[0].Uri);
            Assert.IsNull(started[0].Body, "a GET");
            Assert.AreEqual(PeerConnectionState.Connecting, peer.peerConnectionState);
            Assert.AreEqual("00000000-0000-0000-0000-000000000000", peer.PeerID);
            Assert.IsFalse(peer.Connect(ServerAddress, "app", 0), "a connecting peer does not connect again");

            started[0].Succeed(Encoding.UTF8.GetBytes(PeerId));
            Assert.IsFalse(peer.DispatchIncomingCommands());
            Assert.AreSequenceEqual(new[] {"status 1024"}, listener.Statuses);
            Assert.AreEqual(PeerConnectionState.Connected, peer.peerConnectionState);
            Assert.AreEqual(PeerId, peer.PeerID);
            Assert.AreEqual(ServerAddress + "?pid=" + PeerId, peer.GetRequestUri());
            Assert.IsTrue(started[0].Disposed, "a taken request is given back");
            Assert.AreEqual(0, peer.QueuedIncomingCommands);
            Assert.AreEqual(0, peer.QueuedOutgoingCommands);
            Assert.IsFalse(peer.SendOutgoingCommands());
        }

        [Test]
        public void AnAnswerThatIsNotAGuidEndsTheHandshake()
        {
            foreach (string answer in new[] {"", "not a peer id", PeerId.Substring(1), PeerId + "0",
                                             "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4z", "{" + PeerId.Substring(2) + "}",
                                             "0a1b2c3d4e5f4a6b8c7d9e0f1a2b3c4d/../..", "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c\r\n"})
            {
                var calls = new RecordingListener();
                var refused = new HttpBase(calls);
                ScriptedWebRequest handshake = null;
                refused.StartWebRequest = (uri, body) => handshake = new ScriptedWebRequest(uri, body);
                Assert.IsTrue(refused.Connect(ServerAddress, "app", 0));
                handshake.Succeed(Encoding.UTF8.GetBytes(answer));
                refused.DispatchIncomingCommands();
                Assert.AreSequenceEqual(new[] {"status 1026", "status 1025"}, calls.Statuses, answer);
                Assert.IsTrue(calls.Debug.Any(call => call.StartsWith("debug Error") && call.Contains("not a peer ID")), answer);
                Assert.AreEqual(PeerConnectionState.Disconnected, refused.peerConnectionState, answer);
                Assert.AreEqual(HttpBase.EmptyPeerId, refused.PeerID, answer);
            }
        }

        [Test]
        public void EveryOperationIsOnePostAndAnswersAreTakenInTheOrderStarted()
        {
            Assert.IsFalse(Send(1), "no server to send to yet");
            Assert.AreSequenceEqual(new[] {"status 1030"}, listener.Statuses);
            Assert.IsTrue(peer.Connect(ServerAddress, "app", 0));
            Assert.IsTrue(Send(9), "while connecting");
            Assert.AreEqual(2, started.Count, "started at once");
            Assert.AreEqual(ServerAddress + "?init", started[1].Uri);
            started[0].Succeed(Encoding.UTF8.GetBytes(PeerId));
            started[1].Succeed(new byte[0]);
            peer.DispatchIncomingCommands();
            Assert.AreEqual("status 1024", listener.Statuses.Last());
            Assert.IsTrue(Send(1));
            Assert.IsTrue(Send(2));
            Assert.AreEqual(4, started.Count);
            ScriptedWebRequest first = started[2], second = started[3];
            Assert.AreEqual(ServerAddress + "?pid=" + PeerId, first.Uri);
            Wire.AreBytes("F3 02 01 00 01 01 62 01", first.Body);
            Assert.AreEqual(8, peer.ByteCountLastOperation);

            second.Succeed(Wire.Bytes("F3 03 02 00 00 2A 00 00"));
            peer.DispatchIncomingCommands();
            Assert.AreEqual(0, listener.Responses.Count, "the second waits for the first");
            Assert.IsFalse(second.Disposed);
            first.Succeed(Wire.Bytes(EchoResponse));
            peer.DispatchIncomingCommands();
            Assert.AreSequenceEqual(new[] {"response 1 0", "response 2 0"},
                                    listener.Calls.Where(call => call.StartsWith("response")).ToList());
            Assert.AreEqual(8, peer.ByteCountCurrentDispatch);
            Assert.AreEqual(0, peer.requests.Count);
        }

        [Test]
        public void EmptyAnswersAndUnreadableBodiesDeliverNothing()
        {
            Connect();
            int before = listener.Calls.Count;
            Send(1);
            started.Last().Succeed(new byte[0]);
            peer.DispatchIncomingCommands();
            Assert.AreEqual(before, listener.Calls.Count, "nothing waited on the server");
            Send(1);
            started.Last().Succeed(Wire.Bytes("F3 03 01 00"));
            peer.DispatchIncomingCommands();
            Assert.IsTrue(listener.Calls.Skip(before).Single().StartsWith("debug Error: Dropped malformed response"));
            Assert.AreEqual(PeerConnectionState.Connected, peer.peerConnectionState, "a bad message is no failure");
            Assert.Throws<ArgumentException>(
                () => peer.EnqueueOperation(new Dictionary<byte, object> {{1, new object()}}, 1, true, 0, false,
                                            EgMessageType.Operation));
            Assert.AreEqual(0, peer.requests.Count, "a value that does not serialize starts nothing");
        }

        [Test]
        public void AnOperationAskedToBeEncryptedIsEncrypted()
        {
            Connect();
            var server = new DiffieHellmanCryptoProvider();
            peer.CryptoProvider = new DiffieHellmanCryptoProvider();
            peer.CryptoProvider.DeriveSharedKey(server.PublicKey);
            server.DeriveSharedKey(peer.CryptoProvider.PublicKey);
            var parameters = new Dictionary<byte, object> {{1, "secret"}};
            Assert.IsTrue(peer.EnqueueOperation(parameters, 3, true, 0, true, EgMessageType.Operation));
            byte[] body = started.Last().Body;
            Assert.AreEqual((byte)0x82, body[1], "the encrypted flag");
            byte[] plain = server.Decrypt(body, 2, body.Length - 2);
            Wire.AreBytes(Wire.Hex(Protocol.SerializeOperationRequest(parameters, 3)), plain);
        }

        [Test]
        public void AFailedRequestGives1026Then1025AndDropsTheOthers()
        {
            Connect();
            Send(1);
            Send(2);
            started[1].Fail("connection refused");
            Assert.IsFalse(peer.DispatchIncomingCommands());
            Assert.AreSequenceEqual(new[] {"status 1024", "status 1026", "status 1025"}, listener.Statuses);
            Assert.IsTrue(listener.Debug.Any(call => call.StartsWith("debug Error") && call.Contains("connection refused")));
            Assert.IsTrue(started[2].Disposed, "the other request is cancelled");
            Assert.AreEqual(0, peer.requests.Count);
            Assert.AreEqual(PeerConnectionState.Disconnected, peer.peerConnectionState);
        }

        [Test]
        public void DisconnectEndsTheConnectionOnThisSide()
        {
            foreach (Action<HttpBase> end in new Action<HttpBase>[] {p => p.Disconnect(), p => p.StopConnection()})
            {
                Connect();
                Send(1);
                int before = listener.Calls.Count;
                end(peer);
                Assert.IsTrue(started.Last().Disposed, "the waiting request is cancelled");
                Assert.AreEqual(PeerConnectionState.Disconnecting, peer.peerConnectionState);
                end(peer);
                peer.DispatchIncomingCommands();
                Assert.AreSequenceEqual(new[] {"status 1025"}, listener.Calls.Skip(before).ToList());
                Assert.AreEqual(PeerConnectionState.Disconnected, peer.peerConnectionState);
                peer.Disconnect();
                peer.DispatchIncomingCommands();
                Assert.AreEqual(before + 1, listener.Calls.Count, "a disconnected peer has nothing to end");
            }
        }
    }
}
