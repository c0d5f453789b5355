namespace VektuEngine
{
    // The kinds of push notification an application registers for; the bits are the platform's.
    [System.Flags]
    public enum RemoteNotificationType
    {
        None = 0,
        Badge = 1,
        Sound = 2,
        Alert = 4
    }
}
