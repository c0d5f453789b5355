using System;
using System.Collections.Generic;
using Brindle.Client.Parley;
using VektuTesting;
using VektuTests.Parley;

namespace ParleyTests
{
    // The HTTP transport end to end through the engine's downloads against the realtime server
    // in this process.
    public class HttpBaseLoopbackTests : IDisposable
    {
        readonly LoopbackSession session = new LoopbackSession(ConnectionProtocol.Http);

        public void Dispose()
        {
            session.Dispose();
        }

        [Test]
        public void ConnectsEchoesLargeAndEncryptedMessagesAndDisconnects()
        {
            session.RunTheWholeSession();
        }

        [Test]
        public void TheHandshakeGivesThePeerIdThatLaterRequestsName()
        {
            Assert.IsTrue(session.Peer.Connect(session.Address, "app"));
            Assert.AreEqual(session.Address + "?init", ((HttpBase)session.Peer.peerBase).GetRequestUri());
            session.ServeUntil(() => session.HasStatus(StatusCode.Connected), "1024");
            Guid parsed;
            Assert.IsTrue(Guid.TryParseExact(session.Peer.PeerID, "D", out parsed), session.Peer.PeerID);
            Assert.AreNotEqual(Guid.Empty, parsed);
            Assert.AreEqual(session.Address + "?pid=" + session.Peer.PeerID,
                            ((HttpBase)session.Peer.peerBase).GetRequestUri());
        }

        [Test]
        public void AServerThatIsGoneGives1026Then1025()
        {
            session.ConnectAndAuthenticate();
            LoopbackServer.Stop();
            Assert.IsTrue(session.Peer.OpCustom(LoopbackSession.EchoOperation,
                                                new Dictionary<byte, object> {{LoopbackSession.DataParameter, 1}}, true));
            session.ServeUntil(() => session.HasStatus(StatusCode.Disconnected), "1025");
            Assert.AreSequenceEqual(new[] {"status 1026", "status 1025"}, session.LastStatuses(2));
            Assert.AreEqual(PeerConnectionState.Disconnected, session.Peer.PeerState);
        }
    }
}
