using VektuEngine;

namespace VektuDemo
{
    // Loads the next level once its own level has run for a fixed number of frames.
    public class NextLevel : MonoBehaviour
    {
        const int kLevelFrames = 400;

        int m_Frames;

        void Update()
        {
            m_Frames++;
            if (m_Frames == kLevelFrames)
                Application.LoadLevel(Application.loadedLevel + 1);
        }
    }
}
