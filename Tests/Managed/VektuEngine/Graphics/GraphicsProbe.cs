using System;
using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Graphics
{
    // A 64 x 64 headless device and what scripts cannot make or read
    // (GraphicsTestEnvironment.cpp).
    static class GraphicsProbe
    {
        // No current camera, the screen the target, the window 64 x 64, reading the screen
        // allowed, no master texture limit and per-texture anisotropy. False without a headless
        // GL device.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool NewLevel();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetScreenReadAllowed(bool allowed);

        // Of the texture, or of the screen for null; the active target stays.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearTarget(RenderTexture target, ref Color color);
        // y from the bottom.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Color32 ReadPixel(RenderTexture target, int x, int y);
        // The pixel of the texture's device copy drawn over a width x height target.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Color32 DrawnPixel(Texture texture, int width, int height, int x,
                                                int y);

        // Files made by libpng and libjpeg of pixels given row by row from the top.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern byte[] WritePNG(int width, int height, Color32[] pixelsTopFirst);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern byte[] WriteJPEG(int width, int height, Color32[] pixelsTopFirst);
        // Null when libpng cannot read the file; else its pixels row by row from the top.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Color32[] DecodePNGPixels(byte[] file, out int width, out int height);

        // The two fields of a render buffer.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RenderTexture BufferTexture(ref RenderBuffer buffer);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern IntPtr BufferHandle(ref RenderBuffer buffer);

        // The device texture of the global sheet's texture property; -1 for none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GlobalTextureID(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasIdentityGlobalTextureMatrix(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();

        // Everything the action wrote to the engine console.
        public static string Console(Action action)
        {
            return VektuTesting.ConsoleCapture.Of(action, BeginConsole, EndConsole);
        }

        public static void Clear(RenderTexture target, Color color)
        {
            ClearTarget(target, ref color);
        }

        // Each channel within the tolerance.
        public static bool Near(Color32 expected, Color32 actual, int tolerance = 3)
        {
            return Math.Abs(expected.r - actual.r) <= tolerance &&
                   Math.Abs(expected.g - actual.g) <= tolerance &&
                   Math.Abs(expected.b - actual.b) <= tolerance &&
                   Math.Abs(expected.a - actual.a) <= tolerance;
        }

        public static bool Near(Color expected, Color actual, float tolerance = 0.01f)
        {
            return Math.Abs(expected.r - actual.r) <= tolerance &&
                   Math.Abs(expected.g - actual.g) <= tolerance &&
                   Math.Abs(expected.b - actual.b) <= tolerance &&
                   Math.Abs(expected.a - actual.a) <= tolerance;
        }
    }
}
