using System;
using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Filters
{
    // What the renderer and material script API does not reach (FiltersProbes.cpp): materials
    // made natively, a renderer's lightmap, sub-mesh slots, static batch root, mesh and scene
    // state, a line's stored points, widths and colours, a level on a headless device with unlit
    // materials and its pixels, the console.
    static class FiltersProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Material NewMaterial(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetLightmap(Renderer renderer, int index, Vector4 tilingOffset);
        // The sub-mesh the renderer's material slot draws.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int SubsetIndex(Renderer renderer, int slot);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Transform StaticBatchRoot(Renderer renderer);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Mesh MeshOfMeshRenderer(MeshRenderer renderer);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Vector3[] LinePoints(LineRenderer line);
        // Start width in x, end width in y.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Vector2 LineWidths(LineRenderer line);
        // Start and end colour, as stored.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Color32[] LineColors(LineRenderer line);
        // Whether the renderer has something to draw.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasContent(Renderer renderer);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsInScene(Renderer renderer);
        // The frame's update of the queued renderers.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UpdateAllRenderers();
        // No game objects, a fresh scene on a 64 x 64 headless device; false without one.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool NewLevel();
        // Of an unlit, two-sided shader of the colour.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Material MakeColorMaterial(ref Color color);
        // Of the screen; y from the bottom.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Color32 ReadPixel(int x, int y);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RenderCameras();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PropertyBlockCount(Renderer renderer);
        // Sizes and field offsets of a combiner record: the size first.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int[] NativeRecordFigures(string name);
        // The same figures of a script value type as the runtime lays it out in arrays (the
        // marshalled layout differs for reference fields).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int[] ManagedRecordFigures(Type type, string[] fields);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();

        // Everything the action wrote to the engine console.
        public static string Console(Action action)
        {
            BeginConsole();
            try
            {
                action();
            }
            catch
            {
                EndConsole();
                throw;
            }
            return EndConsole();
        }
    }
}
