using System.Globalization;
using VektuEngine;

namespace VektuDemo
{
    // The last level's menu in the default skin: a window laid out by the automatic layout with a
    // welcome, a Start button, a sound toggle, a volume slider and a name field. It logs the
    // screen's size and density and the controls' screen rectangles once, asks for a picture of
    // itself in its third frame and logs a press of Start with the controls' values, which the
    // quitter waits for.
    public class DemoMenu : MonoBehaviour
    {
        const int kFrameOfThePicture = 3;
        const int kWindowID = 1;
        const string kFileName = "DemoMenu.png";
        const string kTitle = "Vektu Demo";
        const string kWelcome = "Welcome";
        const string kStart = "Start";
        const string kSound = "Sound";

        // The window starts here; the layout makes it as high as its controls.
        static readonly Rect s_Window = new Rect(40, 120, 240, 240);

        // The level frame of the last press of Start; -1 before one.
        public static int pressedInFrame = -1;

        Rect m_Window = s_Window;
        bool m_Sound;
        float m_Volume = 0.5f;
        string m_Name = "";
        int m_Frames;
        bool m_Logged;

        void Awake()
        {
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
            m_Window = GUI.Window(kWindowID, m_Window, DoMenu, kTitle);
        }

        void DoMenu(int id)
        {
            bool log = !m_Logged && Event.current.type == EventType.Repaint;
            GUILayout.Label(kWelcome);
            string label = log ? Describe("label", kWelcome) : null;
            bool start = GUILayout.Button(kStart);
            string button = log ? Describe("button", kStart) : null;
            m_Sound = GUILayout.Toggle(m_Sound, kSound);
            string toggle = log ? Describe("toggle", kSound) : null;
            m_Volume = GUILayout.HorizontalSlider(m_Volume, 0, 1);
            string slider = log ? Describe("slider", "") : null;
            m_Name = GUILayout.TextField(m_Name);
            string field = log ? Describe("field", m_Name) : null;
            if (start)
            {
                pressedInFrame = m_Frames;
                Debug.Log("DemoMenu: pressed " + kStart + " in frame " + m_Frames + " (toggle " + m_Sound + ", slider " +
                          m_Volume.ToString("0.00", CultureInfo.InvariantCulture) + ", name \"" + m_Name + "\")");
            }
            if (!log)
                return;
            m_Logged = true;
            Debug.Log("DemoMenu: screen " + Screen.width + " x " + Screen.height + ", dpi " + Screen.dpi);
            foreach (string line in new[] { label, button, toggle, slider, field })
                Debug.Log(line);
        }

        // The last control's rectangle on the screen in whole pixels, origin top left.
        static string Describe(string kind, string text)
        {
            Rect rect = GUILayoutUtility.GetLastRect();
            Vector2 topLeft = GUIUtility.GUIToScreenPoint(new Vector2(rect.x, rect.y));
            return "DemoMenu: " + kind + " \"" + text + "\" at " + Mathf.RoundToInt(topLeft.x) + " " +
                   Mathf.RoundToInt(topLeft.y) + " " + Mathf.RoundToInt(rect.width) + " " +
                   Mathf.RoundToInt(rect.height);
        }
    }
}
