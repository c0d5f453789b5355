using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The one pseudo-random generator scripts share (xorshift with 128 bits of state), seeded
    // from the clock at start-up; setting the seed makes every following draw reproducible.
    public sealed class Random
    {
        // The generator's first state word: the seed right after it is set.
        public static extern int seed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Between min and max, both ends reachable.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float Range(float min, float max);

        // In [min, max) when min < max, in (max, min] when min > max, min when they are equal.
        public static int Range(int min, int max)
        {
            return RandomRangeInt(min, max);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int RandomRangeInt(int min, int max);

        public static float RandomRange(float min, float max)
        {
            return Range(min, max);
        }

        public static int RandomRange(int min, int max)
        {
            return Range(min, max);
        }

        // In [0, 1], both ends reachable.
        public static extern float value
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static Vector3 insideUnitSphere
        {
            get { Vector3 value; INTERNAL_get_insideUnitSphere(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_insideUnitSphere(out Vector3 value);

        public static Vector3 onUnitSphere
        {
            get { Vector3 value; INTERNAL_get_onUnitSphere(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_onUnitSphere(out Vector3 value);

        public static Vector2 insideUnitCircle
        {
            get { Vector2 value; GetRandomUnitCircle(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetRandomUnitCircle(out Vector2 output);

        // A unit quaternion with w >= 0.
        public static Quaternion rotation
        {
            get { Quaternion value; INTERNAL_get_rotation(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_rotation(out Quaternion value);
    }
}
