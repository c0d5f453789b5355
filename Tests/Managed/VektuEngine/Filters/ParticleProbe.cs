using System.Runtime.CompilerServices;

namespace VektuTests.Filters
{
    // What the legacy particle script API does not reach (ParticleProbes.cpp): the player's
    // per-frame particle update and the time manager's pause.
    static class ParticleProbe
    {
        // Moves the frame clock by the step and runs every active emitter's update and then the
        // destruction they asked for, as a frame.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Frame(float deltaTime);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetPaused(bool paused);
    }
}
