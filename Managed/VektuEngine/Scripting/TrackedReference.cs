using System;
using System.Runtime.InteropServices;

namespace VektuEngine
{
    // The twin of a native record that is no engine object (an animation state, for instance).
    // The engine writes the record's address and clears it when the record goes, after which
    // the twin equals null.
    [StructLayout(LayoutKind.Sequential)]
    public class TrackedReference
    {
        internal IntPtr m_Ptr;

        protected TrackedReference()
        {
        }

        public override bool Equals(object o)
        {
            return this == (o as TrackedReference);
        }

        public override int GetHashCode()
        {
            return (int)m_Ptr;
        }

        public static bool operator ==(TrackedReference x, TrackedReference y)
        {
            object left = x;
            object right = y;
            if (right == null && left == null)
                return true;
            if (right == null)
                return x.m_Ptr == IntPtr.Zero;
            if (left == null)
                return y.m_Ptr == IntPtr.Zero;
            return x.m_Ptr == y.m_Ptr;
        }

        public static bool operator !=(TrackedReference x, TrackedReference y)
        {
            return !(x == y);
        }

        // True while the native record exists.
        public static implicit operator bool(TrackedReference exists)
        {
            return exists != null;
        }
    }
}
