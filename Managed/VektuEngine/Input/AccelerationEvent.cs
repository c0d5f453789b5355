using System.Runtime.InteropServices;

namespace VektuEngine
{
    // One accelerometer sample of the current frame, in units of gravity on the device's axes;
    // the same bytes as the native sample.
    [StructLayout(LayoutKind.Sequential)]
    public struct AccelerationEvent
    {
        Vector3 m_Acceleration;
        float m_TimeDelta;

        public Vector3 acceleration { get { return m_Acceleration; } }
        // Seconds since the sample before it.
        public float deltaTime { get { return m_TimeDelta; } }
    }
}
