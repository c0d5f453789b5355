using System;
using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Graphics
{
    // The device's render target as the device holds it, and render buffers scripts cannot make
    // (RenderTargetProbes.cpp).
    static class RenderTargetProbe
    {
        // Zero for the screen.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern IntPtr ActiveColorSurface();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern IntPtr ActiveDepthSurface();
        // A buffer with the given fields, whatever they name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void MakeBuffer(RenderTexture texture, IntPtr handle, out RenderBuffer buffer);

        public static RenderBuffer Forged(RenderTexture texture, IntPtr handle)
        {
            RenderBuffer buffer;
            MakeBuffer(texture, handle, out buffer);
            return buffer;
        }
    }
}
