using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.GUI
{
    // The native record of a script style as the engine reads it.
    static class GUIStyleProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string NativeStyle(GUIStyle style);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterScript(System.Type type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsRegistered(string name);
    }
}
