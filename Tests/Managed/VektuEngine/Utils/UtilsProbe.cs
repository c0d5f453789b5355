using System.Runtime.CompilerServices;

namespace VektuTests.Utils
{
    // Internal calls of the utility tests; their native side is in UtilsProbes.cpp.
    static class UtilsProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();
        // Render textures switched on, over a device with these capabilities (the depth format's
        // flag among the render texture formats).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseGraphicsCaps(bool renderToTexture, int npotLevel, int renderTargets,
                                                  bool shadows, bool depthFormat);
        // The record as it was before the first UseGraphicsCaps.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RestoreGraphicsCaps();
    }
}
