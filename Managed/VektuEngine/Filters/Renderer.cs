namespace VektuEngine
{
    // The twin of the engine's renderer base. Its script API lands with its module; the
    // sibling accessors of components and game objects need its place in the class tree.
    public class Renderer : Component
    {
        // Seam of the renderer script API, which brings the renderer's own lightmap scale (x, y)
        // and offset (z, w). Until it lands no renderer holds lightmap data, and every one uses
        // the whole lightmap: scale 1, offset 0.
        public Vector4 lightmapTilingOffset
        {
            get { return new Vector4(1.0f, 1.0f, 0.0f, 0.0f); }
        }
    }
}
