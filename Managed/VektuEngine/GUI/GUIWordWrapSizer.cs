namespace VektuEngine
{
    // Wrapped text: its width range comes from the style, its height from the width it was placed at.
    internal sealed class GUIWordWrapSizer : GUILayoutEntry
    {
        readonly GUIContent content;
        readonly float optionMinHeight;
        readonly float optionMaxHeight;

        public GUIWordWrapSizer(GUIStyle style, GUIContent content, GUILayoutOption[] options)
            : base(0, 0, 0, 0, style)
        {
            this.content = new GUIContent(content);
            ApplyOptions(options);
            optionMinHeight = minHeight;
            optionMaxHeight = maxHeight;
        }

        public override void CalcWidth()
        {
            if (minWidth != 0 && maxWidth != 0)
                return;
            float min;
            float max;
            style.CalcMinMaxWidth(content, out min, out max);
            if (minWidth == 0)
                minWidth = min;
            if (maxWidth == 0)
                maxWidth = max;
        }

        public override void CalcHeight()
        {
            if (optionMinHeight != 0 && optionMaxHeight != 0)
                return;
            float height = style.CalcHeight(content, rect.width);
            minHeight = optionMinHeight != 0 ? optionMinHeight : height;
            maxHeight = optionMaxHeight != 0 ? optionMaxHeight : height;
        }
    }
}
