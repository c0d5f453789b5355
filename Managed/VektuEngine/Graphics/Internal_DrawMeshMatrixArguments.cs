namespace VektuEngine
{
    // The arguments of a queued Graphics.DrawMesh with an object-to-world matrix, handed to the
    // engine in one piece; the field order is the engine's (GraphicsArgumentRecords.h).
    internal struct Internal_DrawMeshMatrixArguments
    {
        public MaterialPropertyBlock properties;
        public Material material;
        public Mesh mesh;
        public Camera camera;
        public int layer;
        public int submeshIndex;
        public Matrix4x4 matrix;
    }
}
