namespace VektuEngine
{
    // How a detail layer is drawn: camera-facing grass quads, its prototype's mesh lit per
    // vertex, or waving grass quads.
    public enum DetailRenderMode
    {
        GrassBillboard = 0,
        VertexLit = 1,
        Grass = 2,
    }
}
