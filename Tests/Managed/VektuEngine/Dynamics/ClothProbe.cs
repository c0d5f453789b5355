using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Dynamics
{
    // Meshes scripts cannot build yet, the skinned mesh renderer's mesh, clothing frames and the
    // storage behind a cloth's vertices (ClothProbes.cpp).
    static class ClothProbe
    {
        // A hanging sheet of cells x cells quads, one metre wide, all of it on one bone.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Mesh Sheet(int cells);
        // Gives the game object a skinned mesh renderer (made if missing) with the mesh, skinned
        // by the game object's own transform.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SkinWith(GameObject gameObject, Mesh mesh);
        // Frames of 0.02 s: the late update, then the clothing step and the upload.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClothingFrames(int count);
        // Fills the vertex storage past what the mesh and the kit wrote, as stale memory would.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SoilUnwrittenVertices(Cloth cloth);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int WeldedVertexCount(Cloth cloth);
    }
}
