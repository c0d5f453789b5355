using System;
using System.Runtime.CompilerServices;

namespace VektuTests.GameFront
{
    // Internal calls of the front end's tests; their native sides are in FrontProbes.cpp.
    static class FrontProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterRuntimeScript(Type type);
        // ngircd on a free loopback port: its port, or 0 when it did not start (the test has failed).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int StartChatServer();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopChatServer();
        // The echo peer in #vektu: whether it joined.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool StartEchoPeer();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopEchoPeer();
    }
}
