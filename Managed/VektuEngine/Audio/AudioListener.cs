namespace VektuEngine
{
    // The twin of the engine's audio listener. Its script API lands with its module; the
    // sibling accessors of components and game objects need its place in the class tree.
    public class AudioListener : Behaviour
    {
    }
}
