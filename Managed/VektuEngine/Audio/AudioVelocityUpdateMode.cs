namespace VektuEngine
{
    // When a source or listener measures its velocity: by its rigidbody's presence, in fixed
    // steps, or every frame.
    public enum AudioVelocityUpdateMode
    {
        Auto = 0,
        Fixed = 1,
        Dynamic = 2,
    }
}
