using VektuEngine;

namespace VektuDemo
{
    // The second level's script: logs its callbacks and asks the player to quit in its first
    // update.
    public class Quitter : MonoBehaviour
    {
        bool m_AskedToQuit;

        void Awake()
        {
            Debug.Log("Quitter: Awake in level " + Application.loadedLevelName);
        }

        void Update()
        {
            if (m_AskedToQuit)
                return;
            m_AskedToQuit = true;
            Debug.Log("Quitter: quitting");
            Application.Quit();
        }
    }
}
