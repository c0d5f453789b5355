using System;
using System.Runtime.InteropServices;

namespace VektuEngine
{
    // The script side of an animation event record: the record's address, and whether this
    // object owns the record (events a script made) or only borrows it (an event the engine
    // fires, whose address it clears after the handler returns).
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AnimationEvent
    {
        internal IntPtr m_Ptr;
        internal int m_OwnsRecord;
    }
}
