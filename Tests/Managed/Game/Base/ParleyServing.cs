using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Threading;
using Brindle.Client.Parley;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;

namespace GameBaseTests
{
    // Serving peers of the realtime server in the test's process, and taking them down after.
    static class ParleyServing
    {
        public static void ServeUntil(IEnumerable<NetworkingPeer> peers, Func<bool> condition, string what)
        {
            var clock = Stopwatch.StartNew();
            while (!condition())
            {
                if (clock.ElapsedMilliseconds > 20000)
                    Assert.Fail("Timed out waiting for " + what);
                foreach (NetworkingPeer peer in peers)
                    peer.Service();
                Thread.Sleep(1);
            }
        }

        // Disconnects the facade and the other client, stops their threads, leaves the facade
        // idle without views and stops the server.
        public static void End(NetworkingPeer facade, NetworkingPeer other)
        {
            var peers = new[] {facade, other};
            facade.Disconnect();
            other.Disconnect();
            ServeUntil(peers, () => facade.State == PeerState.Idle || facade.PeerState == PeerConnectionState.Disconnected, "the disconnect");
            other.StopThread();
            facade.StopThread();
            facade.State = PeerState.Idle;
            facade.masterServerAddress = null;
            facade.parleyViews.Clear();
            BaseProbe.StopParleyServer();
        }
    }
}
