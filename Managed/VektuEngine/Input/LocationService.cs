using System.Runtime.CompilerServices;

namespace VektuEngine
{
    public enum LocationServiceStatus
    {
        Stopped = 0,
        Initializing = 1,
        Running = 2,
        Failed = 3,
    }

    // The device's location service. A start is initializing until the first fix, which makes it
    // running; a system error fails it. A desktop has no location service: every start fails.
    public sealed class LocationService
    {
        // The user's switch for location services.
        public extern bool isEnabledByUser
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern LocationServiceStatus status
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The last fix, also while updates do not run (the console then says so).
        public extern LocationInfo lastData
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Metres; a start while running keeps the running updates as they are.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Start(float desiredAccuracyInMeters, float updateDistanceInMeters);

        public void Start(float desiredAccuracyInMeters)
        {
            Start(desiredAccuracyInMeters, 10.0F);
        }

        public void Start()
        {
            Start(10.0F, 10.0F);
        }

        // Also before the first fix.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Stop();
    }
}
