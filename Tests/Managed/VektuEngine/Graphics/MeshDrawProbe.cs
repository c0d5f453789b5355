using System;
using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Graphics
{
    // The frame around queued mesh draws and the draws as the engine queued them
    // (MeshDrawProbes.cpp).
    static class MeshDrawProbe
    {
        // Every camera renders as in a frame of the player, renderers brought up to date first.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RenderFrame();
        // Releases the draws queued for every camera, as the end of a frame does.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EndFrame();
        // The draws queued for the camera, or for every camera with null, joined by "; ", each
        // "<mesh> <material> layer L submesh S cast|- receive|- properties P at (x, y, z)" with
        // "none" for a missing mesh or material.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string QueuedDraws(Camera camera);
        // The size of a script value type as the runtime lays it out, which is what an internal
        // call reads through a reference to it, then the offset of each field (-1: no such field).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int[] ManagedRecordFigures(Type type, string[] fields);
    }
}
