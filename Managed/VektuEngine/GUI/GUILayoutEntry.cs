using System.Runtime.CompilerServices;
using System.Text;

namespace VektuEngine
{
    // One recorded layout control: its size ranges, stretch weights and style, and the rectangle
    // the layout pass placed it at.
    internal class GUILayoutEntry
    {
        public float minWidth;
        public float maxWidth;
        public float minHeight;
        public float maxHeight;
        public Rect rect;
        public int stretchWidth;
        public int stretchHeight;

        // Set by every constructor.
        GUIStyle m_Style;
        // The margin the passes read for every entry, in a field so that reading it is no virtual
        // call: the style's own (a style keeps that object for good once it has one, setting a
        // margin copies into it), or a group's copy of it.
        protected RectOffset m_LayoutMargin;

        internal static Rect dummyRect = new Rect(0, 0, 1, 1);
        protected static int indent;

        public GUILayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            Record(minWidth, maxWidth, minHeight, maxHeight, style);
        }

        public GUILayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                              GUILayoutOption[] options)
            : this(minWidth, maxWidth, minHeight, maxHeight, style)
        {
            ApplyOptions(options);
        }

        // Every field as the constructor leaves it, so that a recycled plain entry records a
        // control exactly as a new one would.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal void Record(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            rect = new Rect();
            this.style = style ?? GUIStyle.none;
        }

        public GUIStyle style
        {
            get { return m_Style; }
            set
            {
                m_Style = value;
                ApplyStyleSettings(value);
            }
        }

        public RectOffset margin { get { return m_LayoutMargin; } }

        public virtual void CalcWidth() {}

        public virtual void CalcHeight() {}

        public virtual void SetHorizontal(float x, float width)
        {
            rect.x = x;
            rect.width = width;
        }

        public virtual void SetVertical(float y, float height)
        {
            rect.y = y;
            rect.height = height;
        }

        protected virtual void ApplyStyleSettings(GUIStyle style)
        {
            stretchWidth = style.fixedWidth == 0 && style.stretchWidth ? 1 : 0;
            stretchHeight = style.fixedHeight == 0 && style.stretchHeight ? 1 : 0;
            m_Style = style;
            m_LayoutMargin = style.layoutMargin;
        }

        // A value of the wrong boxed type raises the runtime's cast error; earlier options stay.
        public virtual void ApplyOptions(GUILayoutOption[] options)
        {
            if (options == null)
                return;
            foreach (GUILayoutOption option in options)
                ApplyOption(option);
            if (maxWidth != 0 && maxWidth < minWidth)
                maxWidth = minWidth;
            if (maxHeight != 0 && maxHeight < minHeight)
                maxHeight = minHeight;
        }

        void ApplyOption(GUILayoutOption option)
        {
            switch (option.type)
            {
                case GUILayoutOption.Type.fixedWidth:
                    minWidth = maxWidth = (float)option.value;
                    stretchWidth = 0;
                    break;
                case GUILayoutOption.Type.fixedHeight:
                    minHeight = maxHeight = (float)option.value;
                    stretchHeight = 0;
                    break;
                case GUILayoutOption.Type.minWidth:
                    minWidth = (float)option.value;
                    if (maxWidth < minWidth)
                        maxWidth = minWidth;
                    break;
                case GUILayoutOption.Type.maxWidth:
                    maxWidth = (float)option.value;
                    if (minWidth > maxWidth)
                        minWidth = maxWidth;
                    stretchWidth = 0;
                    break;
                case GUILayoutOption.Type.minHeight:
                    minHeight = (float)option.value;
                    if (maxHeight < minHeight)
                        maxHeight = minHeight;
                    break;
                case GUILayoutOption.Type.maxHeight:
                    maxHeight = (float)option.value;
                    if (minHeight > maxHeight)
                        minHeight = maxHeight;
                    stretchHeight = 0;
                    break;
                case GUILayoutOption.Type.stretchWidth:
                    stretchWidth = (int)option.value;
                    break;
                case GUILayoutOption.Type.stretchHeight:
                    stretchHeight = (int)option.value;
                    break;
            }
        }

        public override string ToString()
        {
            StringBuilder text = new StringBuilder();
            text.Append(' ', indent);
            text.Append(style != null ? style.name : "(no style)");
            text.Append(' ').Append(GetType().Name);
            text.Append(" x ").Append(rect.x).Append('-').Append(rect.x + rect.width);
            text.Append(" y ").Append(rect.y).Append('-').Append(rect.y + rect.height);
            text.Append("   w ").Append(minWidth).Append('-').Append(maxWidth);
            text.Append(stretchWidth != 0 ? "+" : "");
            text.Append(" h ").Append(minHeight).Append('-').Append(maxHeight);
            text.Append(stretchHeight != 0 ? "+" : "");
            return text.ToString();
        }
    }
}
