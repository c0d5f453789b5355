using VektuEngine;

namespace VektuBench.GUI
{
    // 200 controls at fixed rectangles in the default skin: 50 labels, boxes, buttons and toggles,
    // in 20 rows of 10 cells, and 20 horizontal sliders. The labels are a list in a scroll view
    // right of the grid, scrolled part of the way down; the sliders take the first 20 of the
    // cells the labels left. The first OnGUI keeps the skin's styles for the native side.
    public class ControlFrame : MonoBehaviour
    {
        public const int kColumns = 10;
        public const int kRows = 20;
        public const float kCellWidth = 64;
        public const float kCellHeight = 32;
        public const int kSliders = 20;
        public const float kListRowHeight = 24;
        public static readonly Rect kListView = new Rect(644, 4, 152, 632);
        public static readonly Rect kListContent = new Rect(0, 0, 136, 50 * kListRowHeight);
        public static readonly Vector2 kListScroll = new Vector2(0, 100.4f);

        public GUIStyle label;
        public GUIStyle box;
        public GUIStyle button;
        public GUIStyle toggle;
        public GUIStyle slider;
        public GUIStyle sliderThumb;
        public GUIStyle verticalScrollbar;
        public GUIStyle verticalScrollbarThumb;
        public int presses;

        readonly Rect[] m_Places = new Rect[kColumns * kRows];
        readonly string[] m_Texts = new string[kColumns * kRows];
        readonly bool[] m_Toggles = new bool[kColumns * kRows];
        readonly float[] m_Values = new float[kSliders];
        Vector2 m_Scroll = kListScroll;

        // The cell's rectangle and text; the kind of control is its index modulo 4.
        public static Rect Place(int index)
        {
            return new Rect(index % kColumns * kCellWidth + 2, index / kColumns * kCellHeight + 1,
                            kCellWidth - 4, kCellHeight - 2);
        }

        // The label of the cell: the list row it is drawn in, in the list's content coordinates,
        // or, for the first cells, the slider drawn in its place and that slider's value.
        public static Rect ListPlace(int index)
        {
            return new Rect(0, index / 4 * kListRowHeight, kListContent.width, kListRowHeight);
        }

        public static bool IsSlider(int index)
        {
            return index % 4 == 0 && index / 4 < kSliders;
        }

        public static float SliderValue(int index)
        {
            return index / 4 * 5;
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
            for (int i = 0; i < kSliders; ++i)
                m_Values[i] = SliderValue(i * 4);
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
                slider = skin.horizontalSlider;
                sliderThumb = skin.horizontalSliderThumb;
                verticalScrollbar = skin.verticalScrollbar;
                verticalScrollbarThumb = skin.verticalScrollbarThumb;
            }
            for (int i = 0; i < m_Places.Length; ++i)
            {
                switch (i % 4)
                {
                case 0:
                    if (IsSlider(i))
                        m_Values[i / 4] = VektuEngine.GUI.HorizontalSlider(m_Places[i], m_Values[i / 4], 0, 100);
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
            m_Scroll = VektuEngine.GUI.BeginScrollView(kListView, m_Scroll, kListContent);
            for (int i = 0; i < m_Places.Length; i += 4)
                VektuEngine.GUI.Label(ListPlace(i), m_Texts[i]);
            VektuEngine.GUI.EndScrollView();
        }
    }
}
