namespace VektuEngine
{
    // How a joint that drifted apart is put back after a step.
    public enum JointProjectionMode
    {
        None = 0,
        DistanceAndAngle = 1,
        DistanceOnly = 2,
    }
}
