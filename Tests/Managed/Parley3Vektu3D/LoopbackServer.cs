using System.Runtime.CompilerServices;

namespace VektuTests.Parley
{
    // The realtime server running in the test's process on a free 127.0.0.1 port; the native
    // sides are in LoopbackServerProbes.cpp.
    static class LoopbackServer
    {
        // A new server in place of the last one; its game role's "address:port", or null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string Start();

        // The running server's "http://address:port/parley", or null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string HttpAddress();

        // One frame's worth of the engine's downloads: a short wait for activity, then a pump.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PumpDownloads();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Stop();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ConnectionCount();

        // Every connection stays but the server sends nothing more.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SilenceAll();

        // A disconnect with this reason to every connection.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DisconnectAll(int reason);
    }
}
