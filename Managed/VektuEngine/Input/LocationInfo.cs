using System.Runtime.InteropServices;

namespace VektuEngine
{
    // The last fix of the location service; the same bytes as the native record. Degrees and
    // metres; an accuracy below 0 is not known.
    [StructLayout(LayoutKind.Sequential)]
    public struct LocationInfo
    {
        double m_Timestamp;
        float m_Latitude;
        float m_Longitude;
        float m_Altitude;
        float m_HorizontalAccuracy;
        float m_VerticalAccuracy;

        public float latitude { get { return m_Latitude; } }
        public float longitude { get { return m_Longitude; } }
        public float altitude { get { return m_Altitude; } }
        public float horizontalAccuracy { get { return m_HorizontalAccuracy; } }
        public float verticalAccuracy { get { return m_VerticalAccuracy; } }
        // Seconds since 1970.
        public double timestamp { get { return m_Timestamp; } }
    }
}
