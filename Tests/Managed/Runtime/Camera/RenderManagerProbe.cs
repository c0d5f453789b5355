using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Cameras
{
    // The render manager's frame walks (RenderManagerProbes.cpp).
    static class RenderManagerProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RenderCameras();
        // What each camera does after its flares: every listed script's OnRenderObject.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void InvokeOnRenderObjectCallbacks();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Camera GetCurrentCamera();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int CountOnscreenCameras();
        // A headless graphics device for the cameras to draw on; whether one could be opened.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool OpenDevice();
        // How many temporary render textures are taken from the pool and not given back.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int CountTakenTemporaryTextures();
    }
}
