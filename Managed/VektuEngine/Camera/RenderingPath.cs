namespace VektuEngine
{
    // How a camera lights what it draws, by the codes the engine stores.
    public enum RenderingPath
    {
        UsePlayerSetting = -1,
        VertexLit = 0,
        Forward = 1,
        PrePassLighting = 2,
    }
}
