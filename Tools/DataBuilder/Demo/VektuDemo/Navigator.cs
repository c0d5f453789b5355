using System.Globalization;
using VektuEngine;

namespace VektuDemo
{
    // The navigation level's walker: its agent heads for the far side of the wall; it logs the
    // path once planned, where it is and how far it has to go a second and a half in, and loads
    // the next level once it arrives or five seconds after its own level loaded.
    public class Navigator : MonoBehaviour
    {
        static readonly Vector3 kGoal = new Vector3(4, 0, 0);
        const float kReportAt = 1.5f;
        const float kGiveUpAt = 5.0f;
        const float kArrived = 0.1f;

        NavMeshAgent m_Agent;
        bool m_PathLogged;
        bool m_Reported;
        bool m_Done;

        void Start()
        {
            m_Agent = GetComponent<NavMeshAgent>();
            m_Agent.SetDestination(kGoal);
        }

        void Update()
        {
            if (m_Done)
                return;
            if (!m_PathLogged && !m_Agent.pathPending && m_Agent.hasPath)
            {
                m_PathLogged = true;
                Debug.Log("Navigator: path of " + m_Agent.path.corners.Length + " corners, status " + (int)m_Agent.pathStatus);
            }
            float time = Time.timeSinceLevelLoad;
            if (!m_Reported && time >= kReportAt)
            {
                m_Reported = true;
                Vector3 at = transform.position;
                Debug.Log("Navigator: at " + Format(at.x) + " " + Format(at.y) + " " + Format(at.z) + ", remaining " + Format(m_Agent.remainingDistance) + " m");
            }
            if (Vector3.Distance(transform.position, kGoal) < kArrived || time >= kGiveUpAt)
            {
                m_Done = true;
                Application.LoadLevel(Application.loadedLevel + 1);
            }
        }

        static string Format(float value)
        {
            return value.ToString("F2", CultureInfo.InvariantCulture);
        }
    }
}
