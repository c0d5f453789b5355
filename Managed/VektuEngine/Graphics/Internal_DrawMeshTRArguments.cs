using System.Runtime.InteropServices;

namespace VektuEngine
{
    // The arguments of a queued Graphics.DrawMesh at a position and rotation, handed to the
    // engine in one piece; the field order is the engine's (GraphicsArgumentRecords.h); the
    // references cross as pointers.
    [StructLayout(LayoutKind.Sequential)]
    internal struct Internal_DrawMeshTRArguments
    {
        [MarshalAs(UnmanagedType.IUnknown)]
        public MaterialPropertyBlock properties;
        [MarshalAs(UnmanagedType.IUnknown)]
        public Material material;
        [MarshalAs(UnmanagedType.IUnknown)]
        public Mesh mesh;
        [MarshalAs(UnmanagedType.IUnknown)]
        public Camera camera;
        public int layer;
        public int submeshIndex;
        public Quaternion rotation;
        public Vector3 position;
    }
}
