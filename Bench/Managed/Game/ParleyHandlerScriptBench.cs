using System.Diagnostics;
using Brindle.Client.Parley;
using VektuEngine;

namespace ParleyBench
{
    // The handler of a peer connected to the realtime server and idle, and a behaviour whose
    // Update does nothing (ParleyHandlerScriptBench.cpp).
    public static class HandlerBench
    {
        // The handler once its peer is in the master's lobby, or null after ten seconds.
        public static ParleyHandler ConnectedHandler(int masterPort)
        {
            NetworkingPeer peer = ParleyNetwork.networkingPeer;
            ParleyNetwork.Connect("127.0.0.1", masterPort, "bench");
            var clock = Stopwatch.StartNew();
            while (peer.State != PeerState.InLobby && clock.ElapsedMilliseconds < 10000)
                peer.Service();
            return peer.State == PeerState.InLobby ? ParleyNetwork.parleyMono : null;
        }

        public static EmptyBehaviour MakeEmptyBehaviour()
        {
            return new GameObject("empty").AddComponent<EmptyBehaviour>();
        }
    }

    public class EmptyBehaviour : Parley.MonoBehaviour
    {
        internal void Update()
        {
        }
    }
}
