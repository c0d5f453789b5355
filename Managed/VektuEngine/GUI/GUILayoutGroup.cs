using System;
using System.Runtime.CompilerServices;
using System.Text;

namespace VektuEngine
{
    // A horizontal or vertical stack of layout entries. Widths are computed and placed for the
    // whole tree before any height, so children whose height depends on their width see it.
    internal class GUILayoutGroup : GUILayoutEntry
    {
        public readonly GUILayoutEntryList entries = new GUILayoutEntryList();
        public bool vertical;
        public bool localOrigin;
        public float spacing;
        public bool windowGroup;
        public int windowID;
        public int cursor;
        protected int stretchSumX;
        protected int stretchSumY;
        protected bool widthOptionGiven;
        protected bool heightOptionGiven;
        protected float childMinWidth;
        protected float childMaxWidth;
        protected float childMinHeight;
        protected float childMaxHeight;

        readonly RectOffset m_Margin = new RectOffset();

        public GUILayoutGroup() : base(0, 0, 0, 0, GUIStyle.none)
        {
            ResetGroupFields();
        }

        public GUILayoutGroup(GUIStyle style, GUILayoutOption[] options) : base(0, 0, 0, 0, style)
        {
            ResetGroupFields();
            if (options != null)
                ApplyOptions(options);
            CopyMargin(style ?? GUIStyle.none);
        }

        // Every field as new GUILayoutGroup() leaves it, so that a recycled plain group records a
        // layout group exactly as a new one would.
        internal void Clear()
        {
            entries.Clear();
            ResetGroupFields();
            Record(0, 0, 0, 0, GUIStyle.none);
        }

        // The group's own fields as a new group has them; the entry's are set by its constructor.
        void ResetGroupFields()
        {
            vertical = true;
            localOrigin = false;
            spacing = 0;
            windowGroup = false;
            windowID = -1;
            cursor = 0;
            stretchSumX = 100;
            stretchSumY = 100;
            widthOptionGiven = false;
            heightOptionGiven = false;
            childMinWidth = 100;
            childMaxWidth = 100;
            childMinHeight = 100;
            childMaxHeight = 100;
        }

        protected override void ApplyStyleSettings(GUIStyle style)
        {
            base.ApplyStyleSettings(style);
            CopyMargin(style);
            m_LayoutMargin = m_Margin;
        }

        void CopyMargin(GUIStyle style)
        {
            RectOffset source = style.margin;
            m_Margin.left = source.left;
            m_Margin.right = source.right;
            m_Margin.top = source.top;
            m_Margin.bottom = source.bottom;
        }

        public override void ApplyOptions(GUILayoutOption[] options)
        {
            if (options == null)
                return;
            base.ApplyOptions(options);
            foreach (GUILayoutOption option in options)
            {
                switch (option.type)
                {
                    case GUILayoutOption.Type.fixedWidth:
                    case GUILayoutOption.Type.minWidth:
                    case GUILayoutOption.Type.maxWidth:
                        widthOptionGiven = true;
                        break;
                    case GUILayoutOption.Type.fixedHeight:
                    case GUILayoutOption.Type.minHeight:
                    case GUILayoutOption.Type.maxHeight:
                        heightOptionGiven = true;
                        break;
                    case GUILayoutOption.Type.spacing:
                        spacing = (int)option.value;
                        break;
                }
            }
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void Add(GUILayoutEntry e)
        {
            entries.Add(e);
        }

        public void ResetCursor()
        {
            cursor = 0;
        }

        public GUILayoutEntry GetNext()
        {
            CheckCursor();
            return entries[cursor++];
        }

        public Rect PeekNext()
        {
            CheckCursor();
            return entries[cursor].rect;
        }

        void CheckCursor()
        {
            if (cursor < entries.Count)
                return;
            throw new ArgumentException("Getting control " + cursor + "'s position in a group with only " +
                                        entries.Count + " controls when doing " + CurrentEventType() +
                                        ": the controls drawn differ from those of the layout event.");
        }

        public Rect GetLast()
        {
            if (cursor == 0)
            {
                Debug.LogError("You cannot call GetLast immediately after beginning a group.");
                return dummyRect;
            }
            if (cursor > entries.Count)
            {
                Debug.LogError("Getting control " + cursor + "'s position in a group with only " + entries.Count +
                               " controls when doing " + CurrentEventType());
                return dummyRect;
            }
            return entries[cursor - 1].rect;
        }

        static string CurrentEventType()
        {
            Event current = Event.current;
            return current != null ? current.type.ToString() : "no event";
        }

        // Math.Max's answer, NaN in the first argument included; the runtime does not inline
        // Math.Max, and the passes take it for every child.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static float Larger(float a, float b)
        {
            return a > b || float.IsNaN(a) ? a : b;
        }

        // Whether Larger(a, b) is a rather than b, decided by one comparison unless a or b is NaN;
        // for loops that would otherwise store every argument and result of the inlined Larger.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static bool Raises(float a, float b)
        {
            return !(a <= b) && (a > b || float.IsNaN(a));
        }

        // Whether the entry is a space, given the spaces' style or null before any space was made.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static bool IsSpace(GUILayoutEntry e, GUIStyle spaceStyle)
        {
            return spaceStyle != null && ReferenceEquals(e.style, spaceStyle);
        }

        bool IsStyled()
        {
            return !ReferenceEquals(style, GUIStyle.none);
        }

        public override void CalcWidth()
        {
            CalcAxis(true);
        }

        public override void CalcHeight()
        {
            CalcAxis(false);
        }

        // The width and height passes mirror each other; the padding step consults the other
        // axis's option flag.
        void CalcAxis(bool horizontal)
        {
            RectOffset padding = style.padding;
            float min = horizontal ? minWidth : minHeight;
            float max = horizontal ? maxWidth : maxHeight;
            int stretch = horizontal ? stretchWidth : stretchHeight;
            if (entries.Count == 0)
            {
                min = max = horizontal ? padding.horizontal : padding.vertical;
                StoreRange(horizontal, min, max, stretch);
                return;
            }
            int outerStart = 0;
            int outerEnd = 0;
            if (vertical != horizontal)
                StackAlong(horizontal, ref outerStart, ref outerEnd);
            else
                StackAcross(horizontal, ref outerStart, ref outerEnd);
            float startPad = 0;
            float endPad = 0;
            if (IsStyled() || (horizontal ? heightOptionGiven : widthOptionGiven))
            {
                startPad = Math.Max(horizontal ? padding.left : padding.top, outerStart);
                endPad = Math.Max(horizontal ? padding.right : padding.bottom, outerEnd);
            }
            else if (horizontal)
            {
                m_Margin.left = outerStart;
                m_Margin.right = outerEnd;
            }
            else
            {
                m_Margin.top = outerStart;
                m_Margin.bottom = outerEnd;
            }
            min = Larger(min, (horizontal ? childMinWidth : childMinHeight) + startPad + endPad);
            if (max == 0)
            {
                stretch += (horizontal ? stretchSumX : stretchSumY) +
                           ((horizontal ? style.stretchWidth : style.stretchHeight) ? 1 : 0);
                max = (horizontal ? childMaxWidth : childMaxHeight) + startPad + endPad;
            }
            else
            {
                stretch = 0;
            }
            max = Larger(max, min);
            float fixedSize = horizontal ? style.fixedWidth : style.fixedHeight;
            if (fixedSize != 0)
            {
                min = max = fixedSize;
                stretch = 0;
            }
            StoreRange(horizontal, min, max, stretch);
        }

        void StoreRange(bool horizontal, float min, float max, int stretch)
        {
            if (horizontal)
            {
                minWidth = min;
                maxWidth = max;
                stretchWidth = stretch;
            }
            else
            {
                minHeight = min;
                maxHeight = max;
                stretchHeight = stretch;
            }
        }

        // Children side by side along the axis measured: neighbouring margins collapse to the larger.
        void StackAlong(bool horizontal, ref int outerStart, ref int outerEnd)
        {
            float childMin = 0;
            float childMax = 0;
            int stretchSum = 0;
            int previousEnd = 0;
            bool first = true;
            GUIStyle spaceStyle = GUILayoutUtility.madeSpaceStyle;
            GUILayoutEntryList.Slot[] children = entries.slots;
            int count = entries.Count;
            for (int i = 0; i < count; ++i)
            {
                GUILayoutEntry e = children[i].entry;
                if (horizontal)
                    e.CalcWidth();
                else
                    e.CalcHeight();
                RectOffset m = e.margin;
                float eMin = horizontal ? e.minWidth : e.minHeight;
                float eMax = horizontal ? e.maxWidth : e.maxHeight;
                if (!IsSpace(e, spaceStyle))
                {
                    int gap = first ? 0 : Math.Max(previousEnd, horizontal ? m.left : m.top);
                    childMin += eMin + spacing + gap;
                    childMax += eMax + spacing + gap;
                    previousEnd = horizontal ? m.right : m.bottom;
                    first = false;
                }
                else
                {
                    childMin += eMin;
                    childMax += eMax;
                }
                stretchSum += horizontal ? e.stretchWidth : e.stretchHeight;
            }
            childMin -= spacing;
            childMax -= spacing;
            RectOffset firstMargin = children[0].entry.margin;
            outerStart = horizontal ? firstMargin.left : firstMargin.top;
            outerEnd = previousEnd;
            StoreChildRange(horizontal, childMin, childMax, stretchSum);
        }

        // Children across the axis measured: the group takes the widest; only the width pass adds
        // the children's margins.
        void StackAcross(bool horizontal, ref int outerStart, ref int outerEnd)
        {
            float childMin = 0;
            float childMax = 0;
            int stretchSum = 0;
            bool first = true;
            GUIStyle spaceStyle = GUILayoutUtility.madeSpaceStyle;
            GUILayoutEntryList.Slot[] children = entries.slots;
            int count = entries.Count;
            for (int i = 0; i < count; ++i)
            {
                GUILayoutEntry e = children[i].entry;
                if (horizontal)
                    e.CalcWidth();
                else
                    e.CalcHeight();
                RectOffset m = e.margin;
                if (!IsSpace(e, spaceStyle))
                {
                    int start = horizontal ? m.left : m.top;
                    int end = horizontal ? m.right : m.bottom;
                    outerStart = first ? start : Math.Min(outerStart, start);
                    outerEnd = first ? end : Math.Min(outerEnd, end);
                    first = false;
                    float eMin = horizontal ? e.minWidth + (start + end) : e.minHeight;
                    float eMax = horizontal ? e.maxWidth + (start + end) : e.maxHeight;
                    if (Raises(eMin, childMin))
                        childMin = eMin;
                    if (Raises(eMax, childMax))
                        childMax = eMax;
                }
                stretchSum += horizontal ? e.stretchWidth : e.stretchHeight;
            }
            if (horizontal)
            {
                childMin -= outerStart + outerEnd;
                childMax -= outerStart + outerEnd;
            }
            StoreChildRange(horizontal, childMin, childMax, stretchSum);
        }

        void StoreChildRange(bool horizontal, float childMin, float childMax, int stretchSum)
        {
            if (horizontal)
            {
                childMinWidth = childMin;
                childMaxWidth = childMax;
                stretchSumX = stretchSum;
            }
            else
            {
                childMinHeight = childMin;
                childMaxHeight = childMax;
                stretchSumY = stretchSum;
            }
        }

        public override void SetHorizontal(float x, float width)
        {
            base.SetHorizontal(x, width);
            if (localOrigin)
                x = 0;
            if (vertical)
                PlaceAcross(true, x, width);
            else
                PlaceAlong(true, x, width);
        }

        public override void SetVertical(float y, float height)
        {
            base.SetVertical(y, height);
            if (entries.Count == 0)
                return;
            if (localOrigin)
                y = 0;
            if (vertical)
                PlaceAlong(false, y, height);
            else
                PlaceAcross(false, y, height);
        }

        // Every child spans the group's extent on this axis, less margins or padding.
        void PlaceAcross(bool horizontal, float start, float size)
        {
            RectOffset pad = style.padding;
            bool styled = IsStyled();
            float outerStart = start - (horizontal ? m_Margin.left : m_Margin.top);
            float outerSize = size + (horizontal ? m_Margin.horizontal : m_Margin.vertical);
            GUILayoutEntryList.Slot[] children = entries.slots;
            int count = entries.Count;
            for (int i = 0; i < count; ++i)
            {
                GUILayoutEntry e = children[i].entry;
                RectOffset m = e.margin;
                int mStart = horizontal ? m.left : m.top;
                int mEnd = horizontal ? m.right : m.bottom;
                float childStart;
                float childSize;
                if (styled)
                {
                    int lead = Math.Max(mStart, horizontal ? pad.left : pad.top);
                    childStart = start + lead;
                    childSize = size - Math.Max(mEnd, horizontal ? pad.right : pad.bottom) - lead;
                }
                else
                {
                    childStart = outerStart + mStart;
                    childSize = outerSize - mStart - mEnd;
                }
                // Mathf.Clamp for the entries that do not stretch, written out: the runtime would
                // store every float argument and result of the inlined call.
                if ((horizontal ? e.stretchWidth : e.stretchHeight) == 0)
                {
                    float eMin = horizontal ? e.minWidth : e.minHeight;
                    float eMax = horizontal ? e.maxWidth : e.maxHeight;
                    if (childSize < eMin)
                        childSize = eMin;
                    else if (childSize > eMax)
                        childSize = eMax;
                }
                if (horizontal)
                    e.SetHorizontal(childStart, childSize);
                else
                    e.SetVertical(childStart, childSize);
            }
        }

        // Children follow each other: all take the same fraction of their min-to-max range, and
        // only past every maximum does the rest go to the stretching children by weight.
        void PlaceAlong(bool horizontal, float start, float size)
        {
            if (IsStyled())
            {
                RectOffset pad = style.padding;
                float startPad = horizontal ? pad.left : pad.top;
                float endPad = horizontal ? pad.right : pad.bottom;
                if (entries.Count > 0)
                {
                    RectOffset firstMargin = entries[0].margin;
                    RectOffset lastMargin = entries[entries.Count - 1].margin;
                    startPad = Larger(startPad, horizontal ? firstMargin.left : firstMargin.top);
                    endPad = Larger(endPad, horizontal ? lastMargin.right : lastMargin.bottom);
                }
                start += startPad;
                size -= startPad + endPad;
            }
            float childMin = horizontal ? childMinWidth : childMinHeight;
            float childMax = horizontal ? childMaxWidth : childMaxHeight;
            int stretchSum = horizontal ? stretchSumX : stretchSumY;
            float available = size - spacing * (entries.Count - 1);
            float t = childMin == childMax ? 0 : Mathf.Clamp((available - childMin) / (childMax - childMin), 0, 1);
            float extra = available > childMax && stretchSum > 0 ? (available - childMax) / stretchSum : 0;
            int previousEnd = 0;
            bool first = true;
            GUIStyle spaceStyle = GUILayoutUtility.madeSpaceStyle;
            GUILayoutEntryList.Slot[] children = entries.slots;
            int count = entries.Count;
            for (int i = 0; i < count; ++i)
            {
                GUILayoutEntry e = children[i].entry;
                // Mathf.Lerp, whose clamp t has had already.
                float lerped = horizontal ? e.minWidth + (e.maxWidth - e.minWidth) * t
                                          : e.minHeight + (e.maxHeight - e.minHeight) * t;
                float w = lerped + extra * (horizontal ? e.stretchWidth : e.stretchHeight);
                if (!IsSpace(e, spaceStyle))
                {
                    RectOffset m = e.margin;
                    int gap = first ? 0 : (horizontal ? m.left : m.top);
                    first = false;
                    start += Math.Max(previousEnd, gap);
                    previousEnd = horizontal ? m.right : m.bottom;
                }
                // Mathf.Round's answer without the store of its argument the inlined call costs.
                if (horizontal)
                    e.SetHorizontal((float)Math.Round(start), (float)Math.Round(w));
                else
                    e.SetVertical((float)Math.Round(start), (float)Math.Round(w));
                start += w + spacing;
            }
        }

        public override string ToString()
        {
            StringBuilder text = new StringBuilder();
            text.Append(base.ToString()).Append(" {  childMinHeight ").Append(childMinHeight).Append('\n');
            indent += 4;
            for (int i = 0; i < entries.Count; ++i)
                text.Append(entries[i].ToString()).Append('\n');
            indent -= 4;
            text.Append(' ', indent).Append('}');
            return text.ToString();
        }
    }
}
