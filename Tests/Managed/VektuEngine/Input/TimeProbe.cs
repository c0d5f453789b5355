using System.Runtime.CompilerServices;

namespace VektuTests.Clock
{
    // The time manager on a manual clock (TimeProbes.cpp).
    static class TimeProbe
    {
        // All clocks at 0; the first frame after it does not advance, the second by 0.02 s.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Restart();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AdvanceRealTime(double seconds);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Frame();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FinishLevelLoad();
    }
}
