using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The twin of the terrain collider: the height field of its terrain data.
    public sealed class TerrainCollider : Collider
    {
        // Another terrain data makes the shape anew; null leaves the collider without one.
        public extern TerrainData terrainData
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
