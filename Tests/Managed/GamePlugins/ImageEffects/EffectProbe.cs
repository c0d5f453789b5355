using System;
using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.ImageEffects
{
    // Internal calls of the image effect tests; their native sides are in EffectProbes.cpp.
    static class EffectProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterRuntimeScript(Type type);

        // No game objects, no current camera, the screen the target and the window 64 x 64.
        // False without a headless GL device.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool NewLevel();
        // A 2 x 2 quad about the position facing -z, drawn unlit in the colour.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject MakeQuad(string name, ref Vector3 position, ref Color color);
        // The data builder's effect shader of that file name (without its extension).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Shader EffectShader(string file);
        // Of the texture, or of the screen for null; y from the bottom.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Color32 ReadPixel(RenderTexture target, int x, int y);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RenderCameras();
        // Time.deltaTime reads exactly this from now on.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetFrameTime(float seconds);
    }
}
