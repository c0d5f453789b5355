using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // Combines the mesh renderers under a root, or of the given game objects, into static
    // batches: one mesh per batch that its renderers share, each drawing its own sub-meshes of
    // it.
    public sealed class StaticBatchingUtility
    {
        public static void Combine(GameObject staticBatchRoot)
        {
            InternalStaticBatchingUtility.Combine(staticBatchRoot, true);
        }

        // Reorders gos in place.
        public static void Combine(GameObject[] gos, GameObject staticBatchRoot)
        {
            InternalStaticBatchingUtility.Combine(gos, staticBatchRoot, true);
        }

        // A new mesh named name holding the meshes' vertices in batch space.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Mesh InternalCombineVertices(MeshSubsetCombineUtility.MeshInstance[] meshes, string meshName);

        // Fills mesh's sub-meshes, one per instance in order.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void InternalCombineIndices(MeshSubsetCombineUtility.SubMeshInstance[] submeshes,
                                                           bool generateTriangleStrips, Mesh mesh);
    }
}
