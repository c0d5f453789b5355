namespace VektuEngine
{
    // The twin of the engine's shader. Its script API lands with its module; cameras take it as
    // their replacement shader.
    public class Shader : Object
    {
    }
}
