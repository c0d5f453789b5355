using VektuEngine;

namespace VektuDemo
{
    // The physics level's crate: falls onto the platform, logs what it first lands on and, from two
    // seconds on, where it came to rest once it has stopped moving, or that it still moves at five
    // seconds; then loads the next level.
    public class Crate : MonoBehaviour
    {
        const float kWatchFrom = 2.0f;
        const float kGiveUpAt = 5.0f;
        // Still for this long, by less than this a frame, counts as stopped.
        const float kStillTime = 0.25f;
        const float kStillDistance = 0.0005f;

        Vector3 m_LastPosition;
        float m_StillFor;
        bool m_Done;
        bool m_Landed;

        void Start()
        {
            m_LastPosition = transform.position;
        }

        void Update()
        {
            if (m_Done)
                return;
            Vector3 position = transform.position;
            bool still = (position - m_LastPosition).magnitude < kStillDistance;
            m_StillFor = still ? m_StillFor + Time.deltaTime : 0.0f;
            m_LastPosition = position;
            float time = Time.timeSinceLevelLoad;
            if (time >= kWatchFrom && m_StillFor >= kStillTime)
                Finish("Crate: resting at y " + position.y.ToString("F2"));
            else if (time >= kGiveUpAt)
                Finish("Crate: still moving at y " + position.y.ToString("F2"));
        }

        void OnCollisionEnter(Collision collision)
        {
            if (m_Landed)
                return;
            m_Landed = true;
            Debug.Log("Crate: OnCollisionEnter " + collision.gameObject.name);
        }

        void Finish(string message)
        {
            m_Done = true;
            Debug.Log(message);
            Application.LoadLevel(Application.loadedLevel + 1);
        }
    }
}
