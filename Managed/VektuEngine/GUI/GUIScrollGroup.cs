namespace VektuEngine
{
    // The group of a layout scroll view: it asks its parent for little room and reserves room for
    // scrollbars when its content does not fit what it was given.
    internal sealed class GUIScrollGroup : GUILayoutGroup
    {
        const float kSmallestSize = 32;

        public float contentMinWidth;
        public float contentMaxWidth;
        public float contentMinHeight;
        public float contentMaxHeight;
        public float clientWidth;
        public float clientHeight;
        public bool scrollsHorizontally = true;
        public bool scrollsVertically = true;
        public bool showsHorizontalBar;
        public bool showsVerticalBar = false;
        public GUIStyle horizontalBarStyle = null;
        public GUIStyle verticalBarStyle = null;

        public override void CalcWidth()
        {
            float savedMin = minWidth;
            float savedMax = maxWidth;
            if (scrollsHorizontally)
                minWidth = maxWidth = 0;
            base.CalcWidth();
            contentMinWidth = minWidth;
            contentMaxWidth = maxWidth;
            if (!scrollsHorizontally)
                return;
            if (minWidth > kSmallestSize)
                minWidth = kSmallestSize;
            if (savedMin != 0)
                minWidth = savedMin;
            if (savedMax != 0)
            {
                maxWidth = savedMax;
                stretchWidth = 0;
            }
        }

        public override void SetHorizontal(float x, float width)
        {
            float available = showsVerticalBar ? width - VerticalBarRoom() : width;
            if (scrollsHorizontally && available < contentMinWidth)
            {
                showsHorizontalBar = true;
                minWidth = contentMinWidth;
                maxWidth = contentMaxWidth;
                base.SetHorizontal(x, contentMinWidth);
                rect.width = width;
                clientWidth = contentMinWidth;
                return;
            }
            showsHorizontalBar = false;
            if (scrollsHorizontally)
            {
                minWidth = contentMinWidth;
                maxWidth = contentMaxWidth;
            }
            base.SetHorizontal(x, available);
            rect.width = width;
            clientWidth = available;
        }

        public override void CalcHeight()
        {
            float savedMin = minHeight;
            float savedMax = maxHeight;
            if (scrollsVertically)
                minHeight = maxHeight = 0;
            base.CalcHeight();
            contentMinHeight = minHeight;
            contentMaxHeight = maxHeight;
            if (showsHorizontalBar)
            {
                float room = HorizontalBarRoom();
                minHeight += room;
                maxHeight += room;
            }
            if (!scrollsVertically)
                return;
            if (minHeight > kSmallestSize)
                minHeight = kSmallestSize;
            if (savedMin != 0)
                minHeight = savedMin;
            if (savedMax != 0)
            {
                maxHeight = savedMax;
                stretchHeight = 0;
            }
        }

        public override void SetVertical(float y, float height)
        {
            float available = showsHorizontalBar ? height - HorizontalBarRoom() : height;
            if (scrollsVertically && available < contentMinHeight)
            {
                if (!showsHorizontalBar && !showsVerticalBar)
                    RedoWidthsBesideTheVerticalBar();
                float savedMin = minHeight;
                float savedMax = maxHeight;
                minHeight = contentMinHeight;
                maxHeight = contentMaxHeight;
                base.SetVertical(y, contentMinHeight);
                minHeight = savedMin;
                maxHeight = savedMax;
                rect.height = height;
                clientHeight = contentMinHeight;
                return;
            }
            if (scrollsVertically)
            {
                minHeight = contentMinHeight;
                maxHeight = contentMaxHeight;
            }
            base.SetVertical(y, available);
            rect.height = height;
            clientHeight = available;
        }

        // The vertical bar now takes room: the content is laid out again at the narrower width
        // and measured again there.
        void RedoWidthsBesideTheVerticalBar()
        {
            clientWidth = rect.width - VerticalBarRoom();
            if (clientWidth < contentMinWidth)
                clientWidth = contentMinWidth;
            float viewWidth = rect.width;
            SetHorizontal(rect.x, clientWidth);
            CalcHeight();
            rect.width = viewWidth;
        }

        // A bar without a style takes no room.
        float VerticalBarRoom()
        {
            return verticalBarStyle != null ? verticalBarStyle.fixedWidth + verticalBarStyle.margin.left : 0;
        }

        float HorizontalBarRoom()
        {
            return horizontalBarStyle != null ? horizontalBarStyle.fixedHeight + horizontalBarStyle.margin.top : 0;
        }
    }
}
