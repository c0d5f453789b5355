using VektuEngine;

namespace VektuDemo
{
    // Counts the fountain's drops that bounce off the platform and, a second into the level,
    // logs how many did and how many drops are alive.
    public class FountainWatcher : MonoBehaviour
    {
        const float kReportTime = 1.0f;

        int m_Bounces;
        bool m_Reported;

        void OnParticleCollision(GameObject other)
        {
            if (other != null && other.name == "Platform")
                ++m_Bounces;
        }

        void Update()
        {
            if (m_Reported || Time.timeSinceLevelLoad < kReportTime)
                return;
            m_Reported = true;
            Debug.Log("Fountain: " + m_Bounces + " bounces off Platform after 1.0 s");
            Debug.Log("Fountain: " + particleEmitter.particleCount + " particles after 1.0 s");
        }
    }
}
