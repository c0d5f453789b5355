using VektuEngine;

namespace VektuDemo
{
    // The last level's menu in the default skin: a box with the demo's name and a Start button at
    // fixed places. It logs the screen's size and density and their screen rectangles once, asks
    // for a picture of itself in its third frame and logs the frame of a press of Start, which the
    // quitter waits for.
    public class DemoMenu : MonoBehaviour
    {
        const int kFrameOfThePicture = 3;
        const string kFileName = "DemoMenu.png";
        const string kTitle = "Vektu Demo";
        const string kStart = "Start";

        static readonly Rect s_Box = new Rect(60, 170, 200, 140);
        static readonly Rect s_Label = new Rect(80, 185, 160, 25);
        static readonly Rect s_Button = new Rect(100, 240, 120, 40);

        // The level frame of the last press of Start; -1 before one.
        public static int pressedInFrame = -1;

        int m_Frames;
        bool m_Logged;

        void Awake()
        {
            useGUILayout = false;
            pressedInFrame = -1;
        }

        void Update()
        {
            if (++m_Frames != kFrameOfThePicture)
                return;
            Application.CaptureScreenshot(kFileName);
            Debug.Log("DemoMenu: took " + kFileName + " in frame " + m_Frames);
        }

        void OnGUI()
        {
            GUI.Box(s_Box, "");
            GUI.Label(s_Label, kTitle);
            if (GUI.Button(s_Button, kStart))
            {
                pressedInFrame = m_Frames;
                Debug.Log("DemoMenu: pressed " + kStart + " in frame " + m_Frames);
            }
            if (m_Logged || Event.current.type != EventType.Repaint)
                return;
            m_Logged = true;
            Debug.Log("DemoMenu: screen " + Screen.width + " x " + Screen.height + ", dpi " + Screen.dpi);
            Debug.Log("DemoMenu: label \"" + kTitle + "\" at " + Describe(s_Label));
            Debug.Log("DemoMenu: button \"" + kStart + "\" at " + Describe(s_Button));
        }

        // The rectangle on the screen in whole pixels, origin top left.
        static string Describe(Rect rect)
        {
            Vector2 topLeft = GUIUtility.GUIToScreenPoint(new Vector2(rect.x, rect.y));
            return Mathf.RoundToInt(topLeft.x) + " " + Mathf.RoundToInt(topLeft.y) + " " +
                   Mathf.RoundToInt(rect.width) + " " + Mathf.RoundToInt(rect.height);
        }
    }
}
