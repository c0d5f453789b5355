namespace VektuEngine
{
    // The arguments of a queued Graphics.DrawMesh at a position and rotation, handed to the
    // engine in one piece; the field order is the engine's (GraphicsArgumentRecords.h).
    internal struct Internal_DrawMeshTRArguments
    {
        public MaterialPropertyBlock properties;
        public Material material;
        public Mesh mesh;
        public Camera camera;
        public int layer;
        public int submeshIndex;
        public Quaternion rotation;
        public Vector3 position;
    }
}
