using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VektuEngine
{
    // The managed twin of an engine object: a handle that names its native object by instance ID
    // and caches the native object's address. Only the engine writes the two fields: the pairing
    // binds them, and the native object clears the address when it is destroyed, after which the
    // handle compares equal to null. The field order is the layout the native side reads.
    [StructLayout(LayoutKind.Sequential)]
    public class Object
    {
        int m_InstanceID;
        System.IntPtr m_CachedPtr;

        public int GetInstanceID()
        {
            return m_InstanceID;
        }

        public override int GetHashCode()
        {
            return m_InstanceID;
        }

        public override bool Equals(object other)
        {
            return CompareBaseObjects(this, other as Object);
        }

        // A destroyed object equals null and every other destroyed object.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool CompareBaseObjects(Object lhs, Object rhs);

        public static bool operator ==(Object x, Object y)
        {
            return CompareBaseObjects(x, y);
        }

        public static bool operator !=(Object x, Object y)
        {
            return !CompareBaseObjects(x, y);
        }

        // True exactly while the native object exists.
        public static implicit operator bool(Object exists)
        {
            return !CompareBaseObjects(exists, null);
        }
    }
}
