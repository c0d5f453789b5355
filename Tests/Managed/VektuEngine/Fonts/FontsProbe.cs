using System;
using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Fonts
{
    // What the font and text mesh script API does not reach (FontsProbes.cpp): fonts made
    // natively, the text mesh's mesh and the console.
    static class FontsProbe
    {
        // A table font holding 'A' (10 units wide) and the space.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Font NewBitmapFont();
        // A dynamic font, loaded as from a file.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Font NewDynamicFont();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyFont(Font font);
        // The font every text falls back to; null without built-in resources.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Font BuiltinFont();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int MeshVertexCount(TextMesh textMesh);
        // Empties the text mesh's mesh, so that a rebuild shows.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearMesh(TextMesh textMesh);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int StoredMaterialID(Font font);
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
