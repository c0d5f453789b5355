using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VektuEngine
{
    // Owns the native patch renderer of one terrain for one camera, from its constructor until
    // Dispose.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class TerrainRenderer
    {
        internal IntPtr m_Ptr;

        public TerrainRenderer(int instanceID, TerrainData terrainData, Vector3 position,
                               int lightmapIndex)
        {
            INTERNAL_CALL_TerrainRenderer(this, instanceID, terrainData, ref position,
                                          lightmapIndex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_TerrainRenderer(TerrainRenderer self, int instanceID,
                                                         TerrainData terrainData,
                                                         ref Vector3 position, int lightmapIndex);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ReloadPrecomputedError();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ReloadBounds();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ReloadAll();

        // Chooses the level of every patch for the camera.
        public void RenderStep1(Camera camera, int maxLodLevel, float tolerance,
                                float splatDistance, int layer)
        {
            Internal_RenderStep1(camera, maxLodLevel, tolerance, splatDistance, layer);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_RenderStep1(Camera camera, int maxLodLevel, float tolerance,
                                         float splatDistance, int layer);

        // Keeps neighbouring patches within one level of each other, across terrains too.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RenderStep2();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RenderStep3(Camera camera, int layer, bool castShadows);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetNeighbors(TerrainRenderer left, TerrainRenderer top,
                                        TerrainRenderer right, TerrainRenderer bottom);

        // Whether terrainData is not null, without making its script object.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool HasTerrainData();

        // Null once the asset no longer exists.
        public extern TerrainData terrainData
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int lightmapIndex
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetLightmapSize(int size);
    }
}
