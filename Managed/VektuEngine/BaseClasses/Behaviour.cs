namespace VektuEngine
{
    // The twin of a component that can be enabled.
    public class Behaviour : Component
    {
    }
}
