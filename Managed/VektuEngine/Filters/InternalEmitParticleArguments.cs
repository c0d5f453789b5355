using System.Runtime.InteropServices;

namespace VektuEngine
{
    // What the emitter's one-particle emission hands to the engine; rotations in degrees.
    [StructLayout(LayoutKind.Sequential)]
    struct InternalEmitParticleArguments
    {
        public Vector3 position;
        public Vector3 velocity;
        public float size;
        public float energy;
        public Color color;
        public float rotation;
        public float angularVelocity;
    }
}
