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
    }
}
