using System;

namespace VektuEngine
{
    // Toolbars and selection grids: one control of buttons of which one (or none) is selected.
    // A toolbar draws its first, middle and last buttons with the styles of its style's name and
    // these suffixes when the skin has them.
    public partial class GUI
    {
        internal const string k_FirstSuffix = "First";
        internal const string k_MidSuffix = "Middle";
        internal const string k_LastSuffix = "Last";

        public static int Toolbar(Rect position, int selected, string[] texts)
        {
            return Toolbar(position, selected, ContentsOf(texts), s_Skin.button);
        }

        public static int Toolbar(Rect position, int selected, Texture[] images)
        {
            return Toolbar(position, selected, ContentsOf(images), s_Skin.button);
        }

        public static int Toolbar(Rect position, int selected, GUIContent[] content)
        {
            return Toolbar(position, selected, content, s_Skin.button);
        }

        public static int Toolbar(Rect position, int selected, string[] texts, GUIStyle style)
        {
            return Toolbar(position, selected, ContentsOf(texts), style);
        }

        public static int Toolbar(Rect position, int selected, Texture[] images, GUIStyle style)
        {
            return Toolbar(position, selected, ContentsOf(images), style);
        }

        public static int Toolbar(Rect position, int selected, GUIContent[] contents, GUIStyle style)
        {
            if (contents == null)
                throw new ArgumentNullException("contents", "A toolbar needs an array of buttons.");
            GUIStyle first, mid, last;
            FindStyles(ref style, out first, out mid, out last, k_FirstSuffix, k_MidSuffix, k_LastSuffix);
            return DoButtonGrid(position, selected, contents, contents.Length, style, first, mid, last);
        }

        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount)
        {
            return SelectionGrid(position, selected, ContentsOf(texts), xCount, null);
        }

        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount)
        {
            return SelectionGrid(position, selected, ContentsOf(images), xCount, null);
        }

        public static int SelectionGrid(Rect position, int selected, GUIContent[] content, int xCount)
        {
            return SelectionGrid(position, selected, content, xCount, null);
        }

        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount, GUIStyle style)
        {
            return SelectionGrid(position, selected, ContentsOf(texts), xCount, style);
        }

        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount, GUIStyle style)
        {
            return SelectionGrid(position, selected, ContentsOf(images), xCount, style);
        }

        public static int SelectionGrid(Rect position, int selected, GUIContent[] contents, int xCount,
                                        GUIStyle style)
        {
            if (contents == null)
                throw new ArgumentNullException("contents", "A selection grid needs an array of buttons.");
            if (style == null)
                style = s_Skin.button;
            return DoButtonGrid(position, selected, contents, xCount, style, style, style, style);
        }

        static GUIContent[] ContentsOf(string[] texts)
        {
            if (texts == null)
                throw new ArgumentNullException("texts", "A button grid needs an array of texts.");
            return GUIContent.Temp(texts);
        }

        static GUIContent[] ContentsOf(Texture[] images)
        {
            if (images == null)
                throw new ArgumentNullException("images", "A button grid needs an array of images.");
            return GUIContent.Temp(images);
        }

        // The middle style falls back to the base style, the first and last to the middle one.
        internal static void FindStyles(ref GUIStyle style, out GUIStyle first, out GUIStyle mid, out GUIStyle last,
                                        string firstSuffix, string midSuffix, string lastSuffix)
        {
            if (style == null)
                style = skin.button;
            string name = style.name;
            mid = skin.FindStyle(name + midSuffix) ?? style;
            first = skin.FindStyle(name + firstSuffix) ?? mid;
            last = skin.FindStyle(name + lastSuffix) ?? mid;
        }

        // The room the gaps of one row take: each gap is the larger of its two facing margins.
        internal static int CalcTotalHorizSpacing(int xCount, GUIStyle style, GUIStyle first, GUIStyle mid,
                                                  GUIStyle last)
        {
            if (xCount < 2)
                return 0;
            if (xCount == 2)
                return Math.Max(first.margin.right, last.margin.left);
            int midGap = Math.Max(mid.margin.left, mid.margin.right);
            return Math.Max(first.margin.right, mid.margin.left) + Math.Max(mid.margin.right, last.margin.left) +
                   midGap * (xCount - 3);
        }

        // The grid's cells, xCount to a row; returns the selected index, changed by a release of
        // a press on the grid. An empty grid takes no control ID.
        internal static int DoButtonGrid(Rect position, int selected, GUIContent[] contents, int xCount,
                                         GUIStyle style, GUIStyle first, GUIStyle mid, GUIStyle last)
        {
            GUIUtility.CheckOnGUI();
            int count = contents.Length;
            if (count == 0)
                return selected;
            if (xCount <= 0)
                throw new ArgumentOutOfRangeException("xCount", xCount,
                                                      "A button grid needs at least one cell per row.");
            int id = GUIUtility.GetControlID(buttonGridHint, FocusType.Plain, position);
            int rows = count / xCount + (count % xCount != 0 ? 1 : 0);
            float totalHorizSpacing = CalcTotalHorizSpacing(xCount, style, first, mid, last);
            float totalVertSpacing = Math.Max(style.margin.top, style.margin.bottom) * (rows - 1);
            float elemWidth = (position.width - totalHorizSpacing) / xCount;
            float elemHeight = (position.height - totalVertSpacing) / rows;
            if (style.fixedWidth != 0)
                elemWidth = style.fixedWidth;
            if (style.fixedHeight != 0)
                elemHeight = style.fixedHeight;
            Event evt = Event.current;
            switch (evt.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                if (position.Contains(evt.mousePosition))
                {
                    Rect[] cells = CalcMouseRects(position, count, xCount, elemWidth, elemHeight, style, first, mid,
                                                  last, false);
                    if (GetButtonGridMouseSelection(cells, evt.mousePosition, true) != -1)
                    {
                        GUIUtility.hotControl = id;
                        evt.Use();
                    }
                }
                return selected;
            case EventType.MouseDrag:
                if (GUIUtility.hotControl == id)
                    evt.Use();
                return selected;
            case EventType.MouseUp:
                if (GUIUtility.hotControl != id)
                    return selected;
                GUIUtility.hotControl = 0;
                evt.Use();
                s_Changed = true;
                return GetButtonGridMouseSelection(CalcMouseRects(position, count, xCount, elemWidth, elemHeight, style,
                                                                  first, mid, last, false),
                                                   evt.mousePosition, true);
            case EventType.Repaint:
                DrawButtonGrid(position, id, selected, contents, xCount, elemWidth, elemHeight, style, first, mid,
                               last);
                return selected;
            default:
                return selected;
            }
        }

        // Every cell in its position's style, the selected one last and on, so that it may overlap
        // its neighbours.
        static void DrawButtonGrid(Rect position, int id, int selected, GUIContent[] contents, int xCount,
                                   float elemWidth, float elemHeight, GUIStyle style, GUIStyle first, GUIStyle mid,
                                   GUIStyle last)
        {
            Event evt = Event.current;
            int count = contents.Length;
            GUIClip.Push(position);
            try
            {
                Rect local = new Rect(0, 0, position.width, position.height);
                Rect[] cells = CalcMouseRects(local, count, xCount, elemWidth, elemHeight, style, first, mid, last,
                                              false);
                bool hot = GUIUtility.hotControl == id;
                Vector2 pointer = evt.mousePosition;
                int over = GetButtonGridMouseSelection(cells, pointer, hot);
                GUIUtility.mouseUsed = GUIUtility.mouseUsed || local.Contains(pointer);
                bool hoverAllowed = (GUIClip.enabled || hot) && (hot || GUIUtility.hotControl == 0);
                GUIStyle selectedStyle = null;
                for (int i = 0; i < count; ++i)
                {
                    GUIStyle s = count == 1 ? style : i == count - 1 ? last : i == 0 ? first : mid;
                    if (i == selected)
                    {
                        selectedStyle = s;
                        continue;
                    }
                    s.Draw(cells[i], contents[i], i == over && hoverAllowed, hot && s_Enabled, false, false);
                }
                if (selectedStyle != null)
                    selectedStyle.Draw(cells[selected], contents[selected], selected == over && hoverAllowed,
                                       hot || (selected == over && GUIUtility.hotControl == 0), true, false);
            }
            finally
            {
                GUIClip.Pop(evt, evt.type);
            }
        }

        // Cells left to right, xCount to a row, each gap the larger of the facing margins; x and
        // width are snapped to whole pixels.
        internal static Rect[] CalcMouseRects(Rect position, int count, int xCount, float elemWidth, float elemHeight,
                                              GUIStyle style, GUIStyle first, GUIStyle mid, GUIStyle last,
                                              bool addBorders)
        {
            Rect[] cells = new Rect[count];
            float x = position.x;
            float y = position.y;
            int column = 0;
            GUIStyle current = count > 1 ? first : style;
            float rowGap = Math.Max(style.margin.top, style.margin.bottom);
            for (int i = 0; i < count; ++i)
            {
                Rect cell = new Rect(x, y, elemWidth, elemHeight);
                if (addBorders)
                    cell = current.margin.Add(cell);
                cell.width = Mathf.Round(cell.x + cell.width) - Mathf.Round(cell.x);
                cell.x = Mathf.Round(cell.x);
                cells[i] = cell;
                GUIStyle next = i == count - 2 ? last : mid;
                x += elemWidth + Math.Max(current.margin.right, next.margin.left);
                current = next;
                if (++column >= xCount)
                {
                    column = 0;
                    y += elemHeight + rowGap;
                    x = position.x;
                }
            }
            return cells;
        }

        // The cell under the pointer; else, with findNearest, the nearest one (the earliest of
        // equal distances); else -1.
        internal static int GetButtonGridMouseSelection(Rect[] rects, Vector2 mousePos, bool findNearest)
        {
            for (int i = 0; i < rects.Length; ++i)
                if (rects[i].Contains(mousePos))
                    return i;
            if (!findNearest)
                return -1;
            float best = 10000000;
            int nearest = -1;
            for (int i = 0; i < rects.Length; ++i)
            {
                Rect r = rects[i];
                Vector2 p = new Vector2(Mathf.Clamp(mousePos.x, r.xMin, r.xMax), Mathf.Clamp(mousePos.y, r.yMin, r.yMax));
                float d = (mousePos - p).sqrMagnitude;
                if (d < best)
                {
                    nearest = i;
                    best = d;
                }
            }
            return nearest;
        }
    }
}
