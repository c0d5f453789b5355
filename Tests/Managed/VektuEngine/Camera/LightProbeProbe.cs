using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Cameras
{
    // Light probe assets, textures and engine state scripts cannot make or read
    // (LightProbeProbes.cpp).
    static class LightProbeProbe
    {
        // Eight probes at the corners of the unit cube, coefficient j of probe i being 100 i + j;
        // six tetrahedra and twelve outer cells, or no cells; the first coefficientSets sets.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern LightProbes MakeCube(bool withCells, int coefficientSets);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Texture2D MakeTexture();
        // Far, near and third texture instance ID of each of the level's lightmap slots.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int[] LevelLightmaps();
        // Slots from (far, near) pairs.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetLevelLightmaps(Texture2D[] farAndNear);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int CachedCell(Renderer renderer);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetCachedCell(Renderer renderer, int cell);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int OuterCellBelowTheCube();
    }
}
