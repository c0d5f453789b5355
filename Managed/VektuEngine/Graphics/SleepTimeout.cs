namespace VektuEngine
{
    // Values for Screen.sleepTimeout.
    public sealed class SleepTimeout
    {
        public const int NeverSleep = -1;
        // Keeps the system's own dimming.
        public const int SystemSetting = -2;
    }
}
