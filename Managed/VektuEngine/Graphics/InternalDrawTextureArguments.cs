using System.Runtime.InteropServices;

namespace VektuEngine
{
    // The arguments of Graphics.DrawTexture, handed to the engine in one piece; the field order is
    // the engine's (GraphicsArgumentRecords.h); the references cross as pointers.
    [StructLayout(LayoutKind.Sequential)]
    internal struct InternalDrawTextureArguments
    {
        public Rect screenRect;
        [MarshalAs(UnmanagedType.IUnknown)]
        public Texture texture;
        public Rect sourceRect;
        public int leftBorder;
        public int rightBorder;
        public int topBorder;
        public int bottomBorder;
        public Color32 color;
        [MarshalAs(UnmanagedType.IUnknown)]
        public Material mat;
    }
}
