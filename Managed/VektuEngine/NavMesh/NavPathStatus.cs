namespace VektuEngine
{
    // How far a navigation path reaches.
    public enum NavPathStatus
    {
        // It ends in the goal's polygon.
        Complete = 0,
        // The search ended elsewhere, as near the goal as it came.
        Partial = 1,
        // No path.
        Invalid = 2,
    }
}
