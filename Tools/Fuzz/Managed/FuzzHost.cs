using System;
using System.Runtime.CompilerServices;

namespace VektuFuzz
{
    // What the host that runs a managed fuzzer inside the engine's script runtime offers it.
    static class Host
    {
        // Lets components of the script class be added, as the player's data lists its scripts.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterScript(Type type);

        // An engine script stream reading the first `bits` bits of the bytes, as the engine
        // hands one to OnSerializeNetworkView; dead once closed.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern VektuEngine.BitStream StreamReaderOf(byte[] bytes, int bits);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StreamClose(VektuEngine.BitStream stream);

        // The engine's console goes nowhere between the two calls.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();
    }
}
