using VektuEngine;

namespace VektuDemo
{
    // Reports, once the sparks' burst has played out, what the sparks left behind: the sparks
    // still alive and the embers they died into.
    public class SparkWatcher : MonoBehaviour
    {
        const float kReportTime = 1.2f;

        bool m_Reported;

        void Update()
        {
            if (m_Reported || Time.timeSinceLevelLoad < kReportTime)
                return;
            m_Reported = true;
            ParticleSystem sparks = GetComponent<ParticleSystem>();
            ParticleSystem embers = GameObject.Find("Embers").GetComponent<ParticleSystem>();
            Debug.Log("Sparks: " + sparks.particleCount + " sparks, " + embers.particleCount +
                      " embers after 1.2 s");
        }
    }
}
