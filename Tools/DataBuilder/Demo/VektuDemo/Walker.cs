using System.Globalization;
using VektuEngine;

namespace VektuDemo
{
    // The physics level's walker: walks along x at 2 m/s under gravity every frame and, after a
    // second, logs whether it stands on the ground and how far it came. The frames before it
    // first lands do not take it along.
    public class Walker : MonoBehaviour
    {
        const float kSpeed = 2.0f;
        const float kReportAt = 1.0f;

        CharacterController m_Controller;
        float m_StartX;
        bool m_Reported;

        void Start()
        {
            m_Controller = GetComponent<CharacterController>();
            m_StartX = transform.position.x;
        }

        void Update()
        {
            m_Controller.SimpleMove(new Vector3(kSpeed, 0.0f, 0.0f));
            if (m_Reported || Time.timeSinceLevelLoad < kReportAt)
                return;
            m_Reported = true;
            float moved = transform.position.x - m_StartX;
            Debug.Log("Walker: grounded " + m_Controller.isGrounded + ", moved " +
                      moved.ToString("F2", CultureInfo.InvariantCulture) + " m");
        }
    }
}
