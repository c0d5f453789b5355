using System;
using System.Runtime.CompilerServices;
using VektuEngine;
using Object = VektuEngine.Object;

namespace VektuTests.Explosions
{
    // Internal calls of the explosion tests; their native sides are in ExplosionProbes.cpp.
    static class ExplosionProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterRuntimeScript(Type type);
        // No game objects, the particle and refraction shaders findable by name, image effects
        // supported. False without a headless GL device.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool NewLevel();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnmapShader(Shader shader);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void MapShader(Shader shader, string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetImageEffectSupport(bool supported);
        // Each object listed under the path beside it; null arrays take the table away.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseResources(string[] paths, Object[] objects);
        // A frame of that many seconds: fixed steps, updates, delayed calls, legacy particles.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Frame(float deltaTime);
        // An audio manager on a manual output, once.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseAudio();
        // The cameras drawn into the 64 x 64 screen, and its mean brightness, 0 to 1.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float RenderAndMeasureBrightness();
        // Fixed steps of the physics world alone.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PhysicsSteps(int count);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();
    }
}
