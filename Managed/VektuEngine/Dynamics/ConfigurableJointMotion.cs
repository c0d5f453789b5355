namespace VektuEngine
{
    // How a configurable joint treats one motion of its frame.
    public enum ConfigurableJointMotion
    {
        Locked = 0,
        Limited = 1,
        Free = 2,
    }
}
