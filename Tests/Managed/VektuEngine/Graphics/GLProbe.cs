using System;
using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Graphics
{
    // A fresh level on the graphics tests' 64 x 64 device and what scripts cannot make or read yet
    // (GLProbes.cpp).
    static class GLProbe
    {
        // The device opened (false without one), then no game objects; fresh scene, render and
        // lightmap settings; default quality levels with nothing remembered; no current camera;
        // the screen the target with its whole viewport; identity matrices; no resolution request
        // pending.
        public static bool NewLevel()
        {
            if (!GraphicsProbe.NewLevel())
                return false;
            NewLevelOnTheDevice();
            return true;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void NewLevelOnTheDevice();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void NewQualitySettings();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Material MakeMaterial(string shaderText);
        // As Material.SetPass.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetPass(Material material, int pass);
        // One row of texels, sampled without filtering.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Texture MakeRowTexture(Color[] colors);
        // One column of texels from the bottom, sampled without filtering.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Texture MakeColumnTexture(Color[] colors);
        // The source tree's built-in GUI texture and copy shaders in the built-in resources; false
        // when their files cannot be read.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool UseBuiltinShaders();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetMainTexture(Material material, Texture texture);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RenderTexture MakeRenderTexture(int width, int height);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetActiveRenderTexture(RenderTexture texture);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RenderTexture ActiveRenderTexture();
        // Of the texture, or of the screen for null; y from the bottom.
        public static Color32 ReadPixel(RenderTexture target, int x, int y)
        {
            return GraphicsProbe.ReadPixel(target, x, y);
        }

        // 0 view, 1 world, 2 projection.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeviceMatrix(int which, out Matrix4x4 matrix);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeviceViewport(out Rect viewport);
        // View, world and projection depths as two decimal digits each: 10101 with nothing saved.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int MatrixStackDepths();
        // Device light 0-7 switched on in GL.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsDeviceLightOn(int light);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeviceAmbient(out Color ambient);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginGLCount();
        // Calls of the GL entry point since BeginGLCount.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GLCount(string entryPoint);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GLTotal();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EndGLCount();

        // What the level-of-detail selection uses.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float LODBias();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int MaximumLODLevel();
        // Whether a resolution request was pending; none is afterwards.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool TakePendingResolutionRequest();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void LoadPlayerSettingsWithColorSpace(int colorSpace);

        // Everything the action wrote to the engine console.
        public static string Console(Action action)
        {
            return GraphicsProbe.Console(action);
        }

        // Every GL call the action made, counted by entry point.
        public static T CountingGL<T>(Action action, Func<T> read)
        {
            BeginGLCount();
            try
            {
                action();
                return read();
            }
            finally
            {
                EndGLCount();
            }
        }

        public static Matrix4x4 Device(int which)
        {
            Matrix4x4 matrix;
            DeviceMatrix(which, out matrix);
            return matrix;
        }

        public static Rect Viewport()
        {
            Rect viewport;
            DeviceViewport(out viewport);
            return viewport;
        }

        public static void Near(Color32 expected, Color32 actual, int tolerance, string what)
        {
            bool near = Math.Abs(expected.r - actual.r) <= tolerance && Math.Abs(expected.g - actual.g) <= tolerance &&
                        Math.Abs(expected.b - actual.b) <= tolerance;
            VektuTesting.Assert.IsTrue(near, what + ": expected " + expected + " but was " + actual);
        }

        public static void AreEqual(Matrix4x4 expected, Matrix4x4 actual, string what)
        {
            VektuTesting.Assert.IsTrue(expected.Equals(actual), what + ": expected\n" + expected + "but was\n" + actual);
        }
    }
}
