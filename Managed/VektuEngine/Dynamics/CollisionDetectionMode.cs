namespace VektuEngine
{
    // How a fast body is kept from passing through what it hits.
    public enum CollisionDetectionMode
    {
        Discrete = 0,
        // Against static colliders.
        Continuous = 1,
        // Against moving bodies too.
        ContinuousDynamic = 2,
    }
}
