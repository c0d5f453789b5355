using VektuEngine;

namespace VektuDemo
{
    // Shuts its occlusion portal in the fifth frame and asks the player to quit five frames
    // later.
    public class DoorKeeper : MonoBehaviour
    {
        const int ShutFrame = 5;
        const int QuitFrame = 10;
        int m_Frames;

        void Update()
        {
            ++m_Frames;
            if (m_Frames == ShutFrame)
            {
                GetComponent<OcclusionPortal>().open = false;
                Debug.Log("DoorKeeper: door shut");
            }
            else if (m_Frames == QuitFrame)
            {
                Debug.Log("DoorKeeper: quitting");
                Application.Quit();
            }
        }
    }
}
