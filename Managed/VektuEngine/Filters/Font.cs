using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The twin of a font asset. Usable fonts are loaded assets; a font made with its constructor
    // has no native font, and every member raises the null-object error.
    public sealed class Font : Object
    {
        // The material texts draw with when they name none; set without loading it.
        public extern Material material
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The family names a dynamic font asks its rasteriser for; a bitmap font refuses them.
        public extern string[] fontNames
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Whether the font has a glyph for the character; never for a dynamic font on this device.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool HasCharacter(char c);
    }
}
