using System.Runtime.CompilerServices;

namespace VektuTests.Engine
{
    // Captures the engine console between Begin and End (ConsoleCaptureProbes.cpp).
    static class ConsoleCapture
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Begin();
        // Everything written to the engine console since Begin, decoded as UTF-8.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string End();
    }
}
