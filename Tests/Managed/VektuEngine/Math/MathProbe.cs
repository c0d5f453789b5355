using System.Runtime.CompilerServices;

namespace VektuTests.ScriptMath
{
    // Internal calls of the math tests; their native sides are in MathProbes.cpp.
    static class MathProbe
    {
        // The size of a native value type, then the offset of each field in memory order; null
        // for a name the probe does not know.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int[] NativeLayoutFigures(string nativeTypeName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginLogCapture();

        // Every message passed to the engine's log callback since BeginLogCapture, each as
        // "<log type> <text>".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string[] EndLogCapture();
    }
}
