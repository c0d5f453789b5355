namespace VektuEngine
{
    // The kind of device the player runs on.
    public enum DeviceType
    {
        Unknown = 0,
        Handheld = 1,
        Console = 2,
        Desktop = 3,
    }
}
