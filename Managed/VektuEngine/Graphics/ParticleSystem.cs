namespace VektuEngine
{
    // The twin of the engine's modular particle system. Its script API lands with its module; the
    // sibling accessors of components and game objects need its place in the class tree.
    public class ParticleSystem : Component
    {
    }
}
