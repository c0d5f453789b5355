using VektuEngine;

namespace VektuBench.GUI
{
    // 200 controls at fixed rectangles in the default skin: 50 labels, boxes, buttons and toggles,
    // in 20 rows of 10 cells, and 20 horizontal sliders. The labels are a list in a scroll view
    // right of the grid, scrolled part of the way down; the sliders take the first 20 of the
    // cells the labels left. The last 20 buttons are in a window over the bottom of the grid,
    // beside a toolbar of 5 and a selection grid of 9. The first OnGUI keeps the skin's styles
    // for the native side.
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
        public const int kButtonsOutside = 30;
        public static readonly Rect kWindow = new Rect(0, 484, 640, 156);
        public static readonly string kWindowTitle = "Window";
        public static readonly Rect kToolbar = new Rect(330, 22, 300, 30);
        public static readonly Rect kGrid = new Rect(330, 56, 300, 96);
        public static readonly int kToolbarSelected = 2;
        public static readonly int kGridSelected = 4;
        public const int kGridColumns = 3;
        static readonly string[] s_ToolbarTexts = { "One", "Two", "Three", "Four", "Five" };
        static readonly string[] s_GridTexts = { "G0", "G1", "G2", "G3", "G4", "G5", "G6", "G7", "G8" };
        public static readonly int kToolbarCount = s_ToolbarTexts.Length;
        public static readonly int kGridCount = s_GridTexts.Length;
        static GUIStyle s_Button;

        public GUIStyle label;
        public GUIStyle box;
        public GUIStyle button;
        public GUIStyle toggle;
        public GUIStyle slider;
        public GUIStyle sliderThumb;
        public GUIStyle verticalScrollbar;
        public GUIStyle verticalScrollbarThumb;
        public GUIStyle window;
        public int presses;

        readonly Rect[] m_Places = new Rect[kColumns * kRows];
        readonly string[] m_Texts = new string[kColumns * kRows];
        readonly bool[] m_Toggles = new bool[kColumns * kRows];
        readonly float[] m_Values = new float[kSliders];
        Vector2 m_Scroll = kListScroll;
        VektuEngine.GUI.WindowFunction m_WindowContents;
        int m_Tool = kToolbarSelected;
        int m_Cell = kGridSelected;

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

        // A button of the cell drawn in the window rather than in the grid.
        public static bool InWindow(int index)
        {
            return index % 4 == 2 && index / 4 >= kButtonsOutside;
        }

        // The window's k-th button: its rectangle in the window and the cell whose text it shows.
        public static Rect WindowPlace(int k)
        {
            return new Rect(k % 5 * kCellWidth + 2, 22 + k / 5 * kCellHeight + 1, kCellWidth - 4, kCellHeight - 2);
        }

        static int WindowCell(int k)
        {
            return (kButtonsOutside + k) * 4 + 2;
        }

        public static string WindowText(int k)
        {
            return Text(WindowCell(k));
        }

        // The toolbar's and the selection grid's cells in their own rectangles, as they place
        // them in the skin's button style, and their texts.
        public static Rect ToolbarCell(int i)
        {
            return Cells(kToolbar, s_ToolbarTexts.Length, s_ToolbarTexts.Length)[i];
        }

        public static Rect GridCell(int i)
        {
            return Cells(kGrid, s_GridTexts.Length, kGridColumns)[i];
        }

        public static string ToolbarText(int i)
        {
            return s_ToolbarTexts[i];
        }

        public static string GridText(int i)
        {
            return s_GridTexts[i];
        }

        static Rect[] Cells(Rect position, int count, int xCount)
        {
            GUIStyle s = s_Button;
            int rows = (count + xCount - 1) / xCount;
            float width = (position.width - VektuEngine.GUI.CalcTotalHorizSpacing(xCount, s, s, s, s)) / xCount;
            float height = (position.height - Mathf.Max(s.margin.top, s.margin.bottom) * (rows - 1)) / rows;
            return VektuEngine.GUI.CalcMouseRects(new Rect(0, 0, position.width, position.height), count, xCount,
                                                  width, height, s, s, s, s, false);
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
            m_WindowContents = WindowContents;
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
                window = skin.window;
                s_Button = button;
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
                    if (!InWindow(i) && VektuEngine.GUI.Button(m_Places[i], m_Texts[i]))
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
            VektuEngine.GUI.Window(1, kWindow, m_WindowContents, kWindowTitle);
        }

        void WindowContents(int id)
        {
            for (int k = 0; k < 50 - kButtonsOutside; ++k)
                if (VektuEngine.GUI.Button(WindowPlace(k), m_Texts[WindowCell(k)]))
                    ++presses;
            m_Tool = VektuEngine.GUI.Toolbar(kToolbar, m_Tool, s_ToolbarTexts);
            m_Cell = VektuEngine.GUI.SelectionGrid(kGrid, m_Cell, s_GridTexts, kGridColumns);
        }
    }

    // The same 200 controls written with the automatic layout inside one window: 20 rows, each a
    // horizontal group of two labels, two buttons, two toggles, two sliders and two text fields.
    // The first repaint keeps where the layout placed each control, in the window's coordinates,
    // for the native side.
    public class LayoutFrame : MonoBehaviour
    {
        public const int kRows = 20;
        public const int kPerRow = 10;
        public static readonly Rect kWindow = new Rect(2, 2, 796, 636);
        public static readonly string kWindowTitle = "Layout";
        static readonly Rect[] s_Placed = new Rect[kRows * kPerRow];
        static readonly string[] s_Texts = new string[kRows * kPerRow];

        public GUIStyle label;
        public GUIStyle button;
        public GUIStyle toggle;
        public GUIStyle slider;
        public GUIStyle sliderThumb;
        public GUIStyle textField;
        public GUIStyle window;
        public int presses;

        readonly bool[] m_Toggles = new bool[kRows * kPerRow];
        readonly float[] m_Values = new float[kRows * kPerRow];
        VektuEngine.GUI.WindowFunction m_Contents;

        // 0 label, 1 button, 2 toggle, 3 slider, 4 text field, two of each in a row.
        public static int Kind(int index)
        {
            return index % kPerRow / 2;
        }

        public static Rect Placed(int index)
        {
            return s_Placed[index];
        }

        public static string Text(int index)
        {
            return s_Texts[index];
        }

        public static float SliderValue(int index)
        {
            return index % 7 * 10;
        }

        void Awake()
        {
            for (int i = 0; i < s_Texts.Length; ++i)
            {
                s_Texts[i] = Kind(i) == 3 ? "" : "ABCDE"[Kind(i)] + i.ToString();
                m_Values[i] = SliderValue(i);
            }
            m_Contents = Contents;
        }

        void OnGUI()
        {
            if (label == null)
            {
                GUISkin skin = VektuEngine.GUI.skin;
                label = skin.label;
                button = skin.button;
                toggle = skin.toggle;
                slider = skin.horizontalSlider;
                sliderThumb = skin.horizontalSliderThumb;
                textField = skin.textField;
                window = skin.window;
            }
            VektuEngine.GUI.Window(2, kWindow, m_Contents, kWindowTitle);
        }

        void Contents(int id)
        {
            bool repaint = Event.current.type == EventType.Repaint;
            for (int row = 0; row < kRows; ++row)
            {
                GUILayout.BeginHorizontal();
                for (int k = 0; k < kPerRow; ++k)
                {
                    int i = row * kPerRow + k;
                    switch (Kind(i))
                    {
                    case 0:
                        GUILayout.Label(s_Texts[i]);
                        break;
                    case 1:
                        if (GUILayout.Button(s_Texts[i]))
                            ++presses;
                        break;
                    case 2:
                        m_Toggles[i] = GUILayout.Toggle(m_Toggles[i], s_Texts[i]);
                        break;
                    case 3:
                        m_Values[i] = GUILayout.HorizontalSlider(m_Values[i], 0, 100);
                        break;
                    default:
                        s_Texts[i] = GUILayout.TextField(s_Texts[i]);
                        break;
                    }
                    if (repaint)
                        s_Placed[i] = GUILayoutUtility.GetLastRect();
                }
                GUILayout.EndHorizontal();
            }
        }
    }
}
