namespace VektuEngine
{
    // The platform the player runs on; this player answers PhonePlayer. Only the platforms a
    // script may meet have names; another number reads as its digits.
    public enum RuntimePlatform
    {
        DesktopPlayer = 2,
        WebPagePlayer = 5,
        PhonePlayer = 8,
        HandheldPlayer = 11,
    }
}
