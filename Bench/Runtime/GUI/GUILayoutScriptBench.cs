using VektuEngine;

namespace VektuBench.GUI
{
    // One layout event of a tree of 200 fixed-size entries in 10 rows inside a column, margins 4,
    // every fifth entry stretching; beside it the same positions and sizes from flat arrays.
    public static class LayoutPass
    {
        const int kRows = 10;
        const int kPerRow = 20;
        const float kSize = 12;
        const int kMargin = 4;

        static GUIStyle s_Style;
        static GUILayoutOption[] s_Stretch;
        static Event s_Layout;
        static float[] s_X = new float[kRows * kPerRow];
        static float[] s_Y = new float[kRows * kPerRow];
        static float[] s_Width = new float[kRows * kPerRow];
        static float[] s_Height = new float[kRows * kPerRow];
        static int[] s_Weight = new int[kRows * kPerRow];

        static void Setup()
        {
            if (s_Style != null)
                return;
            s_Style = new GUIStyle();
            s_Style.margin = new RectOffset(kMargin, kMargin, kMargin, kMargin);
            s_Style.stretchWidth = false;
            s_Stretch = new[] { GUILayout.ExpandWidth(true) };
            s_Layout = new Event();
            s_Layout.type = EventType.Layout;
            for (int i = 0; i < s_Weight.Length; ++i)
                s_Weight[i] = i % 5 == 0 ? 1 : 0;
        }

        public static float Engine()
        {
            Setup();
            Event.current = s_Layout;
            GUILayoutUtility.Begin(1);
            for (int row = 0; row < kRows; ++row)
            {
                GUILayoutUtility.BeginLayoutGroup(GUIStyle.none, null, typeof(GUILayoutGroup)).vertical = false;
                for (int i = 0; i < kPerRow; ++i)
                    GUILayoutUtility.GetRect(kSize, kSize, s_Style, i % 5 == 0 ? s_Stretch : null);
                GUILayoutUtility.EndLayoutGroup();
            }
            GUILayoutUtility.End();
            Event.current = null;
            GUILayoutGroup root = GUILayoutUtility.topLevel;
            return root.rect.width + root.rect.height;
        }

        // Each row: collapsed margins between entries, the space past the row's content shared by
        // weight, positions rounded; rows stacked with collapsed margins.
        public static float PlainStack()
        {
            Setup();
            float content = kPerRow * kSize + (kPerRow - 1) * kMargin;
            float width = Mathf.Min(Screen.width, content);
            float y = 0;
            for (int row = 0; row < kRows; ++row)
            {
                int first = row * kPerRow;
                int weights = 0;
                for (int i = 0; i < kPerRow; ++i)
                    weights += s_Weight[first + i];
                float extra = width > content && weights > 0 ? (width - content) / weights : 0;
                float x = 0;
                for (int i = 0; i < kPerRow; ++i)
                {
                    int e = first + i;
                    if (i > 0)
                        x += kMargin;
                    float w = kSize + extra * s_Weight[e];
                    s_X[e] = Mathf.Round(x);
                    s_Width[e] = Mathf.Round(w);
                    s_Y[e] = y;
                    s_Height[e] = kSize;
                    x += w;
                }
                y += kSize + kMargin;
            }
            return width + y - kMargin;
        }
    }
}
