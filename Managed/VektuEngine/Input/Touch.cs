using System.Runtime.InteropServices;

namespace VektuEngine
{
    // The stage of a finger in the current frame.
    public enum TouchPhase
    {
        Began = 0,
        Moved = 1,
        Stationary = 2,
        Ended = 3,
        Canceled = 4,
    }

    // One finger in the current frame; the same bytes as the native touch record. Positions are
    // screen pixels from the bottom left.
    [StructLayout(LayoutKind.Sequential)]
    public struct Touch
    {
        int m_FingerId;
        Vector2 m_Position;
        Vector2 m_PositionDelta;
        float m_TimeDelta;
        int m_TapCount;
        TouchPhase m_Phase;

        // The touch's slot, 0 to 15, for the finger's whole time on the screen.
        public int fingerId { get { return m_FingerId; } }
        public Vector2 position { get { return m_Position; } }
        // The movement over this frame.
        public Vector2 deltaPosition { get { return m_PositionDelta; } }
        // Seconds since the touch's last change in an earlier frame.
        public float deltaTime { get { return m_TimeDelta; } }
        public int tapCount { get { return m_TapCount; } }
        public TouchPhase phase { get { return m_Phase; } }
    }
}
