using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VektuEngine
{
    // Owns the native tree renderer of one terrain for one camera, from its constructor until
    // Cleanup.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class TreeRenderer
    {
        internal IntPtr m_Ptr;

        // The arguments of one tree drawing call, in the order the native renderer takes them.
        [StructLayout(LayoutKind.Sequential)]
        public struct RenderArguments
        {
            public Camera camera;
            public Light[] lights;
            public float billboardDistance;
            public float treeDistance;
            public float crossFadeLength;
            public int maximumMeshTrees;
            public int layer;
        }

        public TreeRenderer(TerrainData terrainData, Vector3 position, int lightmapIndex)
        {
            INTERNAL_CALL_TreeRenderer(this, terrainData, ref position, lightmapIndex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_TreeRenderer(TreeRenderer self, TerrainData terrainData,
                                                      ref Vector3 position, int lightmapIndex);

        // Harmless on a released handle.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Cleanup();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ReloadTrees();

        // Only the first 16 lights are used. Inlined: the terrain pass calls it per terrain.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void Render(Camera camera, Light[] lights, float billboardDistance,
                           float treeDistance, float crossFadeLength, int maximumMeshTrees,
                           int layer)
        {
            var arguments = new RenderArguments();
            arguments.camera = camera;
            arguments.lights = lights;
            arguments.billboardDistance = billboardDistance;
            arguments.treeDistance = treeDistance;
            arguments.crossFadeLength = crossFadeLength;
            arguments.maximumMeshTrees = maximumMeshTrees;
            arguments.layer = layer;
            Render(ref arguments);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Render(ref RenderArguments arguments);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RenderShadowCasters(Light light, Camera camera, float distance,
                                               int maximumMeshTrees, int layer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InjectTree(ref TreeInstance tree);

        // Rebuilds every tree from the data, whatever the arguments.
        public void RemoveTrees(Vector3 position, float radius, int prototypeIndex)
        {
            INTERNAL_CALL_RemoveTrees(this, ref position, radius, prototypeIndex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_RemoveTrees(TreeRenderer self, ref Vector3 position,
                                                     float radius, int prototypeIndex);

        // Every imposter is drawn again at the next Render.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InvalidateImposters();

        public extern int lightmapIndex
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
