using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The device's compass: its last heading, turned with the screen's orientation. A desktop has
    // no compass, and enabling it there does nothing.
    public sealed class Compass
    {
        // Degrees from magnetic north.
        public extern float magneticHeading
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Degrees from geographic north.
        public extern float trueHeading
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The magnetometer's reading in microteslas on the device's axes.
        public extern Vector3 rawVector
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Seconds since 1970 of the last heading.
        public extern double timestamp
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // True once headings arrive; setting it starts or stops them.
        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
