namespace VektuEngine
{
    // The twin of everything attached to a game object. Its script API lands with the core
    // script API; the script host needs its place in the class hierarchy.
    public class Component : Object
    {
    }
}
