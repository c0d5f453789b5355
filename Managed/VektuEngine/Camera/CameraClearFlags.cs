namespace VektuEngine
{
    // What a camera clears before it draws, by the codes the engine stores.
    public enum CameraClearFlags
    {
        Skybox = 1,
        SolidColor = 2,
        Depth = 3,
        Nothing = 4,
    }
}
