namespace VektuEngine
{
    // How a wind zone blows: along its forward direction everywhere, or outward from its position
    // and fading to nothing at its radius.
    public enum WindZoneMode
    {
        Directional = 0,
        Spherical = 1,
    }
}
