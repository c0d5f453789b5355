using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Cameras
{
    // What scripts cannot make or read of flares and image filters (FlareProbes.cpp).
    static class FlareProbe
    {
        // A flare asset with an engine object, as loaded data gives one.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Flare MakeFlare();
        // The brightness the flare manager holds for the lens flare, -1 while it has no slot.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float SlotBrightness(LensFlare flare);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern GameObject MakeTransparentQuad(string name, ref Vector3 position, ref Color color);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasAfterOpaqueFilters(Camera camera);

        public static GameObject TransparentQuad(string name, Vector3 position, Color color)
        {
            return MakeTransparentQuad(name, ref position, ref color);
        }
    }
}
