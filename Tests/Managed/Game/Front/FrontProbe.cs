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
    }
}
