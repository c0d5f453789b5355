using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Linq;
using System.Threading;
using Brindle.Client.Parley;
using VektuTesting;
using VektuTests.GameParley;

namespace GameParleyTests
{
    // The facade's peer and peers of their own as clients of a realtime server in this process,
    // served together until a condition holds; Close disconnects them all and stops the server.
    internal sealed class LoopbackClients
    {
        public readonly NetworkingPeer Facade;
        public readonly List<NetworkingPeer> Peers = new List<NetworkingPeer>();
        public readonly Dictionary<NetworkingPeer, RecordingListener> Listeners =
            new Dictionary<NetworkingPeer, RecordingListener>();
        readonly int port;
        readonly string facadeName = ParleyNetwork.playerName;

        public LoopbackClients()
        {
            Facade = GameProbe.Peer();
            MessageRecorder.Listen();
            port = GameProbe.StartServer();
            Assert.AreNotEqual(0, port, "the server runs");
            // The facade's peer keeps its first master for good; this server is a new one.
            Facade.masterServerAddress = null;
            Peers.Add(Facade);
        }

        public void Close()
        {
            foreach (NetworkingPeer peer in Peers)
            {
                if (peer.PeerState != PeerConnectionState.Disconnected)
                    peer.Disconnect();
            }
            try
            {
                ServeUntil(() => Peers.All(peer => peer.State == PeerState.Idle || peer.State == PeerState.Disconnecting &&
                                                       peer.PeerState == PeerConnectionState.Disconnected),
                           "every client disconnected");
            }
            finally
            {
                foreach (NetworkingPeer peer in Peers)
                    peer.StopThread();
                Facade.State = PeerState.Idle;
                Facade.masterServerAddress = null;
                ParleyNetwork.playerName = facadeName;
                GameProbe.StopServer();
                MessageRecorder.StopListening();
            }
        }

        public NetworkingPeer ConnectedClient(string name)
        {
            var listener = new RecordingListener();
            var peer = new NetworkingPeer(listener, name, "1.0", ConnectionProtocol.Udp);
            Peers.Add(peer);
            Listeners[peer] = listener;
            peer.Connect("127.0.0.1:" + port, "app", 0);
            ServeUntil(() => peer.State == PeerState.InLobby, name + " in the lobby");
            return peer;
        }

        public void ConnectFacade()
        {
            ParleyNetwork.playerName = "facade";
            ParleyNetwork.Connect("127.0.0.1", port, "app");
            ServeUntil(() => Facade.State == PeerState.InLobby, "the facade in the lobby");
        }

        public void ServeUntil(Func<bool> condition, string what)
        {
            var clock = Stopwatch.StartNew();
            while (!condition())
            {
                if (clock.ElapsedMilliseconds > 20000)
                    Assert.Fail("Timed out waiting for " + what + "; states " +
                                string.Join(", ", Peers.Select(peer => peer.State.ToString()).ToArray()));
                foreach (NetworkingPeer peer in Peers)
                    peer.Service();
                Thread.Sleep(1);
            }
        }

        public void CreateRoomOnFacade(string room)
        {
            ParleyNetwork.CreateRoom(room);
            ServeUntil(() => Facade.State == PeerState.Joined && Facade.mLocalActor.ID == 1, "the room " + room + " made");
        }

        public void Join(NetworkingPeer peer, string room)
        {
            ServeUntil(() => peer.gameList.ContainsKey(room), room + " in the lobby's list");
            peer.OpJoin(room);
            ServeUntil(() => peer.State == PeerState.Joined && peer.actors.Count > 1, "a join of " + room);
        }
    }
}
