using System;

namespace VektuEngine
{
    // The modifier keys held for a GUI event.
    [Flags]
    public enum EventModifiers
    {
        Shift = 0x01,
        Control = 0x02,
        Alt = 0x04,
        Command = 0x08,
        Numeric = 0x10,
        CapsLock = 0x20,
        FunctionKey = 0x40,
    }
}
