using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The touches, samples, orientation and last location under their older names.
    public sealed class iPhoneInput
    {
        public static extern int touchCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // A bad index raises VektuException.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern iPhoneTouch GetTouch(int index);

        // A new array on every call.
        public static iPhoneTouch[] touches
        {
            get { return IndexedElements.ToArray<iPhoneTouch>(touchCount, GetTouch); }
        }

        public static extern bool multiTouchEnabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int accelerationEventCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern iPhoneAccelerationEvent GetAccelerationEvent(int index);

        // A new array on every call.
        public static iPhoneAccelerationEvent[] accelerationEvents
        {
            get
            {
                return IndexedElements.ToArray<iPhoneAccelerationEvent>(accelerationEventCount,
                                                                        GetAccelerationEvent);
            }
        }

        public static extern Vector3 acceleration
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern DeviceOrientation orientation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Answered also while updates do not run (the console then says so).
        public static extern LocationInfo lastLocation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
