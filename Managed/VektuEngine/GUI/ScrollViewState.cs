namespace VektuEngine
{
    // A scroll view between frames, kept under its control ID: where it is, what of its content
    // shows, and a scroll position asked for on the script's behalf (the wheel, ScrollTo, keyboard
    // focus moves) that replaces the script's own at the next BeginScrollView.
    internal class ScrollViewState
    {
        public Rect position;
        public Rect visibleRect;
        public Vector2 scrollPosition;
        public bool apply;
        // Where the content's point (0, 0) lies in unclipped coordinates while the view is open.
        internal Vector2 contentOrigin;

        // Scrolls as little as brings the target into view; both edges count against the view as
        // it was, so a target larger than the view ends with its far edge in view.
        internal void ScrollTo(Rect target)
        {
            Rect visible = new Rect(visibleRect.x + scrollPosition.x, visibleRect.y + scrollPosition.y,
                                    visibleRect.width, visibleRect.height);
            if (target.xMax > visible.xMax)
                scrollPosition.x += target.xMax - visible.xMax;
            if (visible.x > target.x)
                scrollPosition.x -= visible.x - target.x;
            if (target.yMax > visible.yMax)
                scrollPosition.y += target.yMax - visible.yMax;
            if (visible.y > target.y)
                scrollPosition.y -= visible.y - target.y;
            apply = true;
        }
    }
}
