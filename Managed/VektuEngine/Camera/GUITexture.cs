using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The twin of the engine's screen-space image: a texture in a box of the viewport grown by a
    // pixel inset, tinted by a colour (0.5 grey draws the texture unchanged).
    public sealed class GUITexture : GUIElement
    {
        public Color color
        {
            get { Color value = new Color(); INTERNAL_get_color(out value); return value; }
            set { Color local = value; INTERNAL_set_color(ref local); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_color(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_color(ref Color value);

        // Null for none.
        public extern Texture texture
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Pixels added to the box: x and y move its lower left corner, width and height grow it.
        public Rect pixelInset
        {
            get { Rect value; INTERNAL_get_pixelInset(out value); return value; }
            set { INTERNAL_set_pixelInset(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_pixelInset(out Rect value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_pixelInset(ref Rect value);
    }
}
