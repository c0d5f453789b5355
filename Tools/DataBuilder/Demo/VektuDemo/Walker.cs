using System.Globalization;
using VektuEngine;

namespace VektuDemo
{
    // The physics level's walker: walks along x at 2 m/s under gravity for a second on the ground,
    // logs whether it stands on the ground and how far it came in that time, and stands still.
    public class Walker : MonoBehaviour
    {
        const float kSpeed = 2.0f;
        const float kWalkFor = 1.0f;

        CharacterController m_Controller;
        float m_StartX;
        float m_Walked;
        bool m_Reported;

        void Start()
        {
            m_Controller = GetComponent<CharacterController>();
            m_StartX = transform.position.x;
        }

        void Update()
        {
            if (m_Reported)
            {
                m_Controller.SimpleMove(Vector3.zero);
                return;
            }
            // Only on the ground does the controller take up the speed it is given.
            if (m_Controller.isGrounded)
                m_Walked += Time.deltaTime;
            m_Controller.SimpleMove(new Vector3(kSpeed, 0.0f, 0.0f));
            if (m_Walked < kWalkFor)
                return;
            m_Reported = true;
            float moved = transform.position.x - m_StartX;
            Debug.Log("Walker: grounded " + m_Controller.isGrounded + ", walked " +
                      m_Walked.ToString("F2", CultureInfo.InvariantCulture) + " s, moved " +
                      moved.ToString("F2", CultureInfo.InvariantCulture) + " m");
        }
    }
}
