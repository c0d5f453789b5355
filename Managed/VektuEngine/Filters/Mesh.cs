namespace VektuEngine
{
    // The twin of the engine's mesh. Its script API lands with its module; the mesh collider
    // hands its mesh to scripts as this class.
    public class Mesh : Object
    {
    }
}
