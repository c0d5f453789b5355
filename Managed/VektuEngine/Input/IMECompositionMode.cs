namespace VektuEngine
{
    // Whether text composition by an input method is wanted; stored only on this device.
    public enum IMECompositionMode
    {
        Auto = 0,
        On = 1,
        Off = 2,
    }
}
