using System;
using System.Runtime.CompilerServices;

namespace VektuTests.GameParley
{
    // Internal calls of the networking layer's tests; their native sides are in GameProbes.cpp.
    static class GameProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterRuntimeScript(Type type);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool SurvivesLevelLoads(VektuEngine.Object target);
        // The master role's port of a new realtime server in this process, or 0.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int StartServer();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopServer();
        // A whole message to the game connection of that actor number, or to every master
        // connection for 0; how many it went to.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int SendToClients(int actorNumber, byte[] message);
        // Each object listed under the path beside it in the resource table; null removes the table.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseResources(string[] paths, VektuEngine.Object[] objects);

        // The handler's script registered, as the player's data lists it, before the facade makes
        // its handler; then the facade's peer.
        public static NetworkingPeer Peer()
        {
            RegisterRuntimeScript(typeof(ParleyHandler));
            return ParleyNetwork.networkingPeer;
        }
    }
}
