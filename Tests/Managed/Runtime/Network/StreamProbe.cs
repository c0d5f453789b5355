using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Network
{
    // Script streams over native packers, as the engine hands them to OnSerializeNetworkView:
    // StreamProbes.cpp. A reader reads what the last writer wrote; a delta writer compares with
    // what the last delta writer wrote.
    static class StreamProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern BitStream Writer();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern BitStream DeltaWriter();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern BitStream Reader();

        // Ends the stream's callback: the stream is dead afterwards.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Close(BitStream stream);

        // The last writer's bits and bytes.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Bits();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Byte(int index);

        // What the engine console got in between.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();
    }
}
