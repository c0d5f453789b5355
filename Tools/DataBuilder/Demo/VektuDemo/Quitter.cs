using VektuEngine;

namespace VektuDemo
{
    // The last level's script: logs its callbacks and asks the player to quit two frames after
    // the menu's Start is pressed, or in its 300th update in the level without a press.
    public class Quitter : MonoBehaviour
    {
        const int kFramesAfterThePress = 2;
        const int kFramesBeforeQuitting = 300;

        int m_Frames;

        void Awake()
        {
            Debug.Log("Quitter: Awake in level " + Application.loadedLevelName);
        }

        void Update()
        {
            ++m_Frames;
            bool pressed = DemoMenu.pressedInFrame >= 0 &&
                           m_Frames == DemoMenu.pressedInFrame + kFramesAfterThePress;
            if (!pressed && m_Frames != kFramesBeforeQuitting)
                return;
            Debug.Log("Quitter: quitting");
            Application.Quit();
        }
    }
}
