using System;
using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Filters
{
    // What the renderer and material script API does not reach (FiltersProbes.cpp): materials
    // made natively, a renderer's lightmap, sub-mesh slots and static batch root, the console.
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
