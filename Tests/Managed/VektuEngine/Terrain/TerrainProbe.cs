using System.Runtime.CompilerServices;

namespace VektuTests.Terrain
{
    // A level on a 64 x 64 headless device (TerrainProbes.cpp).
    static class TerrainProbe
    {
        // No game objects, no current camera; false without a headless GL device.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool NewLevel();
        // The draws queued on the camera since the last call, which drops them.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int TakeQueuedDraws(VektuEngine.Camera camera);
    }
}
