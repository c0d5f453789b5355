using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.GUIElements
{
    // What the GUI script API does not reach (GUIProbes.cpp).
    static class GUIProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetWindow(float width, float height);
        // The layer's draw: pending additions and removals take effect.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Draw(GUILayer layer);
        // A table font holding 'A', 10 units wide.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Font NewTableFont();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Font BuiltinFont();

        // A GUI texture at the position (scale 0) with the inset.
        public static GUITexture NewTexture(string name, Vector3 position, Rect inset)
        {
            GameObject go = new GameObject(name);
            go.transform.position = position;
            go.transform.localScale = new Vector3(0, 0, 1);
            GUITexture element = (GUITexture)go.AddComponent(typeof(GUITexture));
            element.pixelInset = inset;
            return element;
        }
    }
}
