namespace VektuEngine
{
    // The twin of the engine's material. Its script API lands with its module; the render
    // settings hand out their sky as this class.
    public class Material : Object
    {
    }
}
