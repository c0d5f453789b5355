using System;

namespace VektuEngine
{
    // A selection grid of equal cells: its ranges come from the cell size range, from fixed
    // button sizes, the options or the largest content, with collapsed margins between cells.
    internal sealed class GUIGridSizer : GUILayoutEntry
    {
        readonly int itemCount;
        readonly int columns;
        float minButtonWidth = -1;
        float maxButtonWidth = -1;
        float minButtonHeight = -1;
        float maxButtonHeight = -1;

        int rows { get { return itemCount / columns + (itemCount % columns != 0 ? 1 : 0); } }

        public static Rect GetRect(GUIContent[] contents, int columns, GUIStyle style, GUILayoutOption[] options)
        {
            switch (Event.current.type)
            {
                case EventType.Layout:
                    GUILayoutUtility.topLevel.Add(new GUIGridSizer(contents, columns, style, options));
                    return new Rect(0, 0, 0, 0);
                case EventType.Used:
                    return dummyRect;
                default:
                    return GUILayoutUtility.topLevel.GetNext().rect;
            }
        }

        GUIGridSizer(GUIContent[] contents, int columns, GUIStyle buttonStyle, GUILayoutOption[] options)
            : base(0, 0, 0, 0, GUIStyle.none)
        {
            itemCount = contents.Length;
            this.columns = columns;
            ApplyStyleSettings(buttonStyle);
            ApplyOptions(options);
            if (columns == 0 || itemCount == 0)
                return;
            RectOffset margin = buttonStyle.margin;
            float gapsX = Math.Max(margin.left, margin.right) * (columns - 1);
            float gapsY = Math.Max(margin.top, margin.bottom) * (rows - 1);
            if (buttonStyle.fixedWidth != 0)
                minButtonWidth = maxButtonWidth = buttonStyle.fixedWidth;
            if (buttonStyle.fixedHeight != 0)
                minButtonHeight = maxButtonHeight = buttonStyle.fixedHeight;
            if (minButtonWidth == -1)
            {
                if (minWidth != 0)
                    minButtonWidth = (minWidth - gapsX) / columns;
                if (maxWidth != 0)
                    maxButtonWidth = (maxWidth - gapsX) / columns;
            }
            if (minButtonHeight == -1)
            {
                if (minHeight != 0)
                    minButtonHeight = (minHeight - gapsY) / rows;
                if (maxHeight != 0)
                    maxButtonHeight = (maxHeight - gapsY) / rows;
            }
            if (minButtonWidth == -1 || maxButtonWidth == -1 || minButtonHeight == -1 || maxButtonHeight == -1)
                MeasureContents(contents, buttonStyle);
            minWidth = minButtonWidth * columns + gapsX;
            maxWidth = maxButtonWidth * columns + gapsX;
            minHeight = minButtonHeight * rows + gapsY;
            maxHeight = maxButtonHeight * rows + gapsY;
        }

        void MeasureContents(GUIContent[] contents, GUIStyle buttonStyle)
        {
            float widest = 0;
            float highest = 0;
            foreach (GUIContent content in contents)
            {
                Vector2 size = buttonStyle.CalcSize(content);
                widest = Math.Max(widest, size.x);
                highest = Math.Max(highest, size.y);
            }
            float minW = minButtonWidth;
            float maxW = maxButtonWidth;
            float minH = minButtonHeight;
            float maxH = maxButtonHeight;
            if (minW == -1)
                minButtonWidth = maxW != -1 ? Math.Min(widest, maxW) : widest;
            if (maxW == -1)
                maxButtonWidth = minW != -1 ? Math.Max(widest, minW) : widest;
            if (minH == -1)
                minButtonHeight = maxH != -1 ? Math.Min(highest, maxH) : highest;
            if (maxH == -1)
                maxButtonHeight = minH != -1 ? Math.Max(highest, minH) : highest;
        }
    }
}
