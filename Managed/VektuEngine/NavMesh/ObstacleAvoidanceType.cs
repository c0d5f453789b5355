namespace VektuEngine
{
    // How carefully an agent steers round the agents near it: off, or one of four levels of
    // sampling, each finer and dearer than the one before.
    public enum ObstacleAvoidanceType
    {
        Off = 0,
        Coarse = 1,
        Medium = 2,
        Fine = 3,
        Finest = 4,
    }
}
