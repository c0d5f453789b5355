using System.Runtime.InteropServices;

namespace VektuEngine
{
    // How far one simulated vertex of a skinned cloth may leave its skinned position, and the
    // sphere that keeps it out of the body; copied to and from the engine as 16 raw bytes.
    [StructLayout(LayoutKind.Sequential)]
    public struct ClothSkinningCoefficient
    {
        public float maxDistance;
        public float maxDistanceBias;
        public float collisionSphereRadius;
        public float collisionSphereDistance;
    }
}
