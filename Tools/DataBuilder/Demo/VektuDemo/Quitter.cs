using VektuEngine;

namespace VektuDemo
{
    // The last level's script: logs its callbacks and asks the player to quit in its 30th update
    // in the level, which leaves the touch probe beside it time for a scripted tap.
    public class Quitter : MonoBehaviour
    {
        const int kFramesBeforeQuitting = 30;

        int m_Frames;

        void Awake()
        {
            Debug.Log("Quitter: Awake in level " + Application.loadedLevelName);
        }

        void Update()
        {
            if (++m_Frames != kFramesBeforeQuitting)
                return;
            Debug.Log("Quitter: quitting");
            Application.Quit();
        }
    }
}
