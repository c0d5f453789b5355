namespace VektuEngine
{
    // The twin of the mesh renderer, which draws its game object's mesh filter's mesh.
    public class MeshRenderer : Renderer
    {
    }
}
