using VektuEngine;

namespace VektuDemo
{
    // The navigation level's walker-to-be: the level's baked mesh is there for it; it loads the
    // next level two seconds after its own level loaded.
    public class Navigator : MonoBehaviour
    {
        const float kLevelTime = 2.0f;

        bool m_Done;

        void Update()
        {
            if (m_Done || Time.timeSinceLevelLoad < kLevelTime)
                return;
            m_Done = true;
            Application.LoadLevel(Application.loadedLevel + 1);
        }
    }
}
