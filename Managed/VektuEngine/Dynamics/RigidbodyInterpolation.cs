namespace VektuEngine
{
    // How a body is shown between fixed steps.
    public enum RigidbodyInterpolation
    {
        None = 0,
        // Between the last two steps.
        Interpolate = 1,
        // Ahead of the last step by its velocity.
        Extrapolate = 2,
    }
}
