using System;
using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Cameras
{
    // A level on a 64 x 64 headless device and what scripts cannot make or read yet
    // (CameraProbes.cpp).
    static class CameraProbe
    {
        // No game objects; fresh scene, render and lightmap settings; no current camera; the
        // screen the target and the window 64 x 64. False without a headless GL device.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool NewLevel();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DropRenderSettings();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Shader MakeShader(string text);
        // Of an unlit shader of the colour.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Material MakeMaterial(ref Color color);
        // A 2 x 2 quad about the position facing -z, drawn unlit in the colour.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject MakeQuad(string name, ref Vector3 position, ref Color color);
        // The same quad lit per vertex by the ambient light alone.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject MakeAmbientLitQuad(string name, ref Vector3 position);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RenderTexture MakeRenderTexture(int width, int height, bool cube);
        // RGB24, white all over.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Cubemap MakeCubemap(int size);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Color32 CubemapPixel(Cubemap cubemap, int face, int x, int y);
        // Of the texture, or of the screen for null; y from the bottom.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Color32 ReadPixel(RenderTexture target, int x, int y);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RenderTexture ActiveRenderTexture();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Shader ReplacementShaderOf(Camera camera);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string ReplacementTagOf(Camera camera);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetScreenSize(int width, int height);
        // Device light 0 from the light, which caches its record until a change invalidates it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetUpDeviceLight(Light light);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsDeviceLightValid(Light light);
        // The fog mode the shaders draw with: 0 none, 1 linear, 2 exponential, 3 squared.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GlobalFogMode();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int CurrentQualityIndex();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int QualityLevelPixelLightCount(int index);
        // A frame's walk of every enabled camera.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RenderCameras();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();

        // Everything the action wrote to the engine console.
        public static string Console(Action action)
        {
            return VektuTesting.ConsoleCapture.Of(action, BeginConsole, EndConsole);
        }

        public static GameObject Quad(string name, Vector3 position, Color color)
        {
            return MakeQuad(name, ref position, ref color);
        }

        public static void Near(Color32 expected, Color32 actual, int tolerance, string what)
        {
            bool near = Math.Abs(expected.r - actual.r) <= tolerance && Math.Abs(expected.g - actual.g) <= tolerance &&
                        Math.Abs(expected.b - actual.b) <= tolerance && Math.Abs(expected.a - actual.a) <= tolerance;
            VektuTesting.Assert.IsTrue(near, what + ": expected " + expected + " but was " + actual);
        }
    }
}
