using System.Runtime.CompilerServices;

namespace VektuTests.Engine
{
    // The native exception log's reading of a log-form trace (LocationProbes.cpp).
    static class LocationProbe
    {
        // The line ExceptionToLineAndPath finds; path receives its path.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ExceptionLine(string stackTrace, out string path);
    }
}
