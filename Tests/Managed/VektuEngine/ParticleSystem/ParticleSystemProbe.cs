using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.ParticleSystems
{
    // What the particle system script API does not reach (ParticleSystemProbes.cpp): the
    // frame's update, the stored particles' unexposed fields, the renderer's stored and cached
    // mesh, and the native particle record's layout.
    static class ParticleSystemProbe
    {
        // Every linked system by one frame of dt seconds, as the player loop updates them.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RunFrame(float dt);
        // The stored rotation and angular velocity of a particle, in radians.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Vector2 StoredRotation(ParticleSystem system, int index);
        // Sets a particle's animated velocity, axis of rotation and emit accumulator to value,
        // value + 1 and value + 2 in every component.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetUnexposed(ParticleSystem system, int index, float value);
        // A particle's animated velocity, axis of rotation and emit accumulator, in that order.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float[] Unexposed(ParticleSystem system, int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int StoredMeshID(ParticleSystemRenderer renderer);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasCachedMesh(ParticleSystemRenderer renderer);
        // The engine's particle record: its size, then the offsets of position, velocity,
        // animated velocity, axis of rotation, rotation, angular velocity, size, colour, random
        // value, lifetime, start lifetime and emit accumulator.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int[] NativeParticleFigures();
        // The same figures of a script value type as the runtime lays it out in arrays.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int[] ManagedRecordFigures(System.Type type, string[] fields);
    }
}
