namespace VektuEngine
{
    // The drives that turn a configurable joint: the twist and swing drives, or the slerp drive.
    public enum RotationDriveMode
    {
        TwistAndSwing = 0,
        Slerp = 1,
    }
}
