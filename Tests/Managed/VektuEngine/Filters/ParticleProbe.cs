using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Filters
{
    // What the legacy particle script API does not reach (ParticleProbes.cpp): the player's
    // per-frame particle update, the time manager's pause, the physics manager and the world
    // particle collider.
    static class ParticleProbe
    {
        // Moves the frame clock by the step and runs every active emitter's update and then the
        // destruction they asked for, as a frame.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Frame(float deltaTime);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetPaused(bool paused);
        // A physics manager for the rest of the program.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UsePhysicsManager();
        // A world particle collider that sends "OnParticleCollision", on the game object.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddMessagingCollider(GameObject gameObject);
    }
}
