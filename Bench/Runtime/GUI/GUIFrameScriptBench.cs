using VektuEngine;

namespace VektuBench.GUI
{
    // 200 controls at fixed rectangles in the default skin: 50 labels, boxes, buttons and toggles,
    // in 20 rows of 10 cells. The first OnGUI keeps the skin's four styles for the native side.
    public class ControlFrame : MonoBehaviour
    {
        public const int kColumns = 10;
        public const int kRows = 20;
        public const float kCellWidth = 64;
        public const float kCellHeight = 32;

        public GUIStyle label;
        public GUIStyle box;
        public GUIStyle button;
        public GUIStyle toggle;
        public int presses;

        readonly Rect[] m_Places = new Rect[kColumns * kRows];
        readonly string[] m_Texts = new string[kColumns * kRows];
        readonly bool[] m_Toggles = new bool[kColumns * kRows];

        // The cell's rectangle and text; the kind of control is its index modulo 4.
        public static Rect Place(int index)
        {
            return new Rect(index % kColumns * kCellWidth + 2, index / kColumns * kCellHeight + 1,
                            kCellWidth - 4, kCellHeight - 2);
        }

        public static string Text(int index)
        {
            return "ABCD"[index % 4] + (index / 4).ToString();
        }

        void Awake()
        {
            for (int i = 0; i < m_Places.Length; ++i)
            {
                m_Places[i] = Place(i);
                m_Texts[i] = Text(i);
            }
        }

        void OnGUI()
        {
            if (label == null)
            {
                GUISkin skin = VektuEngine.GUI.skin;
                label = skin.label;
                box = skin.box;
                button = skin.button;
                toggle = skin.toggle;
            }
            for (int i = 0; i < m_Places.Length; ++i)
            {
                switch (i % 4)
                {
                case 0:
                    VektuEngine.GUI.Label(m_Places[i], m_Texts[i]);
                    break;
                case 1:
                    VektuEngine.GUI.Box(m_Places[i], m_Texts[i]);
                    break;
                case 2:
                    if (VektuEngine.GUI.Button(m_Places[i], m_Texts[i]))
                        ++presses;
                    break;
                default:
                    m_Toggles[i] = VektuEngine.GUI.Toggle(m_Places[i], m_Toggles[i], m_Texts[i]);
                    break;
                }
            }
        }
    }
}
