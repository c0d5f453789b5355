namespace VektuEngine
{
    // The state of one scroll view under its control ID. Seam: scroll views land later.
    internal class ScrollViewState
    {
        internal void ScrollTo(Rect position) {}
    }
}
