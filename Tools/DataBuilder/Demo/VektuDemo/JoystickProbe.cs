using System.Globalization;
using VektuEngine;

namespace VektuDemo
{
    // Watches the effects level's stick while a finger holds it: when the finger comes up, logs
    // the stick's value in the last held frame, how long its y read full, and how far its
    // walker has come across the floor since the level began.
    public class JoystickProbe : MonoBehaviour
    {
        const float kFull = 0.99f;

        public Joystick stick;
        public Transform walker;

        Vector3 m_Start;
        Vector2 m_LastHeld;
        float m_FullSeconds;
        bool m_Held;

        void Start()
        {
            m_Start = walker.position;
        }

        // After every script's update, so the stick has read this frame's touches.
        void LateUpdate()
        {
            if (stick.IsFingerDown())
            {
                m_Held = true;
                m_LastHeld = stick.output;
                if (m_LastHeld.y >= kFull)
                    m_FullSeconds += Time.deltaTime;
                return;
            }
            if (!m_Held)
                return;
            m_Held = false;
            Vector3 moved = walker.position - m_Start;
            moved.y = 0;
            Debug.Log("JoystickProbe: output " + Format(m_LastHeld.x) + " " + Format(m_LastHeld.y) + " for " +
                      Format(m_FullSeconds) + " s, moved " + Format(moved.magnitude) + " m");
        }

        static string Format(float value)
        {
            return value.ToString("F2", CultureInfo.InvariantCulture);
        }
    }
}
